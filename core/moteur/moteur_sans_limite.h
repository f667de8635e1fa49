#pragma once
// The pixel pass of the unlimited emission (every zone covers every pixel).
#include <cstdint>
#include <functional>
#include <vector>

#include "core/calcul.h"
#include "moteur_fils.h"
#include "moteur_produits.h"
#include "moteur_reserve.h"

namespace zonaplot::moteur {

// Working rows of one thread, for rows up to n terms.
struct Brouillon {
    std::vector<uint32_t> d2, difficiles, carres;
    std::vector<double> xh, xl, h, l, haut, bas, termesHaut;
    std::vector<float> termesBas;
    explicit Brouillon(size_t n);
};

// The terms cos(d² Coef + PhasePi) of zone z for the offsets a = aMin..
// aMin+n-1 at distance b from its centre's row, d² = a² + b², as CosEtendu
// gives them, kept exactly as haut[i] + bas[i]. With cosSin (the table of
// the zone's depth), mostly from products (see moteur_produits.h).
void LigneDeTermes(const THoloProp& z, double phase, int64_t b, int64_t aMin, size_t n, Brouillon& br,
                   double* haut, double* bas, const CosSinCarres* cosSin = nullptr);

void PeindreSansLimite(const PlanCalcul& plan, int32_t taille, SortieImage& image,
                       const std::function<void()>& ligneTerminee, EquipeFils& equipe, Reserve& reserve);

} // namespace zonaplot::moteur
