#pragma once
// A plain, term-by-term evaluation of the hologram image: one zone after the
// other for every pixel, exactly as the computation is defined. Production
// code must match it bit for bit; it is kept simple on purpose.
#include <vector>

#include "core/calcul.h"

namespace zonaplot::reference {

struct Resultat {
    ImageHolo Image;
    double Norme = 0;
    EtatCouleurs Couleurs;
};

// `nombre` points with X, Y and Z uniform in 0..200, the same for a given seed.
std::vector<THoloObj> PointsAleatoires(int nombre, unsigned graine);

// Settings at their defaults but for the side, the limit, the mode (0 "Nb
// lambdas", 1 "Rayon (pix)", 2 "Taille min lambda") and its extent.
SaisieReglages Saisie(const char* cote, bool limiter, int mode, const char* etendue,
                      bool inverser = false, bool fondBlanc = false);

// The sum of the zones' terms at pixel (x, y).
double SommeDuPixel(const std::vector<THoloProp>& zones, const ReglagesHolo& r, int32_t x, int32_t y);

// Computes the taille x taille image from the points and the settings; the
// colour state starts from `couleursAvant` (ramps persist between runs).
Resultat CalculerReference(const std::vector<THoloObj>& points, const SaisieReglages& saisie,
                           const SaisieCouleurs& couleurs, const EtatCouleurs& couleursAvant = {});

// Only the top `lignes` rows of that image (taille wide), for plates too
// large to evaluate whole; without a normalisation pass (black and white,
// emission not limited, or a single zone), whose maximum needs every pixel.
Resultat CalculerReferenceLignes(const std::vector<THoloObj>& points, const SaisieReglages& saisie,
                                 const SaisieCouleurs& couleurs, int32_t lignes);

} // namespace zonaplot::reference
