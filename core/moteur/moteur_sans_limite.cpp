// The image is computed in bands of rows small enough for their sums to
// stay in the cache; within a band the zones are added one after the other,
// which keeps each pixel's order. For each zone and each distance b from
// its centre's row that the band reaches, the row of terms of the offsets
// a = |x - X| is computed, then added to the band's one or two rows at that
// distance, read backwards left of the centre and forwards right of it.
// The row comes from products of tabulated cos and sin (moteur_produits.h),
// or where those do not apply, from the batched cosine. A term is computed once per offset rather than once per
// d²: finding a d² among the others would cost more than the term.
#include "moteur_sans_limite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "cosinus.h"
#include "moteur_addition.h"
#include "moteur_bandes.h"
#include "moteur_tables.h"

namespace zonaplot::moteur {

namespace {

// The offsets of one zone that the rows y0..y1-1 reach.
struct Portees {
    int64_t aMin, aMax, bMin, bMax;
    Portees(const THoloProp& z, int32_t taille, int32_t y0, int32_t y1) {
        const int64_t cx = z.X, cy = z.Y;
        aMin = cx < 0 ? -cx : (cx >= taille ? cx - (taille - 1) : 0);
        aMax = Portee(cx, taille);
        bMin = cy < y0 ? y0 - cy : (cy >= y1 ? cy - (y1 - 1) : 0);
        bMax = std::max(std::abs(y0 - cy), std::abs(y1 - 1 - cy));
    }
    int64_t Largeur() const { return aMax - aMin + 1; }
};

// Adds the terms of every zone to the sums of rows y0..y1-1.
void BandeSansLimite(const std::vector<THoloProp>& zones, const TablesCosSin& cosSin, double phase, int32_t taille,
                     int32_t y0, int32_t y1, double* sommes, Brouillon& br, const VeilleCalcul& veille, int fil) {
    const size_t largeur = static_cast<size_t>(taille);
    std::fill(sommes, sommes + static_cast<size_t>(y1 - y0) * largeur, 0.0);
    for (size_t j = 0; j < zones.size(); ++j) {
        // A row of a large image with many points takes long.
        if (j % 16 == 0) veille.Tour(fil);
        const THoloProp& z = zones[j];
        const Portees p(z, taille, y0, y1);
        const size_t n = static_cast<size_t>(p.Largeur());
        const int64_t cx = z.X, cy = z.Y;
        const int32_t table = cosSin.TableDeZone[j];
        const CosSinCarres* produits = table >= 0 ? &cosSin.Tables[static_cast<size_t>(table)] : nullptr;
        for (int64_t b = p.bMin; b <= p.bMax; ++b) {
            LigneDeTermes(z, phase, b, p.aMin, n, br, br.haut.data(), br.bas.data(), produits);
            const int64_t lignes[2] = {cy - b, cy + b};
            for (int k = 0; k < (b == 0 ? 1 : 2); ++k) {
                const int64_t y = lignes[k];
                if (y < y0 || y >= y1) continue;
                AjouterCorde(sommes + static_cast<size_t>(y - y0) * largeur, br.haut.data() - p.aMin,
                             br.bas.data() - p.aMin, cx, 0, taille - 1);
            }
        }
    }
}

} // namespace

Brouillon::Brouillon(size_t n)
    : d2(n), difficiles(n), carres(n), xh(n), xl(n), h(n), l(n), haut(n), bas(n), termesHaut(n), termesBas(n) {}

namespace {

// The batched cosine's terms for the d² of br.d2[0..n), rounded, into
// haut and bas (which may be br.h and br.l).
void TermesParCosinus(float coef, double phase, size_t n, Brouillon& br, double* haut, double* bas) {
    Arguments(br.d2.data(), n, coef, phase, br.xh.data(), br.xl.data());
    CosPaires(br.xh.data(), br.xl.data(), n, br.h.data(), br.l.data());
    ArrondirPaires(br.h.data(), br.l.data(), n, haut, bas);
}

} // namespace

void LigneDeTermes(const THoloProp& z, double phase, int64_t b, int64_t aMin, size_t n, Brouillon& br,
                   double* haut, double* bas, const CosSinCarres* cosSin) {
    // The batched cosine needs d² below 2^31 and arguments below its limit;
    // d² grows with a, so the row's ends decide.
    const int64_t aLoin = std::max(std::abs(aMin), std::abs(aMin + static_cast<int64_t>(n) - 1));
    const int64_t d2Max = aLoin * aLoin + b * b;
    const Etendu plusGrand = std::fabs(static_cast<Etendu>(d2Max) * z.Coef) + std::fabs(static_cast<Etendu>(phase));
    if (!(d2Max < (int64_t{1} << 31) && plusGrand < cosinus_detail::LimiteRapide)) {
        for (size_t i = 0; i < n; ++i) {
            const int64_t a = aMin + static_cast<int64_t>(i);
            const Etendu v = CosEtendu(static_cast<Etendu>(a * a + b * b) * z.Coef + static_cast<Etendu>(phase));
            haut[i] = static_cast<double>(v);
            bas[i] = static_cast<double>(v - haut[i]);
        }
        return;
    }
    if (cosSin && (phase == 0 || phase == PhaseInverse) && n > 0 && aMin >= 0 && b >= 0 && b <= cosSin->K &&
        aMin + static_cast<int64_t>(n) - 1 <= cosSin->K) {
        const size_t durs = TermesParProduits(*cosSin, z, phase, b, aMin, n, haut, bas, br.difficiles.data());
        for (size_t j = 0; j < durs; ++j) {
            const int64_t a = aMin + br.difficiles[j];
            br.d2[j] = static_cast<uint32_t>(a * a + b * b);
        }
        TermesParCosinus(z.Coef, phase, durs, br, br.h.data(), br.l.data());
        for (size_t j = 0; j < durs; ++j) haut[br.difficiles[j]] = br.h[j], bas[br.difficiles[j]] = br.l[j];
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const int64_t a = aMin + static_cast<int64_t>(i);
        br.d2[i] = static_cast<uint32_t>(a * a + b * b);
    }
    TermesParCosinus(z.Coef, phase, n, br, haut, bas);
}

void PeindreSansLimite(const PlanCalcul& plan, int32_t taille, SortieImage& image,
                       const std::function<void()>& ligneTerminee, EquipeFils& equipe, Reserve& reserve) {
    if (taille <= 0) return;
    const size_t largeur = static_cast<size_t>(taille);
    // Sums of a band within 256 KiB; enough bands for every thread; at most
    // 64 rows and a few milliseconds of terms, since the window only gets
    // its turns between bands.
    const int64_t parCache = static_cast<int64_t>((size_t{256} << 10) / (largeur * sizeof(double)));
    const int64_t parFils = taille / (4 * equipe.Fils());
    const int64_t parTravail =
        HauteurPourLaFenetre(static_cast<double>(taille) * static_cast<double>(plan.Zones.size()));
    const auto hauteur = static_cast<int32_t>(std::clamp<int64_t>(std::min({parCache, parFils, parTravail}), 1, 64));
    std::vector<Brouillon> brouillons(static_cast<size_t>(equipe.Fils()), Brouillon(largeur));
    const double phase = plan.Reglages.PhasePi;
    const TablesCosSin cosSin = PreparerCosSin(plan.Zones, taille, phase, equipe, reserve);
    PeindreParBandes(plan, taille, hauteur, image, ligneTerminee, equipe, reserve,
                     [&](int32_t y0, int32_t y1, double* sommes, int f) {
                         BandeSansLimite(plan.Zones, cosSin, phase, taille, y0, y1, sommes,
                                         brouillons[static_cast<size_t>(f)], plan.Veille, f);
                     });
}

} // namespace zonaplot::moteur
