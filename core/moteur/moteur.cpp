#include "moteur.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "cosinus.h"
#include "moteur_addition.h"
#include "moteur_approche.h"
#include "moteur_bandes.h"
#include "moteur_couleurs.h"
#include "moteur_fils.h"
#include "moteur_produits.h"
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

// Adds the terms of zone z (one without a table) on its chord debut..fin of
// the row at distance b: the row's cosines for the offsets it needs (from
// the products where they apply), then their weights, as a table would hold
// them. False when a term does not fit the compact split: nothing is added
// then, and the caller goes term by term.
bool AjouterLigneCalculee(const THoloProp& z, double phasePi, const CosSinCarres* produits, int64_t b,
                          int64_t debut, int64_t fin, double* somme, Brouillon& br) {
    // The squares of the row must fit the vectors' 32 bits.
    if (z.R2Max > std::numeric_limits<int32_t>::max()) return false;
    const int64_t cx = z.X;
    const int64_t ecartDebut = std::abs(debut - cx), ecartFin = std::abs(fin - cx);
    const int64_t aMin = debut <= cx && cx <= fin ? 0 : std::min(ecartDebut, ecartFin);
    const auto n = static_cast<size_t>(std::max(ecartDebut, ecartFin) - aMin + 1);  // at most the image's width
    LigneDeTermes(z, phasePi, b, aMin, n, br, br.haut.data(), br.bas.data(), produits);
    for (size_t i = 0; i < n; ++i) {
        const int64_t a = aMin + static_cast<int64_t>(i);
        br.carres[i] = static_cast<uint32_t>(a * a + b * b);  // below R2Max
    }
    if (!Ponderer(br.carres.data(), br.haut.data(), br.bas.data(), n, z.R2Max, br.termesHaut.data(),
                  br.termesBas.data())) {
        return false;
    }
    AjouterCorde(somme, br.termesHaut.data() - aMin, br.termesBas.data() - aMin, cx, debut, fin);
    return true;
}

// Adds to the sums of rows y0..y1-1 (each `largeur` wide) the terms of
// every zone, zone after zone, which keeps each pixel's order. Going zone
// by zone over a band of rows keeps the zone's table in the cache.
void BandeLimitee(const std::vector<THoloProp>& zones, const TablesZones& tables, const TablesCosSin& cosSin,
                  double phasePi, int32_t taille, int32_t y0, int32_t y1, double* sommes, Brouillon* br,
                  const VeilleCalcul& veille, int fil) {
    const size_t largeur = static_cast<size_t>(taille);
    std::fill(sommes, sommes + static_cast<size_t>(y1 - y0) * largeur, 0.0);
    for (size_t j = 0; j < zones.size(); ++j) {
        if (j % 16 == 0) veille.Tour(fil);
        const THoloProp& z = zones[j];
        if (z.R2Max <= 0) continue;
        const int32_t t = tables.TableDeZone[j];
        const int32_t p = cosSin.TableDeZone[j];
        const CosSinCarres* produits = p >= 0 ? &cosSin.Tables[static_cast<size_t>(p)] : nullptr;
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
            const int64_t debut = std::max<int64_t>(0, z.X - longueur + 1);
            const int64_t fin = std::min<int64_t>(taille - 1, z.X + longueur - 1);
            if (debut > fin) continue;
            if (t >= 0) {
                const TableTermes& table = tables.Tables[static_cast<size_t>(t)];
                const StructureRangs& structure = *tables.Structure;
                const uint32_t* rangs = structure.RangLigne.data() +
                                        structure.DebutLigne[static_cast<size_t>(dy < 0 ? -dy : dy)] + (debut - z.X);
                AjouterTermes(somme + debut, table.Haut, table.Bas, rangs, static_cast<size_t>(fin - debut + 1));
            } else if (!br || !AjouterLigneCalculee(z, phasePi, produits, dy < 0 ? -dy : dy, debut, fin, somme, *br)) {
                ParcourirCorde(z.X, longueur, taille, [&](int64_t x, int64_t a) {
                    somme[x] = static_cast<double>(static_cast<Etendu>(somme[x]) +
                                                   TermeDirect(a * a + b2, z.Coef, z.R2Max, phasePi));
                });
            }
        }
    }
}

void PeindreLimite(const PlanCalcul& plan, int32_t taille, SortieImage& image,
                   const std::function<void()>& ligneTerminee, EquipeFils& equipe, Reserve& reserve) {
    const int fils = equipe.Fils();
    if (taille <= 0) return;
    const TablesZones tables = ConstruireTables(plan.Zones, taille, plan.Reglages.PhasePi, equipe, reserve,
                                                reserve.BudgetTables, LimiteRentable);
    const size_t largeur = static_cast<size_t>(taille);
    // The zones left without a table (large discs, beyond the budget, or
    // with terms the tables cannot hold) have their rows computed, from
    // products where those apply.
    std::vector<char> sansTable(plan.Zones.size(), 0);
    for (size_t j = 0; j < plan.Zones.size(); ++j) sansTable[j] = tables.TableDeZone[j] < 0 && plan.Zones[j].R2Max > 0;
    const bool calculees = std::find(sansTable.begin(), sansTable.end(), 1) != sansTable.end();
    TablesCosSin cosSin;
    cosSin.TableDeZone.assign(plan.Zones.size(), -1);
    if (calculees) cosSin = PreparerCosSin(plan.Zones, taille, plan.Reglages.PhasePi, equipe, reserve, &sansTable);
    std::vector<Brouillon> brouillons(calculees ? static_cast<size_t>(fils) : 0, Brouillon(largeur));
    // A band as tall as the largest disc lets each zone reuse its table
    // (cached) over the whole disc; enough bands to keep every thread busy;
    // a bounded size for the sums; and at most 64 rows and a few
    // milliseconds of terms, since the window only gets its turns (once per
    // row) between bands.
    int64_t diametre = 2;
    double termes = 0;  // about the covered terms, those computed without a table counting for 4
    const double aire = static_cast<double>(taille) * taille;
    for (size_t j = 0; j < plan.Zones.size(); ++j) {
        const THoloProp& z = plan.Zones[j];
        if (z.R2Max > 0) diametre = std::max(diametre, 2 * RacineStricte(z.R2Max) + 1);
        termes += std::min(3.14159 * static_cast<double>(std::max<int64_t>(0, z.R2Max)), aire) * (sansTable[j] ? 4 : 1);
    }
    const int64_t parMemoire = std::max<int64_t>(2, (int64_t{8} << 20) / static_cast<int64_t>(largeur * 8));
    const int64_t parFils = std::max<int64_t>(2, taille / (4 * fils));
    const int64_t parTravail = HauteurPourLaFenetre(termes / taille);
    const auto hauteur = static_cast<int32_t>(std::min({diametre, parMemoire, parFils, parTravail}));
    PeindreParBandes(plan, taille, hauteur, image, ligneTerminee, equipe, reserve,
                     [&](int32_t y0, int32_t y1, double* sommes, int f) {
                         Brouillon* br = calculees ? &brouillons[static_cast<size_t>(f)] : nullptr;
                         BandeLimitee(plan.Zones, tables, cosSin, plan.Reglages.PhasePi, taille, y0, y1, sommes, br,
                                      plan.Veille, f);
                     });
}

} // namespace

Passes::Passes(const PlanCalcul& plan, int32_t taille, EquipeFils& equipe, Reserve& reserve)
    : plan_(plan), taille_(taille), equipe_(equipe), reserve_(reserve) {
    if (reserve.Approcher) {
        approche_ = std::make_unique<PeintreApproche>(plan, taille, equipe, reserve);
        if (!approche_->Applicable()) approche_.reset();
    }
}

Passes::~Passes() = default;

double Passes::Normaliser(const std::function<void()>& ligneTerminee) {
    if (approche_ && NormalisationLegere(plan_.Zones, taille_)) {
        double norme = 0;
        approche_->Avancer([&] { norme = moteur::Normaliser(plan_.Zones, taille_, ligneTerminee, equipe_, true); });
        return norme;
    }
    return moteur::Normaliser(plan_.Zones, taille_, ligneTerminee, equipe_);
}

void Passes::Peindre(SortieImage& image, const std::function<void()>& ligneTerminee) {
    if (approche_ && approche_->Peindre(image, ligneTerminee)) return;
    if (plan_.Reglages.Limiter) {
        PeindreLimite(plan_, taille_, image, ligneTerminee, equipe_, reserve_);
    } else {
        PeindreSansLimite(plan_, taille_, image, ligneTerminee, equipe_, reserve_);
    }
}

} // namespace zonaplot::moteur
