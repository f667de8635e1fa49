#include "moteur_tables.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <map>
#include <mutex>

#include "cosinus.h"
#include "jeu_instructions.h"

namespace zonaplot::moteur {

Etendu TermeDirect(int64_t d2, float coef, int64_t r2Max, double phasePi) {
    const Etendu cosinus = CosEtendu(static_cast<Etendu>(d2) * coef + static_cast<Etendu>(phasePi));
    return cosinus * (1 - static_cast<Etendu>(d2) / static_cast<Etendu>(r2Max));
}

int64_t RacineStricte(int64_t limite) {
    int64_t a = static_cast<int64_t>(std::sqrt(static_cast<double>(limite)));
    while (a > 0 && a * a >= limite) --a;
    while ((a + 1) * (a + 1) < limite) ++a;
    return a;
}

void AjouterDemiCordes(int64_t r2Max, int64_t premiere, int64_t rayon, std::vector<int32_t>& sortie) {
    // Each half-length from the previous one while they shrink slowly; near
    // the rim of a wide disc, where they fall fast, found again.
    int64_t demi = premiere <= rayon ? RacineStricte(r2Max - premiere * premiere) : 0;
    for (int64_t b = premiere; b <= rayon; ++b) {
        const int64_t reste = r2Max - b * b;  // positive: b at most RacineStricte(r2Max)
        if (demi > 64 && (demi - 64) * (demi - 64) >= reste) demi = RacineStricte(reste);
        while (demi > 0 && demi * demi >= reste) --demi;
        sortie.push_back(static_cast<int32_t>(demi));
    }
}

void CordesPartagees::Demander(int64_t r2Max, int64_t premiere, int64_t rayon) {
    Disque& d = disques_[Cle{r2Max, premiere}];
    d.Rayon = std::max(d.Rayon, rayon);
}

void CordesPartagees::Construire() {
    size_t total = 0;
    for (const auto& [cle, d] : disques_) total += static_cast<size_t>(std::max<int64_t>(d.Rayon - cle.premiere + 1, 0));
    valeurs_.clear();
    valeurs_.reserve(total);
    for (auto& [cle, d] : disques_) {
        d.Debut = valeurs_.size();
        AjouterDemiCordes(cle.r2Max, cle.premiere, d.Rayon, valeurs_);
    }
    dernier_ = Cle{-1, -1};
}

const int32_t* CordesPartagees::Ligne(int64_t r2Max, int64_t premiere) {
    const Cle cle{r2Max, premiere};
    if (!(cle == dernier_)) {
        dernier_ = cle;
        ligne_ = valeurs_.data() + disques_.at(cle).Debut;
    }
    return ligne_;
}

int32_t Profondeurs::Ajouter(float coef, int64_t portee) {
    auto [it, nouveau] = index_.try_emplace(coef, static_cast<int32_t>(Coefs.size()));
    if (nouveau) Coefs.push_back(coef), Portees.push_back(0);
    int64_t& plusLoin = Portees[static_cast<size_t>(it->second)];
    plusLoin = std::max(plusLoin, portee);
    return it->second;
}

int64_t Portee(int64_t centre, int32_t taille) {
    return std::max(std::abs(centre), std::abs(static_cast<int64_t>(taille) - 1 - centre));
}

namespace {

struct Cle {
    float Coef;
    int64_t R2Max;
    auto operator<=>(const Cle&) const = default;
};

struct Demande {
    Cle cle;
    int64_t porteeX = 0, porteeY = 0;  // offsets the image can reach
    int64_t Limite() const {
        return std::min<int64_t>(cle.R2Max, porteeX * porteeX + porteeY * porteeY + 1);
    }
};

} // namespace

namespace {

// x = d2 * coef exactly, as a pair (xh = x rounded to a double): d2 below
// 2^31 and the 24 bits of coef make at most 55 bits, and both halves of d2
// (its high 11 bits, its low 20) give exact products.
template <class>
__attribute__((always_inline)) inline void ProduitsExacts(const uint32_t* d2, size_t n, float coef, double* xh,
                                                          double* xl) {
    const double c = coef;
    for (size_t i = 0; i < n; ++i) {
        const double a = static_cast<double>(d2[i] & ~uint32_t{0xfffff}) * c;
        const double b = static_cast<double>(d2[i] & uint32_t{0xfffff}) * c;
        const double s = a + b, bv = s - a;
        xh[i] = s;
        xl[i] = (a - (s - bv)) + (b - bv);
    }
}

// The term of one entry from its cosine c = ch + cl (exact, 64 bits), as
// the term-by-term evaluation forms it: with the 80-bit unit.
inline bool TermeUnParUn(uint32_t d2, double ch, double cl, Etendu r2, double& haut, float& bas) {
    const Etendu cosinus = static_cast<Etendu>(ch) + cl;
    return Compacter(cosinus * (1 - static_cast<Etendu>(d2) / r2), haut, bas);
}

// The same terms for vectors of entries, in double arithmetic: each rounding
// of the 80-bit unit (the quotient's, the weight's, the product's) is done
// exactly on pairs of doubles, on the grid of the 64-bit mantissa.
//
// The quotient and the weight need no check: d2 / R2 with both below 2^31
// lies at least 2^-32 of a grid step from any midpoint of the grid (and
// from any power of two, where the step changes), far more than the error
// of the approximate rest. The product's low part is rounded, so it is only
// trusted away from a midpoint; entries that fail, and tiny terms, go one by
// one. (ch, cl) is the cosine as ArrondirPaires leaves it.
template <class Isa>
__attribute__((always_inline)) inline void TermesPonderes(const uint32_t* d2, const double* ch, const double* cl,
                                                          size_t n, double r2, double* haut, float* bas, bool* ok) {
    using V = typename Isa::V;
    using I = typename Isa::I;
    constexpr int Voies = Isa::Voies;
    typedef float F __attribute__((vector_size(Voies * sizeof(float))));
// 2^e for |x| in [2^e, 2^(e+1)); |x|; the sign of x as +-1; x rounded to a
// multiple of the power of two q, ties to even.
#define PUISSANCE(x) ((V)((I)(x) & 0x7ff0000000000000))
#define ABSOLU(x) ((V)((I)(x) & 0x7fffffffffffffff))
#define SIGNE(x) ((V)(((I)(x) & INT64_MIN) | (I)(V{} + 1.0)))
#define ARRONDI(x, q) (((x) + (q) * 0x1.8p52) - (q) * 0x1.8p52)
    const Etendu r2Etendu = r2;
    bool tousCompacts = true;
    size_t i = 0;
    for (; i + Voies <= n; i += Voies) {
        V c, cb, dd;
        std::memcpy(&c, ch + i, sizeof c);
        std::memcpy(&cb, cl + i, sizeof cb);
        for (int k = 0; k < Voies; ++k) dd[k] = d2[i + k];

        // q = d2 / R2 rounded to 64 bits: qh + qr, qh the double quotient
        // and qr the exact rest d2 - qh R2, divided, rounded to the grid.
        const V qh = dd / r2;
        const V p = qh * r2;
        V pe;
        Isa::ErreurProduit(qh, V{} + r2, p, pe);
        const V qr = ARRONDI(((dd - p) - pe) / r2, PUISSANCE(qh) * 0x1p-63);

        // w = 1 - q rounded to 64 bits: wh + wr, from exact pieces.
        const V wa = 1.0 - qh, wv = wa - 1.0;
        const V e2 = ((1.0 - (wa - wv)) + (-qh - wv)) - qr;  // exact
        const V wh = wa + e2;
        const V wr = ARRONDI(e2 - (wh - wa), PUISSANCE(wh) * 0x1p-63);

        // c w rounded to 64 bits: the product of the heads exactly, the
        // cross products rounded (errors near 2^-104 of it).
        const V t = c * wh;
        V te;
        Isa::ErreurProduit(c, wh, t, te);
        const V reste = ((te + c * wr) + cb * wh) + cb * wr;
        const V th = t + reste;
        const V tl = reste - (th - t);
        const V pt = PUISSANCE(th);
        const V grille = pt * 0x1p-63;
        const V tr = ARRONDI(tl, grille);
        unsigned difficile = Isa::Masque(ABSOLU(ABSOLU(tl - tr) - grille * 0.5) <= grille * 0x1p-36) |
                             (Isa::Masque(ABSOLU(th) == pt) & Isa::Masque(tl * SIGNE(th) < 0)) |
                             Isa::Masque(pt < 0x1p-60) | Isa::Masque(dd == 0);

        std::memcpy(haut + i, &th, sizeof th);
        const F f = __builtin_convertvector(tr, F);
        std::memcpy(bas + i, &f, sizeof f);
        for (; difficile != 0; difficile &= difficile - 1) {
            const int k = __builtin_ctz(difficile);
            tousCompacts &= TermeUnParUn(d2[i + k], ch[i + k], cl[i + k], r2Etendu, haut[i + k], bas[i + k]);
        }
    }
    for (; i < n; ++i) tousCompacts &= TermeUnParUn(d2[i], ch[i], cl[i], r2Etendu, haut[i], bas[i]);
    *ok = tousCompacts;
#undef PUISSANCE
#undef ABSOLU
#undef SIGNE
#undef ARRONDI
}

} // namespace

namespace {
ZONAPLOT_PAR_JEU(ProduitsParLots, (const uint32_t* d2, size_t n, float coef, double* xh, double* xl), ProduitsExacts,
                 (d2, n, coef, xh, xl))
ZONAPLOT_PAR_JEU(PonderationsExactes,
                 (const uint32_t* d2, const double* h, const double* l, size_t n, double r2, double* haut, float* bas,
                  bool* ok),
                 TermesPonderes, (d2, h, l, n, r2, haut, bas, ok))
} // namespace

bool Ponderer(const uint32_t* d2, const double* ch, const double* cl, size_t n, int64_t r2Max, double* haut,
              float* bas) {
    bool compacts = true;
    if (r2Max > std::numeric_limits<int32_t>::max()) {
        const Etendu r2 = static_cast<Etendu>(r2Max);
        for (size_t i = 0; i < n; ++i) compacts &= TermeUnParUn(d2[i], ch[i], cl[i], r2, haut[i], bas[i]);
        return compacts;
    }
    PonderationsExactes(d2, ch, cl, n, static_cast<double>(r2Max), haut, bas, &compacts);
    return compacts;
}

void Arguments(const uint32_t* d2, size_t n, float coef, double phasePi, double* xh, double* xl) {
    if (phasePi == 0) {
        ProduitsParLots(d2, n, coef, xh, xl);
        return;
    }
    // Adding pi rounds: as the term-by-term evaluation does, in extended precision.
    for (size_t i = 0; i < n; ++i) {
        const Etendu x = static_cast<Etendu>(d2[i]) * coef + static_cast<Etendu>(phasePi);
        xh[i] = static_cast<double>(x);
        xl[i] = static_cast<double>(x - xh[i]);
    }
}

namespace {

// The terms of the sums of two squares carres[0..n) for one (Coef, R2Max):
// the cosines by batches, then the weights. False when a term does not fit
// the compact split.
bool RemplirTable(const uint32_t* carres, uint32_t n, float coef, int64_t r2Max, double phasePi, double* haut,
                  float* bas) {
    bool ok = true;
    const Etendu dernier = n == 0 ? 0 : static_cast<Etendu>(carres[n - 1]) * coef + static_cast<Etendu>(phasePi);
    const Etendu limite = cosinus_detail::LimiteRapide;
    if (!(std::fabs(static_cast<Etendu>(phasePi)) < limite && std::fabs(dernier) < limite)) {
        for (uint32_t r = 0; r < n; ++r) ok &= Compacter(TermeDirect(carres[r], coef, r2Max, phasePi), haut[r], bas[r]);
        return ok;
    }
    constexpr uint32_t lot = 256;
    double xh[lot], xl[lot], ch[lot], cl[lot];
    for (uint32_t debut = 0; debut < n; debut += lot) {
        const uint32_t m = std::min(lot, n - debut);
        const uint32_t* d2 = carres + debut;
        Arguments(d2, m, coef, phasePi, xh, xl);
        CosPaires(xh, xl, m, ch, cl);
        ArrondirPaires(ch, cl, m, ch, cl);
        ok &= Ponderer(d2, ch, cl, m, r2Max, haut + debut, bas + debut);
    }
    return ok;
}

} // namespace

namespace {

void RemplirRangs(int64_t limite, std::vector<uint32_t>& rang) {
    rang.assign(static_cast<size_t>(limite) + 1, 0);
    for (int64_t a = 0; a * a < limite; ++a) {
        for (int64_t b = a; a * a + b * b < limite; ++b) rang[static_cast<size_t>(a * a + b * b + 1)] = 1;
    }
    uint32_t compte = 0;
    for (size_t d = 1; d < rang.size(); ++d) {
        compte += rang[d];
        rang[d] = compte;
    }
}

void RemplirCarres(const std::vector<uint32_t>& rang, std::vector<uint32_t>& carres) {
    carres.resize(rang.empty() ? 0 : rang.back());
    for (size_t d = 0; d + 1 < rang.size(); ++d) {
        if (rang[d + 1] != rang[d]) carres[rang[d]] = static_cast<uint32_t>(d);
    }
}

} // namespace

void PreparerRangs(int64_t limite, StructureRangs& r) {
    if (r.Limite == limite) return;
    r.Limite = -1;  // until complete
    RemplirRangs(limite, r.Rang);
    RemplirCarres(r.Rang, r.Carres);
    r.DebutLigne.clear();
    r.RangLigne.clear();
    if (limite > 0) {
        const int64_t bMax = RacineStricte(limite);
        for (int64_t b = 0; b <= bMax; ++b) {
            const int64_t aMax = RacineStricte(limite - b * b);
            r.DebutLigne.push_back(static_cast<uint32_t>(r.RangLigne.size() + static_cast<size_t>(aMax)));
            for (int64_t a = -aMax; a <= aMax; ++a) r.RangLigne.push_back(r.Rang[static_cast<size_t>(b * b + a * a)]);
        }
    }
    r.Limite = limite;
}

TablesZones ConstruireTables(const std::vector<THoloProp>& zones, int32_t taille, double phasePi,
                             EquipeFils& equipe, Reserve& reserve, size_t budget, int64_t limite) {
    TablesZones res;
    res.TableDeZone.assign(zones.size(), -1);
    std::map<Cle, int32_t> index;
    std::vector<Demande> demandes;
    for (size_t j = 0; j < zones.size(); ++j) {
        const THoloProp& z = zones[j];
        if (z.R2Max <= 0 || taille <= 0) continue;
        auto [it, nouveau] = index.try_emplace(Cle{z.Coef, z.R2Max}, static_cast<int32_t>(demandes.size()));
        if (nouveau) demandes.push_back({Cle{z.Coef, z.R2Max}});
        Demande& d = demandes[static_cast<size_t>(it->second)];
        d.porteeX = std::max(d.porteeX, Portee(z.X, taille));
        d.porteeY = std::max(d.porteeY, Portee(z.Y, taille));
        res.TableDeZone[j] = it->second;
    }

    int64_t limiteMax = 0;
    for (const Demande& d : demandes) {
        if (d.Limite() <= std::min(limite, LimiteRang)) limiteMax = std::max(limiteMax, d.Limite());
    }
    PreparerRangs(limiteMax, reserve.RangsCarres);
    const StructureRangs& rangs = reserve.RangsCarres;
    res.Structure = &rangs;

    // Sizes first, in order of first use, while the budget allows.
    std::vector<int32_t> numero(demandes.size(), -1);
    std::vector<const Demande*> sources;
    size_t total = 0;
    for (size_t i = 0; i < demandes.size(); ++i) {
        const int64_t limite = demandes[i].Limite();
        if (limite > limiteMax) continue;
        const size_t octets = rangs.Rang[static_cast<size_t>(limite)] * (sizeof(double) + sizeof(float));
        if (total + octets > budget) continue;
        total += octets;
        TableTermes t;
        t.Limite = limite;
        numero[i] = static_cast<int32_t>(res.Tables.size());
        res.Tables.push_back(std::move(t));
        sources.push_back(&demandes[i]);
    }
    for (int32_t& t : res.TableDeZone) {
        if (t >= 0) t = numero[static_cast<size_t>(t)];
    }

    // Then the values, one table at a time per thread, in the reserve's
    // memory (first touched by the thread that fills it).
    size_t entrees = 0;
    for (const TableTermes& t : res.Tables) entrees += rangs.Rang[static_cast<size_t>(t.Limite)];
    double* haut = reserve.TablesHaut.Preparer(entrees);
    float* bas = reserve.TablesBas.Preparer(entrees);
    for (TableTermes& t : res.Tables) {
        t.Haut = haut, t.Bas = bas;
        haut += rangs.Rang[static_cast<size_t>(t.Limite)];
        bas += rangs.Rang[static_cast<size_t>(t.Limite)];
    }
    std::vector<char> compacte(res.Tables.size(), 1);
    std::atomic<size_t> suivante{0};
    std::mutex verrou;
    std::exception_ptr erreur;
    auto travail = [&] {
        try {
            for (size_t i = suivante.fetch_add(1); i < res.Tables.size(); i = suivante.fetch_add(1)) {
                TableTermes& t = res.Tables[i];
                const Cle& cle = sources[i]->cle;
                const uint32_t n = rangs.Rang[static_cast<size_t>(t.Limite)];
                compacte[i] = RemplirTable(rangs.Carres.data(), n, cle.Coef, cle.R2Max, phasePi, t.Haut, t.Bas);
            }
        } catch (...) {
            std::lock_guard<std::mutex> garde(verrou);
            erreur = std::current_exception();
        }
    };
    if (equipe.Fils() <= 1 || res.Tables.size() <= 1) {
        travail();
    } else {
        equipe.Executer([&](int) { travail(); }, travail, [] {});
    }
    if (erreur) std::rethrow_exception(erreur);
    for (int32_t& t : res.TableDeZone) {
        if (t >= 0 && !compacte[static_cast<size_t>(t)]) t = -1;
    }
    return res;
}

} // namespace zonaplot::moteur
