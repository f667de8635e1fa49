#include "moteur.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "cosinus.h"
#include "moteur_addition.h"
#include "moteur_bandes.h"
#include "moteur_couleurs.h"
#include "moteur_fils.h"
#include "moteur_sans_limite.h"
#include "moteur_tables.h"

namespace zonaplot::moteur {

namespace {

// Visits the pixels of row y inside zone z's disc: f(x, a) with a = |x - X|,
// for a < longueur (the chord's half-length plus one), clipped to 0..taille-1.
template <class F>
inline void ParcourirCorde(int64_t centre, int64_t longueur, int32_t taille, F&& f) {
    const int64_t debut = std::max<int64_t>(0, centre - longueur + 1);
    const int64_t fin = std::min<int64_t>(taille - 1, centre + longueur - 1);
    const int64_t finGauche = std::min(fin, centre - 1);
    for (int64_t x = debut; x <= finGauche; ++x) f(x, centre - x);
    for (int64_t x = std::max(debut, centre); x <= fin; ++x) f(x, x - centre);
}

// Adds to the sums of rows y0..y1-1 (each `largeur` wide) the terms of
// every zone, zone after zone, which keeps each pixel's order. Going zone
// by zone over a band of rows keeps the zone's table in the cache.
void BandeLimitee(const std::vector<THoloProp>& zones, const TablesZones& tables, double phasePi,
                  int32_t taille, int32_t y0, int32_t y1, double* sommes) {
    const size_t largeur = static_cast<size_t>(taille);
    std::fill(sommes, sommes + static_cast<size_t>(y1 - y0) * largeur, 0.0);
    for (size_t j = 0; j < zones.size(); ++j) {
        const THoloProp& z = zones[j];
        if (z.R2Max <= 0) continue;
        const int32_t t = tables.TableDeZone[j];
        // The chord's half-length changes little from one row to the next:
        // it is followed rather than found again.
        int64_t demiCorde = -1;
        for (int32_t y = y0; y < y1; ++y) {
            const int64_t dy = static_cast<int64_t>(y) - z.Y;
            const int64_t b2 = dy * dy;
            if (b2 >= z.R2Max) continue;
            double* somme = sommes + static_cast<size_t>(y - y0) * largeur;
            const int64_t reste = z.R2Max - b2;
            if (demiCorde < 0) demiCorde = RacineStricte(reste);
            while ((demiCorde + 1) * (demiCorde + 1) < reste) ++demiCorde;
            while (demiCorde > 0 && demiCorde * demiCorde >= reste) --demiCorde;
            const int64_t longueur = demiCorde + 1;
            if (t >= 0) {
                const int64_t debut = std::max<int64_t>(0, z.X - longueur + 1);
                const int64_t fin = std::min<int64_t>(taille - 1, z.X + longueur - 1);
                if (debut > fin) continue;
                const TableTermes& table = tables.Tables[static_cast<size_t>(t)];
                const StructureRangs& structure = *tables.Structure;
                const uint32_t* rangs = structure.RangLigne.data() +
                                        structure.DebutLigne[static_cast<size_t>(dy < 0 ? -dy : dy)] + (debut - z.X);
                AjouterTermes(somme + debut, table.Haut, table.Bas, rangs, static_cast<size_t>(fin - debut + 1));
            } else {
                ParcourirCorde(z.X, longueur, taille, [&](int64_t x, int64_t a) {
                    somme[x] = static_cast<double>(static_cast<Etendu>(somme[x]) +
                                                   TermeDirect(a * a + b2, z.Coef, z.R2Max, phasePi));
                });
            }
        }
    }
}

void PeindreLimite(const PlanCalcul& plan, int32_t taille, ImageHolo& image,
                   const std::function<void()>& ligneTerminee, EquipeFils& equipe, Reserve& reserve) {
    const int fils = equipe.Fils();
    if (taille <= 0) return;
    const TablesZones tables = ConstruireTables(plan.Zones, taille, plan.Reglages.PhasePi, equipe, reserve);
    const size_t largeur = static_cast<size_t>(taille);
    // A band as tall as the largest disc lets each zone reuse its table
    // (cached) over the whole disc; enough bands to keep every thread busy;
    // a bounded size for the sums; and at most 64 rows and a few
    // milliseconds of terms, since the window only gets its turns (once per
    // row) between bands.
    int64_t diametre = 2;
    double termes = 0;  // about the covered terms, those without a table (one by one) counting for 30
    const double aire = static_cast<double>(taille) * taille;
    for (size_t j = 0; j < plan.Zones.size(); ++j) {
        const THoloProp& z = plan.Zones[j];
        if (z.R2Max > 0) diametre = std::max(diametre, 2 * RacineStricte(z.R2Max) + 1);
        termes += std::min(3.14159 * std::max(0, z.R2Max), aire) * (tables.TableDeZone[j] < 0 ? 30 : 1);
    }
    const int64_t parMemoire = std::max<int64_t>(2, (int64_t{8} << 20) / static_cast<int64_t>(largeur * 8));
    const int64_t parFils = std::max<int64_t>(2, taille / (4 * fils));
    const int64_t parTravail = HauteurPourLaFenetre(termes / taille);
    const auto hauteur = static_cast<int32_t>(std::min({diametre, parMemoire, parFils, parTravail}));
    PeindreParBandes(plan, taille, hauteur, image, ligneTerminee, equipe, reserve,
                     [&](int32_t y0, int32_t y1, double* sommes, int) {
                         BandeLimitee(plan.Zones, tables, plan.Reglages.PhasePi, taille, y0, y1, sommes);
                     });
}

} // namespace

void Peindre(const PlanCalcul& plan, int32_t taille, ImageHolo& image,
             const std::function<void()>& ligneTerminee, EquipeFils& equipe, Reserve& reserve) {
    if (plan.Reglages.Limiter) {
        PeindreLimite(plan, taille, image, ligneTerminee, equipe, reserve);
    } else {
        PeindreSansLimite(plan, taille, image, ligneTerminee, equipe, reserve);
    }
}

} // namespace zonaplot::moteur
