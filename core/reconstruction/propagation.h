#pragma once
// The band-limited angular spectrum method, as this program samples it.
//
// The plate is N x N pixels of pitch p, lit at normal incidence by a plane
// wave of wavelength lambda. Its field is decomposed into plane waves of
// spatial frequencies (u, v) = (i, j) / (N p); each travels the distance d
// with the phase 2 pi d w, w = sqrt(1/lambda^2 - u^2 - v^2) (waves with
// w^2 <= 0 are evanescent and dropped). The constant 2 pi d / lambda is left
// out, which changes no intensity and keeps the phase small enough for
// single precision.
//
// Sampling: the transfer function is sampled every 1 / (N p). Its phase turns
// faster with d; where its local frequency d u / w (or d v / w) exceeds
// N p / 2 it is undersampled, which is also where the light of that plane
// wave would have moved sideways by more than half the plate before reaching
// d. Those frequencies are cut (the band limit), rather than aliased.
// The transform is not padded (memory), so the field is periodic with the
// plate: light leaving one edge comes back by the other, within the half
// plate that the band limit lets through.
//
// Limits: the distances allowed run from just above 0 to DistanceMax, where
// the band limit still keeps 8 frequency samples on each side of zero; far
// beyond it the picture is a blur of a few samples. The lateral resolution at
// d is about lambda d / (N p), the diffraction limit of the whole plate.
#include <cstdint>

namespace zonaplot::reconstruction {

struct Optique {
    int32_t Cote = 0;  // N, pixels per side
    double Pas = 0;    // p, metres
    double Lambda = 0; // metres
};

// Largest distance the sampling allows: (N p)^2 / (16 lambda).
double DistanceMax(const Optique& o);

// lambda d / (N p), metres.
double ResolutionLaterale(const Optique& o, double distance);

// Transfer function of one plane wave, phase only (the caller applies its
// own scale): computes cos and sin of the phase for squared frequencies u2
// and v2 (1/m^2), or returns false when the band limit or evanescence cuts
// it.
class Transfert {
  public:
    Transfert(const Optique& o, double distance);
    bool Phase(double u2, double v2, double& cosinus, double& sinus) const;
    // (frequency step)^2 for index steps: u = i * Du().
    double Du() const { return du_; }

  private:
    double distance_;
    double inverseLambda2_;
    double inverseLambda_;
    double limite2_; // (2 d du)^2
    double du_;
};

} // namespace zonaplot::reconstruction
