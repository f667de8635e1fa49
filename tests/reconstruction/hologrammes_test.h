#pragma once
// Holograms computed by the program's own engine, and what the tests measure
// on the light behind them.
#include "core/calcul.h"
#include "core/reconstruction/niveaux_imprimes.h"
#include "core/reconstruction/reconstructeur.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace zonaplot::essais {

struct Hologramme {
    ImageHolo image;
    EtatHologramme etat;
    std::vector<uint8_t> niveaux; // as printed
    reconstruction::Optique optique;
};

inline Hologramme Calculer(const std::vector<THoloObj>& points, const SaisieReglages& saisie,
                           const SaisieCouleurs& couleurs = {}) {
    Hologramme h;
    SuiviCalcul suivi;
    int32_t cote = 0;
    LireReglages(saisie, cote);
    h.image = ImageHolo(cote, cote);
    CalculerHologramme(points, saisie, couleurs, h.etat, h.image, suivi);
    h.niveaux = reconstruction::NiveauxImprimes(h.image, h.etat.TailleHolo);
    h.optique = {h.etat.TailleHolo, h.etat.Reglages.Pas, h.etat.Reglages.Lambda};
    return h;
}

struct Pic {
    int x = 0, y = 0;
    float valeur = 0;
};

// Brightest pixel of the square of half-width `rayon` around (cx, cy)
// (the whole picture with a negative rayon).
inline Pic PicAutour(const std::vector<float>& intensite, int cote, int cx, int cy,
                     int rayon = -1) {
    Pic p{-1, -1, -1};
    const int x0 = rayon < 0 ? 0 : std::max(0, cx - rayon),
              x1 = rayon < 0 ? cote - 1 : std::min(cote - 1, cx + rayon);
    const int y0 = rayon < 0 ? 0 : std::max(0, cy - rayon),
              y1 = rayon < 0 ? cote - 1 : std::min(cote - 1, cy + rayon);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float v = intensite[static_cast<size_t>(y) * static_cast<size_t>(cote) +
                                      static_cast<size_t>(x)];
            if (v > p.valeur) p = {x, y, v};
        }
    return p;
}

inline double Moyenne(const std::vector<float>& intensite) {
    return std::accumulate(intensite.begin(), intensite.end(), 0.0) /
           static_cast<double>(intensite.size());
}

// Focus metric: the peak near (cx, cy) over the mean of the whole picture,
// undiffracted light included.
inline double Nettete(const std::vector<float>& intensite, int cote, int cx, int cy,
                      int rayon = 3) {
    return PicAutour(intensite, cote, cx, cy, rayon).valeur / Moyenne(intensite);
}

} // namespace zonaplot::essais
