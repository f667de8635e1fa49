#pragma once
// The light behind the printed plate, at a chosen distance.
//
// Charger takes the plate as printed (0..255, amplitude transmittance
// value / 255, see niveaux_imprimes.h), sets it in the transforms' grid (see
// propagation.h) and computes its spectrum once; each Intensite then costs
// one multiplication by the transfer function and one inverse transform.
// The arrays and FFTW plans are kept while the grid stays the same.
//
// Memory for a grid of M x M (M = 2 N for a finite plate of N x N), single
// precision: the working array (M x M complex, 8 M^2 bytes) and the half
// spectrum (M x (M/2 + 1) complex, about 4 M^2 bytes), plus the caller's
// intensity (N x N floats, 4 N^2 bytes): 52 N^2 bytes, 1.2 GB for 4800
// pixels (16 N^2 for a periodic plate).
//
// One object serves one thread at a time; several objects may work at once.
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
    void Charger(std::span<const uint8_t> niveaux, const Optique& optique);
    bool Charge() const { return charge_; }
    const Optique& optique() const { return optique_; }

    // Intensity at `distance` metres behind the plate, Cote^2 values, row
    // after row from the top: the plate's own area; a clear periodic plate
    // gives 1 everywhere. Throws ErreurReconstruction (nothing changes) for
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
    static size_t Memoire(const Optique& optique);

  private:
    int fils_;
    Optique optique_;
    std::unique_ptr<PlansFftw> plans_;
    bool charge_ = false;
};

} // namespace zonaplot::reconstruction
