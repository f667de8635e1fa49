#pragma once
// The light behind the printed plate, at a chosen distance.
//
// Charger takes the plate as printed (0..255, see niveaux_imprimes.h) and
// how the print modulates light (amplitude transmittance value / 255 by
// default, see modele_plaque.h), sets it in the transforms' grid (see
// propagation.h) and computes its spectrum once; each Intensite then costs
// one multiplication by the transfer function and one inverse transform.
// The arrays and FFTW plans are kept while the grid stays the same. The
// viewing beam (wavelength, divergence) only changes the propagation: the
// spectrum serves every beam.
//
// Memory for a grid of M x M (M = 2 N for a finite plate of N x N), single
// precision: the working array (M x M complex, 8 M^2 bytes) and the half
// spectrum (M x (M/2 + 1) complex, about 4 M^2 bytes), plus the caller's
// intensity (N x N floats, 4 N^2 bytes): 52 N^2 bytes, 1.2 GB for 4800
// pixels (16 N^2 for a periodic plate). A phase plate's spectrum is whole
// (M x M complex): 68 N^2 bytes.
//
// One object serves one thread at a time; several objects may work at once.
#include "modele_plaque.h"
#include "propagation.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zonaplot::reconstruction {

class PlansFftw;

class Reconstructeur {
  public:
    // `fils` threads for the transforms and the loops; 0 uses every core.
    explicit Reconstructeur(int fils = 0);
    ~Reconstructeur();
    Reconstructeur(const Reconstructeur&) = delete;
    Reconstructeur& operator=(const Reconstructeur&) = delete;

    // The plate: optique.Cote^2 levels, row after row from the top. Throws
    // ErreurReconstruction for a plate it cannot use (the loaded one stays),
    // std::bad_alloc when the arrays do not fit (then nothing stays loaded).
    // Also throws ErreurReconstruction for a dot gain VerifierImpression
    // refuses.
    void Charger(std::span<const uint8_t> niveaux, const Optique& optique,
                 const Impression& impression = {});
    bool Charge() const { return charge_; }
    const Optique& optique() const { return optique_; }
    const Impression& impression() const { return impression_; }

    // Another beam for the loaded plate (the same side, pitch and print,
    // another wavelength or source): nothing to transform again. False,
    // nothing changed, when the plate is not the loaded one's; throws
    // ErreurReconstruction for a beam VerifierOptique refuses.
    bool Eclairer(const Optique& optique, const Impression& impression = {});

    // Intensity at `distance` metres behind the plate, Cote^2 values, row
    // after row from the top: the plate's own area; a clear periodic plate
    // gives 1 everywhere under a plane wave, 1 / m^2 under a diverging beam
    // (see propagation.h). Throws ErreurReconstruction (nothing changes) for
    // a distance VerifierDistance refuses or when nothing is loaded.
    void Intensite(double distance, std::vector<float>& sortie);

    // The transforms are planned from measured wisdom (taken as soon as the
    // process has some, at the next Charger or Intensite). False when
    // nothing is loaded.
    bool PlansMesures() const;
    // Measures the loaded grid's plans here and now, with no time limit
    // (see MesurerPlans), and uses them. False when nothing is loaded or
    // the measuring arrays cannot be had.
    bool ApprendrePlans();

    // Bytes this object holds for that plate (the caller's intensity not
    // included).
    static size_t Memoire(const Optique& optique, const Impression& impression = {});

  private:
    // The plate's clearness (n x n) set in the m x m grid through the
    // print's model.
    void ChargerClarte(const std::vector<float>& clarte, int32_t n, int32_t m, ModelePlaque modele);
    // Spectrum times transfer function into the working array: from the
    // half spectrum of a real plate, or from the whole one.
    void ProduitHermitien(const Transfert& transfert);
    void ProduitComplet(const Transfert& transfert);
    // The intensity of the plate's area from the working array.
    void Lire(double distance, int32_t n, std::vector<float>& sortie) const;

    int fils_;
    Optique optique_;
    Impression impression_;
    std::unique_ptr<PlansFftw> plans_;
    bool charge_ = false;
};

} // namespace zonaplot::reconstruction
