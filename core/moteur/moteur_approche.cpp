#include "moteur_approche.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "core/arithmetique.h"
#include "cosinus.h"
#include "jeu_instructions.h"
#include "moteur_bandes.h"
#include "moteur_couleurs.h"
#include "moteur_produits.h"
#include "moteur_releve.h"
#include "moteur_tables.h"

namespace zonaplot::moteur {

namespace {

// Widest vector of the instruction sets, in doubles (64 bytes): the rows
// of sums start on such a boundary, and the rows of cos and sin of a zone
// are placed so that the term of pixel x lies at the same place within its
// 64 bytes as the sum of x. Vectors then never straddle two cache lines,
// which costs about two thirds more per vector here.
constexpr int64_t Bloc = 8;

// About the width of the columns a band is computed by: rows of at least
// twice this are cut into columns of equal widths, multiples of Bloc.
constexpr int64_t LargeurColonnes = 1024;

// A copy of the cos (or sin) of a table of reach K: the values for a = -K..K
// start Avant(K) doubles (plus the copy's place) after the copy's start; a
// block of zeros, and more, on each side; Longueur(K) doubles in all, whole
// blocks.
int64_t Avant(int64_t k) { return (k + Bloc + Bloc - 1) / Bloc * Bloc; }
int64_t Longueur(int64_t k) { return (Avant(k) + Bloc + k + Bloc + 1 + Bloc - 1) / Bloc * Bloc; }

// Adds the terms of one zone to the sums of one row for x = debut..fin: the
// cos and sin of Coef a² at c[a] and sn[a] (a = x - cx, valid a whole vector
// beyond the chord), cb and sb those of Coef b². With Limite each term has
// its weight 1 - d²/R2Max, and the lanes of the end vectors outside
// debut..fin add nothing; without it the chord is the whole row, whose room
// after its end the last vector may touch.
template <class Isa, bool Limite>
__attribute__((always_inline)) inline void AjouterCordeApprochee(double* ligne, int64_t debut, int64_t fin, int64_t cx,
                                                                 const double* c, const double* sn, double cb,
                                                                 double sb, double b2, double inverseR2) {
    using V = typename Isa::V;
    constexpr int Voies = Isa::Voies;
    const int64_t x0 = debut - debut % Voies;  // debut >= 0
    V voie;
    for (int l = 0; l < Voies; ++l) voie[l] = l;
    V a = voie + static_cast<double>(x0 - cx);
    const V vcb = V{} + cb, vsb = V{} + sb, vb2 = V{} + b2, vinv = V{} - inverseR2, un = V{} + 1;
    const V premier = V{} + static_cast<double>(debut), dernier = V{} + static_cast<double>(fin);
    for (int64_t x = x0; x <= fin; x += Voies) {
        V vc, vs, somme;
        std::memcpy(&vc, c + (x - cx), sizeof vc);
        std::memcpy(&vs, sn + (x - cx), sizeof vs);
        std::memcpy(&somme, ligne + x, sizeof somme);
        V terme;
        Isa::Fma(vcb, vc, -(vsb * vs), terme);
        if constexpr (Limite) {
            V d2, poids;
            Isa::Fma(a, a, vb2, d2);  // exact: integers below 2^53
            Isa::Fma(d2, vinv, un, poids);
            if (x < debut || x + Voies - 1 > fin) {
                Isa::Entre(voie + static_cast<double>(x), premier, dernier, poids);
            }
            Isa::Fma(terme, poids, somme, somme);
            a += Voies;
        } else {
            somme += terme;
        }
        std::memcpy(ligne + x, &somme, sizeof somme);
    }
}

using ZoneApprochee = PasseApprochee::Zone;

// The chords of the zones on rows y0..y1-1 (see PasseApprochee::Bande),
// within the columns x0..x1 (x0 a multiple of Bloc, x1 + 1 too or the
// row's end).
template <class Isa>
__attribute__((always_inline)) inline void BandeParVecteurs(const ZoneApprochee* zones, size_t n, bool limiter,
                                                            double signe, int32_t taille, int32_t y0, int32_t y1,
                                                            int64_t x0, int64_t x1, double* sommes, size_t pas,
                                                            int32_t* comptes) {
    const size_t largeurComptes = static_cast<size_t>(taille) + 1;
    for (size_t j = 0; j < n; ++j) {
        const ZoneApprochee& z = zones[j];
        const double* cos = z.cos;
        const double* sin = cos + z.ecartSin;
        const int64_t cx = z.X;
        if (!limiter) {
            for (int32_t y = y0; y < y1; ++y) {
                const int64_t b = std::abs(static_cast<int64_t>(y) - z.Y);
                AjouterCordeApprochee<Isa, false>(sommes + static_cast<size_t>(y - y0) * pas, x0, x1, cx, cos, sin,
                                                  signe * cos[b], signe * sin[b], 0, 0);
            }
            continue;
        }
        const double inverse = z.inverseR2;
        const int64_t rayon = z.rayon;
        const int32_t* demiCordes = z.demiCordes;
        const int32_t debutY = static_cast<int32_t>(std::max<int64_t>(y0, z.Y - rayon));
        const int32_t finY = static_cast<int32_t>(std::min<int64_t>(y1 - 1, z.Y + rayon));
        for (int32_t y = debutY; y <= finY; ++y) {
            const int64_t b = std::abs(static_cast<int64_t>(y) - z.Y);
            const int64_t demiCorde = demiCordes[b];
            const int64_t debut = std::max<int64_t>(x0, cx - demiCorde);
            const int64_t fin = std::min<int64_t>(x1, cx + demiCorde);
            if (debut > fin) continue;
            if (comptes) {
                // Pieces of a chord in adjacent columns: their differences
                // add up to the whole chord's.
                int32_t* compte = comptes + static_cast<size_t>(y - y0) * largeurComptes;
                ++compte[debut];
                --compte[fin + 1];
            }
            AjouterCordeApprochee<Isa, true>(sommes + static_cast<size_t>(y - y0) * pas, debut, fin, cx, cos, sin,
                                             signe * cos[b], signe * sin[b], static_cast<double>(b * b), inverse);
        }
    }
}

} // namespace

ZONAPLOT_PAR_JEU(BandeApprochee,
                 (const ZoneApprochee* zones, size_t n, bool limiter, double signe, int32_t taille, int32_t y0,
                  int32_t y1, int64_t x0, int64_t x1, double* sommes, size_t pas, int32_t* comptes),
                 BandeParVecteurs, (zones, n, limiter, signe, taille, y0, y1, x0, x1, sommes, pas, comptes))

PasseApprochee::PasseApprochee(const PlanCalcul& plan, int32_t taille, EquipeFils& equipe, Reserve& reserve)
    : plan_(plan), taille_(taille), pas_(static_cast<size_t>((std::max(taille, 1) + Bloc - 1) / Bloc * Bloc)) {
    const int64_t parts = std::max<int64_t>(1, static_cast<int64_t>(pas_) / LargeurColonnes);
    colonnes_ = ((static_cast<int64_t>(pas_) + parts - 1) / parts + Bloc - 1) / Bloc * Bloc;
    const double phase = plan.Reglages.PhasePi;
    const bool limiter = plan.Reglages.Limiter;
    if (taille <= 0 || !(phase == 0 || phase == PhaseInverse)) return;
    signe_ = phase == 0 ? 1 : -1;

    // The largest offset per depth; every argument Coef d² (plus the phase)
    // below the limit where the shared cosine's error is bounded, and Coef k²
    // exact in a double (k² below 2^29). Those limits, not the side nor the
    // centres' range, decide: on a plate beyond 23170 pixels the pass only
    // applies to discs whose reach stays within them. A squared radius must
    // be exact in a double (below 2^53) for 1/R2Max to be rounded once.
    Profondeurs profondeurs;
    tableDeZone_.assign(plan.Zones.size(), -1);
    double argumentMax = 0;
    for (size_t j = 0; j < plan.Zones.size(); ++j) {
        const THoloProp& z = plan.Zones[j];
        if (limiter && z.R2Max <= 0) continue;
        const int64_t px = Portee(z.X, taille), py = Portee(z.Y, taille);
        int64_t k = std::max(px, py);
        int64_t d2Max = px * px + py * py;
        if (limiter) {
            k = std::min(k, RacineStricte(z.R2Max));
            d2Max = std::min<int64_t>(d2Max, z.R2Max - 1);
        }
        const double argument = std::fabs(static_cast<double>(z.Coef)) * static_cast<double>(d2Max) + 4;
        if (!std::isfinite(z.Coef) || k * k >= (int64_t{1} << 29) || !(argument < cosinus_detail::LimiteRapide) ||
            (limiter && z.R2Max >= (int64_t{1} << 53))) {
            return;
        }
        argumentMax = std::max(argumentMax, argument);
        tableDeZone_[j] = profondeurs.Ajouter(z.Coef, k);
    }
    const std::vector<float>& coefs = profondeurs.Coefs;
    const std::vector<int64_t>& portees = profondeurs.Portees;
    // The bound, with u = 2^-53 and every value involved at most 1 in
    // magnitude (|cos|, |sin| <= 1, weights in ]0, 1]):
    // - an approximate term: cb, sb, cos(Coef a²) and sin(Coef a²) each
    //   within u (CosSinPrecis, then rounding to a double); the two products
    //   and their difference add at most 3u (without fused operations), so
    //   the cosine is within 7u; the weight 1 - d² (1/R2Max) within 3u (1/R2Max
    //   rounded, the product, the subtraction); the weighted term rounded:
    //   11u from the true term in all, 12u with margin;
    // - an exact term: the argument Coef d² is exact (51 bits at most), the
    //   shared cosine is within 2^-73 before its rounding to 64 bits, and the
    //   quotient, the weight and the product are each rounded to 64 bits:
    //   within 2^-62 of the true term. With the phase pi both forms also
    //   differ from the true term by |pi_d - pi| < 2^-52 and the rounding of
    //   the argument to 64 bits (|argument| 2^-64);
    // - the sums: each of the k additions rounds a partial sum of magnitude at
    //   most k, by u k for the double sum, by u k (1 + 2^-11) for the exact
    //   one (64 bits, then 53): 2 u k² (1 + 2^-12) for both together.
    // So |exact - approximate| <= k (12u + 2^-62 [+ phase]) + k² 2u (1 + 2^-12),
    // under alpha k + beta k² with alpha = 2^-48 = 32u and beta = 2^-51 = 4u.
    // BorneSommes doubles it, which also covers the rounding of the sum plus
    // or minus the bound.
    borne_.Alpha = 0x1p-48;
    if (signe_ < 0) borne_.Alpha += 0x1p-51 + argumentMax * 0x1p-63;
    borne_.Beta = 0x1p-51;

    // The rows of cos and sin of each depth, a copy per place of the zones'
    // centres within 64 bytes (cx mod Bloc), within a budget: beyond it one
    // copy per depth serves every zone, at the cost of straddling reads.
    // A copy holds a = -K..K, zeros a block and more around them, and is
    // placed so that a + cx falls at the same place in its block as the
    // pixel cx + a in a row of sums.
    const auto place = [](int64_t cx) { return ((cx % Bloc) + Bloc) % Bloc; };
    std::vector<std::vector<int64_t>> placesDe(coefs.size());
    for (size_t j = 0; j < plan.Zones.size(); ++j) {
        if (tableDeZone_[j] < 0) continue;
        std::vector<int64_t>& places = placesDe[static_cast<size_t>(tableDeZone_[j])];
        const int64_t p = place(plan.Zones[j].X);
        if (std::find(places.begin(), places.end(), p) == places.end()) places.push_back(p);
    }
    constexpr size_t BudgetCopies = size_t{64} << 20;
    size_t entrees = 0;
    for (size_t i = 0; i < coefs.size(); ++i) entrees += 2 * placesDe[i].size() * static_cast<size_t>(Longueur(portees[i]));
    const bool placer = entrees * sizeof(double) <= BudgetCopies;
    if (!placer) {
        entrees = 0;
        for (size_t i = 0; i < coefs.size(); ++i) entrees += 2 * static_cast<size_t>(Longueur(portees[i]));
    }
    double* suivant = reserve.Approchees.Preparer(entrees);
    tables_.resize(coefs.size());
    for (size_t i = 0; i < coefs.size(); ++i) {
        Table& t = tables_[i];
        t.Coef = coefs[i];
        t.K = portees[i];
        for (const int64_t p : placer ? placesDe[i] : std::vector<int64_t>{0}) {
            t.Copies.push_back({p, suivant + Avant(t.K) + p, suivant + Longueur(t.K) + Avant(t.K) + p});
            suivant += 2 * Longueur(t.K);
        }
    }
    // Small tables are filled later, by the first thread that needs them
    // (while the calling thread normalises, a worker); large ones now, on
    // every thread.
    if (equipe.Fils() > 1 && entrees >= 100000) {
        std::atomic<size_t> prochaine{0};
        auto travail = [&] {
            for (size_t i = prochaine.fetch_add(1); i < tables_.size(); i = prochaine.fetch_add(1)) Remplir(tables_[i]);
        };
        equipe.Executer([&](int) { travail(); }, travail, [] {});
        etatTables_.store(Remplies);
    }
    // Only the rows the image holds. Sized at once: grown step by step, the
    // arrays would be mapped afresh (and their pages faulted in) at every
    // computation.
    const auto rayon = [&](const THoloProp& z) { return std::min(RacineStricte(z.R2Max), Portee(z.Y, taille)); };
    size_t retenues = 0;
    for (size_t j = 0; j < plan.Zones.size(); ++j) {
        if (tableDeZone_[j] < 0) continue;
        ++retenues;
        if (limiter) demiCordes_.Demander(plan.Zones[j].R2Max, rayon(plan.Zones[j]));
    }
    demiCordes_.Construire();
    zones_.reserve(retenues);
    for (size_t j = 0; j < plan.Zones.size(); ++j) {
        if (tableDeZone_[j] < 0) continue;
        const THoloProp& z = plan.Zones[j];
        const std::vector<Copie>& siennes = tables_[static_cast<size_t>(tableDeZone_[j])].Copies;
        const Copie& c = siennes.size() == 1 ? siennes[0]
                                             : *std::find_if(siennes.begin(), siennes.end(),
                                                             [&](const Copie& c) { return c.place == place(z.X); });
        Zone zone{c.cos};
        zone.ecartSin = static_cast<int32_t>(c.sin - c.cos);
        zone.X = z.X;
        zone.Y = z.Y;
        if (limiter) {
            zone.inverseR2 = 1.0 / static_cast<double>(z.R2Max);  // R2Max exact (below 2^53)
            zone.rayon = static_cast<int32_t>(rayon(z));
            zone.demiCordes = demiCordes_.Ligne(z.R2Max);
        }
        zones_.push_back(zone);
    }
    if (limiter) {
        // Rows reached by some disc: +1 at its top row, -1 after its bottom.
        std::vector<int32_t> debuts(static_cast<size_t>(taille) + 1, 0);
        for (const Zone& zone : zones_) {
            const int64_t haut = std::max<int64_t>(0, zone.Y - zone.rayon);
            const int64_t bas = std::min<int64_t>(taille - 1, zone.Y + zone.rayon);
            if (haut > bas) continue;
            ++debuts[static_cast<size_t>(haut)];
            --debuts[static_cast<size_t>(bas) + 1];
        }
        couvertesAvant_.assign(static_cast<size_t>(taille) + 1, 0);
        int32_t zonesSurLaLigne = 0;
        for (size_t y = 0; y < static_cast<size_t>(taille); ++y) {
            zonesSurLaLigne += debuts[y];
            couvertesAvant_[y + 1] = couvertesAvant_[y] + (zonesSurLaLigne > 0 ? 1 : 0);
        }
    }
    applicable_ = true;
}

void PasseApprochee::Remplir(const Table& t) {
    const auto n = static_cast<size_t>(t.K + 1);
    std::vector<double> x(n), cos(n), sin(n), bas(2 * n);
    for (size_t a = 0; a < n; ++a) x[a] = static_cast<double>(t.Coef) * static_cast<double>(a * a);  // exact
    CosSinPrecis(x.data(), n, cos.data(), bas.data(), sin.data(), bas.data() + n);
    for (const Copie& c : t.Copies) {
        std::fill(c.cos - Avant(t.K) - c.place, c.cos - Avant(t.K) - c.place + Longueur(t.K), 0.0);
        std::fill(c.sin - Avant(t.K) - c.place, c.sin - Avant(t.K) - c.place + Longueur(t.K), 0.0);
        for (int64_t a = -t.K; a <= t.K; ++a) {
            c.cos[a] = cos[static_cast<size_t>(std::abs(a))];
            c.sin[a] = sin[static_cast<size_t>(std::abs(a))];
        }
    }
}

void PasseApprochee::Preparer() const {
    int etat = etatTables_.load();
    if (etat == Remplies) return;
    if (etat == AFaire && etatTables_.compare_exchange_strong(etat, EnCours)) {
        for (const Table& t : tables_) Remplir(t);
        etatTables_.store(Remplies);
        etatTables_.notify_all();
        return;
    }
    for (etat = etatTables_.load(); etat != Remplies; etat = etatTables_.load()) etatTables_.wait(etat);
}

void PasseApprochee::Bande(int32_t y0, int32_t y1, double* sommes, int32_t* comptes, int fil) const {
    Preparer();
    std::fill(sommes, sommes + static_cast<size_t>(y1 - y0) * pas_, 0.0);
    if (plan_.Reglages.Limiter && comptes) {
        std::fill(comptes, comptes + static_cast<size_t>(y1 - y0) * (static_cast<size_t>(taille_) + 1), 0);
    }
    // By columns, whose sums stay in the core's cache while every zone goes
    // over them and read each zone's rows of cos and sin for all the band's
    // rows; by groups of zones, in order (each pixel still adds its terms
    // zone after zone): a band of a large image with many points takes long.
    constexpr size_t Groupe = 64;
    for (int64_t x0 = 0; x0 < taille_; x0 += colonnes_) {
        const int64_t x1 = std::min<int64_t>(taille_, x0 + colonnes_) - 1;
        for (size_t j = 0; j < zones_.size(); j += Groupe) {
            plan_.Veille.Tour(fil);
            BandeApprochee(zones_.data() + j, std::min(Groupe, zones_.size() - j), plan_.Reglages.Limiter, signe_,
                           taille_, y0, y1, x0, x1, sommes, pas_, comptes);
        }
    }
}

double SommeExacte(const std::vector<THoloProp>& zones, bool limiter, double phase, int64_t x, int64_t y) {
    double somme = 0;
    for (const THoloProp& z : zones) {
        const int64_t d2 = (z.X - x) * (z.X - x) + (z.Y - y) * (z.Y - y);
        if (limiter && !(d2 < z.R2Max)) continue;
        const Etendu terme = limiter ? TermeDirect(d2, z.Coef, z.R2Max, phase)
                                     : CosEtendu(static_cast<Etendu>(d2) * z.Coef + static_cast<Etendu>(phase));
        somme = static_cast<double>(static_cast<Etendu>(somme) + terme);
    }
    return somme;
}

PeintreApproche::PeintreApproche(const PlanCalcul& plan, int32_t taille, EquipeFils& equipe, Reserve& reserve)
    : plan_(plan), taille_(taille), equipe_(equipe), reserve_(reserve), passe_(plan, taille, equipe, reserve) {
    if (!passe_.Applicable()) return;
    const bool limiter = plan.Reglages.Limiter;
    const size_t largeur = static_cast<size_t>(taille);
    // Bands whose sums, a column at a time (see PasseApprochee::Bande), stay
    // in the core's cache while every zone goes over them, and enough bands
    // for every thread. The work of a band is not
    // bounded for the window's sake: the band looks at the watch between
    // groups of zones (see Bande), which gives the window its turns. A band
    // of one row (what a bound on its work made of many points on a large
    // image) reads each zone's rows of cos and sin from memory for one row
    // of sums: with 20000 points on 1200 pixels the tables outgrow the
    // caches and the pass ran at a quarter of its rate with 2000.
    double termes = 0;
    const double aire = static_cast<double>(taille) * taille;
    for (const THoloProp& z : plan.Zones) {
        termes += limiter ? std::min(3.14159 * static_cast<double>(std::max<int64_t>(0, z.R2Max)), aire) : aire;
    }
    const int64_t parCache = std::max<int64_t>(1, (int64_t{512} << 10) / (passe_.Colonnes() * 8));
    const int64_t parFils = std::max<int64_t>(1, taille / (4 * equipe.Fils()));
    // On the widest plates a band's rows of sums, and of colours in each
    // slot of the frame, stay within some 16 MB (64 rows up to 32768 pixels).
    const int64_t parMemoire = std::max<int64_t>(1, (int64_t{16} << 20) / static_cast<int64_t>(passe_.Pas() * 8));
    hauteur_ = static_cast<int32_t>(std::clamp<int64_t>(std::min({parCache, parFils, parMemoire}), 1, 64));
    bandes_ = (taille + hauteur_ - 1) / hauteur_;
    parBandeSommes_ = static_cast<size_t>(hauteur_) * passe_.Pas();
    // A pixel's bound with the number of zones covering it: only needed in
    // black and white with a threshold within the bound for all the zones of
    // 0 ("Fond blanc"), where a pixel no zone covers must keep its sum of
    // exactly 0 (against 1e-7 otherwise, or a level near 127.5 in 256 levels,
    // the bound for all the zones leaves as few colours uncertain).
    const double tous = static_cast<double>(plan.Zones.size());
    const bool compter = limiter && plan.NoirBlanc && !(std::fabs(plan.Reglages.Seuil) > passe_.Borne()(tous));
    parBandeComptes_ = compter ? static_cast<size_t>(hauteur_) * (largeur + 1) : 0;
    // Room for bands computed ahead, within a few megabytes.
    constexpr size_t MemoireAvance = size_t{8} << 20;
    const size_t parBande = parBandeSommes_ * sizeof(double) + parBandeComptes_ * sizeof(int32_t);
    avance_ = equipe.Fils() > 1 ? static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(bandes_),
                                                                         MemoireAvance / parBande))
                                : 0;
    // Sums and counts: one slot per thread, then the bands ahead; memory
    // kept from one computation to the next, left uninitialised (each page
    // is first touched by the thread that uses it).
    const size_t places = static_cast<size_t>(equipe.Fils()) + static_cast<size_t>(avance_);
    sommes_ = reserve.Sommes.Preparer(places * parBandeSommes_);
    comptes_ = reserve.Comptes.Preparer(places * parBandeComptes_);
    // A small image is computed whole ahead: the calling thread takes its
    // share of the bands once the normalisation is done, and the pixel pass
    // only colours them. The window gets no turn meanwhile, hence "small".
    constexpr double TermesSansTour = 4e6;
    toutEnAvance_ = avance_ == bandes_ && termes <= TermesSansTour;
    faites_ = std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(avance_));
    for (int32_t b = 0; b < avance_; ++b) faites_[b].store(false);
}

void PeintreApproche::Bande(int32_t b, double* sommes, int32_t* comptes, int fil) const {
    // A band no disc reaches is coloured without its sums (see Peindre).
    if (!passe_.Couverte(b * hauteur_, std::min(taille_, (b + 1) * hauteur_))) return;
    passe_.Bande(b * hauteur_, std::min(taille_, (b + 1) * hauteur_), sommes, parBandeComptes_ > 0 ? comptes : nullptr,
                 fil);
}

void PeintreApproche::Avancer(const std::function<void()>& pendant) {
    if (avance_ == 0) {
        pendant();
        return;
    }
    const auto fils = static_cast<size_t>(equipe_.Fils());
    std::atomic<int32_t> prochaine{0};
    std::atomic<bool> arret{false};
    const auto avancer = [&](int fil) {
        for (int32_t b = prochaine.fetch_add(1); b < avance_ && !arret.load(); b = prochaine.fetch_add(1)) {
            const auto place = fils + static_cast<size_t>(b);
            Bande(b, sommes_ + place * parBandeSommes_, comptes_ + place * parBandeComptes_, fil);
            faites_[b].store(true);
        }
    };
    equipe_.Executer(
        [&](int f) {
            // A worker must not throw: a stop leaves the band undone, and
            // the calling thread sees the stop itself.
            try {
                avancer(f);
            } catch (const CalculArrete&) {
                arret.store(true);
            }
        },
        [&] {
            pendant();
            if (toutEnAvance_) avancer(0);
        },
                     [&] { arret.store(true); });
}

bool PeintreApproche::Peindre(SortieImage& image, const std::function<void()>& ligneTerminee) {
    if (!passe_.Applicable()) return false;
    if (!plan_.NoirBlanc && !(std::isfinite(plan_.Norme) && std::isfinite(plan_.Facteur) && plan_.Facteur > 0)) {
        return false;
    }
    const Palette palette(plan_);
    const bool limiter = plan_.Reglages.Limiter;
    const size_t largeur = static_cast<size_t>(taille_);
    const auto fils = static_cast<size_t>(equipe_.Fils());
    // Per thread, the positions left uncertain in a row; without counts,
    // every pixel's bound is that of all the zones.
    std::vector<std::vector<int32_t>> incertains(fils, std::vector<int32_t>(largeur));
    const bool compter = parBandeComptes_ > 0;
    const std::vector<int32_t> tous(compter ? 0 : largeur, static_cast<int32_t>(plan_.Zones.size()));
    const double phase = plan_.Reglages.PhasePi;
    // The colour of a sum of no term: large images of few points are mostly
    // made of it.
    const Couleur horsDisques = palette.Exacte(0.0, false);
    const bool horsDisquesEcretes = palette.Ecretee(0.0);
    ReleveLignes* const releve = plan_.Releve;
    PeindreParBandesColorees(
        plan_, taille_, hauteur_, image, ligneTerminee, equipe_, reserve_,
        [&](int32_t y0, int32_t y1, Couleur* sortie, int f) {
            if (!passe_.Couverte(y0, y1)) {
                if (releve != nullptr) {
                    for (int32_t y = y0; y < y1; ++y) releve->AjouterZeros(y, taille_);
                    return;
                }
                std::fill(sortie, sortie + static_cast<size_t>(y1 - y0) * largeur, horsDisques);
                if (horsDisquesEcretes && plan_.Ecretes != nullptr) {
                    plan_.Ecretes->fetch_add(int64_t{y1 - y0} * taille_, std::memory_order_relaxed);
                }
                return;
            }
            int32_t* const liste = incertains[static_cast<size_t>(f)].data();
            const int32_t b = y0 / hauteur_;
            size_t place = static_cast<size_t>(f);
            if (y0 % hauteur_ != 0) {
                // A part of the plate, whose bands start at its first row:
                // not one of the plate's bands, which may be computed ahead.
                passe_.Bande(y0, y1, sommes_ + place * parBandeSommes_,
                             parBandeComptes_ > 0 ? comptes_ + place * parBandeComptes_ : nullptr, f);
            } else if (b < avance_ && faites_[b].load()) {
                place = fils + static_cast<size_t>(b);
            } else {
                Bande(b, sommes_ + place * parBandeSommes_, comptes_ + place * parBandeComptes_, f);
            }
            const double* sommesBande = sommes_ + place * parBandeSommes_;
            int32_t* const comptesBande = comptes_ + place * parBandeComptes_;
            if (releve != nullptr) {
                // The sums within the pass's bound of the exact ones, which
                // is far below what moves a level of these rules.
                for (int32_t y = y0; y < y1; ++y) {
                    releve->Ajouter(y, sommesBande + static_cast<size_t>(y - y0) * passe_.Pas(), taille_);
                }
                return;
            }
            for (int32_t y = y0; y < y1; ++y, sortie += largeur) {
                const double* ligne = sommesBande + static_cast<size_t>(y - y0) * passe_.Pas();
                const int32_t* compte = tous.data();
                if (compter) {
                    // The counts in place of their differences.
                    int32_t* c = comptesBande + static_cast<size_t>(y - y0) * (largeur + 1);
                    for (size_t x = 1; x < largeur; ++x) c[x] += c[x - 1];
                    compte = c;
                }
                const int32_t n = palette.ColorerApproche(ligne, compte, passe_.Borne(), taille_, sortie, liste);
                for (int32_t i = 0; i < n; ++i) {
                    // Each exact sum goes over every zone.
                    if (i % 8 == 0) plan_.Veille.Tour(f);
                    const int32_t x = liste[i];
                    sortie[x] = palette.Exacte(SommeExacte(plan_.Zones, limiter, phase, x, y));
                }
            }
        });
    return true;
}

} // namespace zonaplot::moteur
