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
// The plate: a printed plate ends at its edges, so by default the plate
// lies in the top-left corner of a grid of twice its side (M = 2 N), the
// rest opaque (zero padding). The transform makes the grid periodic, but the
// band limit keeps every plane wave's sideways travel within M p / 2 = N p:
// light from the plate that leaves the grid comes back only into the
// padding, never into the plate's own area, which is all that is shown.
// The periodic plate (M = N, no padding) is kept for patterns that do repeat
// (a grating, a test of self-imaging): it needs a quarter of the memory.
//
// Limits: the distances allowed run from one wavelength to DistanceMax,
// where the band limit still keeps 8 frequency samples of the grid on each
// side of zero; far beyond it the picture is a blur of a few samples.
//
// The viewing beam: Lambda is the wavelength the plate is lit with, which
// need not be the one it was computed for. A beam diverging from a point at
// the distance s before the plate, on the axis through its centre, is taken
// with a parabolic wavefront (the paraxial approximation, as for every angle
// a plate of such pixels diffracts: below a degree at 600 dpi). Its light at
// z is then exactly that of the plane wave at z_eq = z s / (s + z), spread
// by the magnification m = 1 + z / s about the axis and divided by m^2 (the
// Fresnel scaling of a spherical illumination): the intensity at the plate's
// point x is the plane wave's at the axis + (x - axis) / m, at z_eq, read
// between the pixels linearly. A zone that focuses a plane wave at f then
// focuses at z with 1/z = 1/f - 1/s (a lens's law), spread by m.
#include <cstdint>

namespace zonaplot::reconstruction {

struct Optique {
    int32_t Cote = 0;  // N, pixels per side
    double Pas = 0;    // p, metres
    double Lambda = 0; // metres
    // The plate repeats itself instead of ending at its edges (see above).
    bool Periodique = false;
    // s, metres: the viewing beam diverges from a point that far before the
    // plate; 0 for a plane wave.
    double Source = 0;
};

// The distance at which the plane wave's light gives that of the beam at
// `distance` (itself for a plane wave), and the magnification (1 for a plane
// wave).
double DistanceEquivalente(double distance, const Optique& o);
double Grandissement(double distance, const Optique& o);

// Where the beam `vue` focuses the light of a zone computed for
// `lambdaCalcul` to focus at `distance`: the zone's focal length scales as
// 1 / wavelength, f = distance lambdaCalcul / vue.Lambda, and the diverging
// beam follows 1/z = 1/f - 1/s. Infinity when the light leaves the zone
// parallel, less than 0 when the image is virtual (the beam diverges faster
// than the zone focuses).
double DistanceImage(double distance, double lambdaCalcul, const Optique& vue);

// M, the side of the transforms' grid: 2 N, or N for a periodic plate.
int32_t Grille(const Optique& o);

// Smallest distance shown: one wavelength (closer, the plate's pixels are
// no longer a model of anything); with a diverging beam, the distance whose
// equivalent one is a wavelength.
double DistanceMin(const Optique& o);

// Largest distance the sampling allows: (M p)^2 / (16 lambda); with a
// diverging beam, the distance whose equivalent one is that, infinity when
// the equivalent distance never reaches it (s at most that).
double DistanceMax(const Optique& o);

// The focus that one point's zone can give. The zone is a disc of radius R
// whose rings focus at the point's distance f: like a lens of that aperture,
// its spot is an Airy pattern, 1.03 lambda f / (2 R) wide at half its peak.
// Along the axis its light at z is that of a focused disc,
// I(z) ~ sinc^2(pi R^2 (1/z - 1/f) / (2 lambda)) / z^2: above half its peak
// for |1/z - 1/f| < about 0.886 lambda / R^2, and brightest a little nearer
// than f when R^2 / (lambda f) is small. That is what the zone's size
// allows, not the whole plate's: a small zone gives a wide spot and a deep
// focus.
struct Foyer {
    double Tache = 0;    // width at half maximum, metres
    double Pic = 0;      // distance of the brightest light on the axis, metres
    double NetDebut = 0; // nearest distance above half the peak, metres
    double NetFin = 0;   // farthest, metres (infinity when unbounded)
};
Foyer FoyerDUneZone(double lambda, double distance, double rayon);

// Transfer function of one plane wave, phase only (the caller applies its
// own scale): computes cos and sin of the phase for squared frequencies u2
// and v2 (1/m^2), or returns false when the band limit or evanescence cuts
// it.
class Transfert {
  public:
    Transfert(const Optique& o, double distance);
    bool Phase(double u2, double v2, double& cosinus, double& sinus) const;
    // Frequency step of the grid: u = i * Du().
    double Du() const { return du_; }

  private:
    double distance_;
    double inverseLambda2_;
    double inverseLambda_;
    double limite2_; // (2 d du)^2
    double du_;
};

} // namespace zonaplot::reconstruction
