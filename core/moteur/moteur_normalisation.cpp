// The normalisation pass only needs the largest weight, not every pixel's.
//
// It first finds, for every pixel, a fixed-point approximation of its
// weight with a cost per row of one step per zone crossing the row plus one
// step per pixel: a zone adds 2^K (1 - d²/R2Max) to the pixels of its chord,
// a polynomial of degree 2 in x, so the row keeps difference arrays of the
// three coefficients and sums them once from left to right. The arithmetic
// is on 64-bit integers modulo 2^64, where every step is exact; only the
// final weight needs to fit, and K leaves room for it.
//
// The one approximation is 2^K / R2Max rounded to an integer, off by at most
// d²/2 units of 2^-K per term. With that bound and the bound on how far the
// extended-precision sums of the term-by-term evaluation stray from the true
// weights, only the pixels within both of the largest approximate weight can
// hold the largest exact one; they alone are summed exactly, in zone order.
#include <algorithm>
#include <bit>
#include <cmath>

#include "core/arithmetique.h"
#include "moteur.h"
#include "moteur_fils.h"
#include "moteur_tables.h"

namespace zonaplot::moteur {

namespace {

// Bound on |extended sum - true weight| for any pixel: each of at most n
// steps rounds a value below n + 2 a few times.
double Ecart(size_t n) {
    const double zones = static_cast<double>(n);
    return 8 * zones * (zones + 2) * 0x1p-53;
}

// Small: a list may hold millions of zones.
struct ZoneFixe {
    uint64_t Facteur;             // 2^K / R2Max rounded to nearest
    const int32_t* DemiCordes;    // DemiCordes[|y - Y| - Premiere]: the chord's half-length on row y
    int32_t X, Y;
    int32_t Premiere;             // smallest |y - Y| held in DemiCordes
    int32_t Rayon;                // largest |y - Y| of the disc within the plate's rows
};

// Rows are handed out by blocks of this many.
constexpr int32_t LignesParBloc = 16;

struct Normalisation {
    std::vector<ZoneFixe> zones;
    // How many zones reach each block of rows.
    std::vector<size_t> Comptes;
    // The zones that reach block b of rows, for the blocks Premier..Fin-1
    // listed last: ParBloc[DebutBloc[b - Premier]..DebutBloc[b - Premier + 1]).
    // Lists for the whole plate would grow with its side times the number
    // of zones (gigabytes for a large plate of wide discs): they are made
    // for a group of blocks at a time, within a bound.
    int32_t Premier = 0, Fin = 0;
    std::vector<size_t> DebutBloc;
    std::vector<uint32_t> ParBloc;
    int K = 0;
    uint64_t Un = 0;         // 2^K
    long double Erreur = 0;  // bound on |fixed weight - 2^K * true weight|, in units
    CordesPartagees DemiCordes;
};

// Farthest squared distance from a centre to a pixel of the image.
int64_t PorteeCarree(int64_t cx, int64_t cy, int32_t taille) {
    const int64_t a = std::max(std::abs(cx), std::abs(taille - 1 - cx));
    const int64_t b = std::max(std::abs(cy), std::abs(taille - 1 - cy));
    return a * a + b * b;
}

// Rows haut..bas of the image that zone z's disc reaches (haut > bas: none).
void LignesAtteintes(const ZoneFixe& z, int32_t taille, int64_t& haut, int64_t& bas) {
    haut = std::max<int64_t>(0, int64_t{z.Y} - z.Rayon);
    bas = std::min<int64_t>(taille - 1, int64_t{z.Y} + z.Rayon);
}

Normalisation Preparer(const std::vector<THoloProp>& zones, int32_t taille) {
    Normalisation n;
    // Every term is at most 2^K, so the weights stay below zones * 2^K < 2^61.
    n.K = 61 - static_cast<int>(std::bit_width(zones.size() + 1));
    n.Un = uint64_t{1} << n.K;
    // A disc's rows beyond the plate are never looked at: the half-lengths
    // run from the nearest row of the plate to the farthest one the disc
    // reaches (a disc may be far wider, its centre far away).
    const auto premiere = [taille](const THoloProp& z) {
        return std::max<int64_t>({0, -int64_t{z.Y}, int64_t{z.Y} - (taille - 1)});
    };
    const auto rayon = [taille](const THoloProp& z) { return std::min(RacineStricte(z.R2Max), Portee(z.Y, taille)); };
    const auto atteint = [&](const THoloProp& z) { return z.R2Max > 0 && premiere(z) <= rayon(z); };
    size_t couvrantes = 0;
    for (const THoloProp& z : zones) {
        if (!atteint(z)) continue;
        ++couvrantes;
        n.DemiCordes.Demander(z.R2Max, premiere(z), rayon(z));
    }
    n.DemiCordes.Construire();
    n.zones.reserve(couvrantes);
    for (const THoloProp& z : zones) {
        if (!atteint(z)) continue;  // no row of the plate: no term anywhere
        const uint64_t r2 = static_cast<uint64_t>(z.R2Max);
        const int64_t debut = premiere(z);
        const ZoneFixe f{(n.Un + r2 / 2) / r2, n.DemiCordes.Ligne(z.R2Max, debut), z.X, z.Y,
                         static_cast<int32_t>(debut), static_cast<int32_t>(rayon(z))};
        // |Facteur - 2^K / R2Max| <= 1/2, times d² < R2Max (and within reach).
        const int64_t d2 = std::min<int64_t>(z.R2Max - 1, PorteeCarree(z.X, z.Y, taille));
        n.Erreur += static_cast<long double>(d2 / 2 + 1);
        n.zones.push_back(f);
    }
    // Each row only looks at the zones of its block: the discs are small
    // beside the image. The lists are counted here, filled by Lister.
    const auto blocs = static_cast<size_t>((taille + LignesParBloc - 1) / LignesParBloc);
    n.Comptes.assign(blocs, 0);
    for (const ZoneFixe& z : n.zones) {
        int64_t haut, bas;
        LignesAtteintes(z, taille, haut, bas);
        for (int64_t b = haut / LignesParBloc; haut <= bas && b <= bas / LignesParBloc; ++b) {
            ++n.Comptes[static_cast<size_t>(b)];
        }
    }
    return n;
}

// The first block after `premier` that does not fit with it in lists of at
// most `listesMax` entries (one block at least).
int32_t FinDuGroupe(const Normalisation& n, int32_t premier, size_t listesMax) {
    const auto blocs = static_cast<int32_t>(n.Comptes.size());
    size_t entrees = n.Comptes[static_cast<size_t>(premier)];
    int32_t fin = premier + 1;
    while (fin < blocs && entrees + n.Comptes[static_cast<size_t>(fin)] <= listesMax) {
        entrees += n.Comptes[static_cast<size_t>(fin)];
        ++fin;
    }
    return fin;
}

// Fills the lists of the blocks premier..fin-1, in zone order.
void Lister(Normalisation& n, int32_t taille, int32_t premier, int32_t fin) {
    if (n.Premier == premier && n.Fin == fin) return;
    const auto blocs = static_cast<size_t>(fin - premier);
    n.DebutBloc.assign(blocs + 1, 0);
    for (size_t b = 0; b < blocs; ++b) {
        n.DebutBloc[b + 1] = n.DebutBloc[b] + n.Comptes[static_cast<size_t>(premier) + b];
    }
    n.ParBloc.resize(n.DebutBloc[blocs]);
    std::vector<size_t> suivant(n.DebutBloc.begin(), n.DebutBloc.end() - 1);
    for (size_t i = 0; i < n.zones.size(); ++i) {
        int64_t haut, bas;
        LignesAtteintes(n.zones[i], taille, haut, bas);
        if (haut > bas) continue;
        const int64_t debut = std::max<int64_t>(haut / LignesParBloc, premier);
        const int64_t dernier = std::min<int64_t>(bas / LignesParBloc, fin - 1);
        for (int64_t b = debut; b <= dernier; ++b) n.ParBloc[suivant[static_cast<size_t>(b - premier)]++] = static_cast<uint32_t>(i);
    }
    n.Premier = premier;
    n.Fin = fin;
}

struct TamponLigne {
    explicit TamponLigne(int32_t taille)
        : d(3 * (static_cast<size_t>(taille) + 1), 0), marques(static_cast<size_t>(taille) / 64 + 1, 0),
          w(static_cast<size_t>(taille)) {}
    uint64_t* D(int i) { return d.data() + static_cast<size_t>(i) * (w.size() + 1); }
    // Difference arrays of the three coefficients (modulo 2^64) and the
    // positions where they change, as bits. All zero between rows.
    std::vector<uint64_t> d;
    std::vector<uint64_t> marques;
    std::vector<int64_t> w;
};

// Largest fixed-point weight of the pixels x0..x1 of a piece of row where
// the same zones cover every pixel. There the weight is a0 + a1 x + a2 x²
// (modulo 2^64, where the weights fit), with a2 = -F, F the sum of the
// zones' Facteur: a parabola open downwards. Its steps P(x + 1) - P(x) =
// a1 + a2 (2x + 1) fit too, and fall by 2F from one to the next: the
// largest weight is at the first pixel whose step is not positive.
int64_t PlusGrandDuMorceau(uint64_t a0, uint64_t a1, uint64_t a2, int64_t x0, int64_t x1) {
    const auto poids = [&](int64_t x) {
        const uint64_t ux = static_cast<uint64_t>(x);
        return static_cast<int64_t>(a0 + ux * (a1 + ux * a2));
    };
    const auto f = static_cast<int64_t>(uint64_t{0} - a2);
    if (f == 0 || x0 == x1) return poids(x0);  // without a zone, 0 throughout
    const auto pas = static_cast<int64_t>(a1 + a2 * (2 * static_cast<uint64_t>(x0) + 1));
    if (pas <= 0) return poids(x0);
    // Most pieces rise or fall throughout: only a piece holding the top
    // needs the division.
    const auto dernierPas = static_cast<int64_t>(a1 + a2 * (2 * static_cast<uint64_t>(x1) - 1));
    if (dernierPas > 0) return poids(x1);
    return poids(x0 + (pas + 2 * f - 1) / (2 * f));
}

// Fixed-point weights of row y into w (when not null), else only their
// largest, or Vide where no zone covers a pixel of the row. The row's
// buffers are left zero.
constexpr int64_t Vide = INT64_MIN;
int64_t LigneFixe(const Normalisation& n, int32_t taille, int64_t y, TamponLigne& t, int64_t* w) {
    uint64_t* const d0 = t.D(0);
    uint64_t* const d1 = t.D(1);
    uint64_t* const d2 = t.D(2);
    bool couvert = false;
    const auto bloc = static_cast<size_t>(y / LignesParBloc - n.Premier);  // listed (see Lister)
    for (size_t k = n.DebutBloc[bloc]; k < n.DebutBloc[bloc + 1]; ++k) {
        const ZoneFixe& z = n.zones[n.ParBloc[k]];
        const int64_t dy = y - z.Y;
        const int64_t b2 = dy * dy;
        if (dy < -z.Rayon || dy > z.Rayon) continue;
        const int64_t longueur = int64_t{z.DemiCordes[std::abs(dy) - z.Premiere]} + 1;
        const int64_t debut = std::max<int64_t>(0, z.X - longueur + 1);
        const int64_t fin = std::min<int64_t>(taille - 1, z.X + longueur - 1);
        if (debut > fin) continue;
        couvert = true;
        // 2^K - f ((x - X)² + b²) = (2^K - f (X² + b²)) + 2 f X x - f x²
        const uint64_t f = z.Facteur;
        const uint64_t X = static_cast<uint64_t>(z.X);
        const uint64_t c0 = n.Un - f * (X * X + static_cast<uint64_t>(b2));
        const uint64_t c1 = 2 * f * X;
        const uint64_t c2 = uint64_t{0} - f;
        d0[debut] += c0, d1[debut] += c1, d2[debut] += c2;
        d0[fin + 1] -= c0, d1[fin + 1] -= c1, d2[fin + 1] -= c2;
        t.marques[static_cast<size_t>(debut) / 64] |= uint64_t{1} << (debut % 64);
        t.marques[static_cast<size_t>(fin + 1) / 64] |= uint64_t{1} << ((fin + 1) % 64);
    }
    if (!couvert) return Vide;
    uint64_t a0 = 0, a1 = 0, a2 = 0;
    int64_t plus = Vide;
    // From one marked position to the next, the same zones cover the row.
    int64_t debut = 0;
    const auto morceau = [&](int64_t fin) {
        if (fin < debut) return;
        if (w) {
            for (int64_t x = debut; x <= fin; ++x) {
                const uint64_t ux = static_cast<uint64_t>(x);
                w[x] = static_cast<int64_t>(a0 + ux * (a1 + ux * a2));
            }
        }
        plus = std::max(plus, PlusGrandDuMorceau(a0, a1, a2, debut, fin));
    };
    for (size_t mot = 0; mot < t.marques.size(); ++mot) {
        for (uint64_t bits = t.marques[mot]; bits != 0; bits &= bits - 1) {
            const auto x = static_cast<int64_t>(mot * 64 + static_cast<size_t>(std::countr_zero(bits)));
            morceau(x - 1);
            const auto ux = static_cast<size_t>(x);
            a0 += d0[ux], a1 += d1[ux], a2 += d2[ux];
            d0[ux] = d1[ux] = d2[ux] = 0;
            debut = x;
        }
        t.marques[mot] = 0;
    }
    morceau(taille - 1);
    return plus;
}

double PoidsExact(const std::vector<THoloProp>& zones, int64_t x, int64_t y) {
    double w = 0;
    for (const THoloProp& z : zones) {
        const int64_t dx = z.X - x, dy = z.Y - y;
        const int64_t d2 = dx * dx + dy * dy;
        if (d2 < z.R2Max) w = static_cast<double>((static_cast<Etendu>(w) + 1) - static_cast<Etendu>(d2) / z.R2Max);
    }
    return w;
}

} // namespace

bool NormalisationLegere(const std::vector<THoloProp>& zones, int32_t taille) {
    // Each chord of a zone on a row costs some 15 ns: below a few thousand,
    // waking a worker (tens of microseconds here) does not pay.
    size_t cordes = 0;
    for (const THoloProp& z : zones) {
        if (z.R2Max > 0) cordes += static_cast<size_t>(std::min<int64_t>(2 * RacineStricte(z.R2Max) + 1, taille));
    }
    return cordes < 20000;
}

namespace {

// The largest weight over rows y0..y1-1 (within 0..taille-1).
double NormaliserEntre(const std::vector<THoloProp>& zones, int32_t taille, int32_t y0, int32_t y1,
                       const std::function<void()>& ligneTerminee, EquipeFils& equipe, bool seul,
                       size_t listesMax) {
    const int fils = equipe.Fils();
    if (taille <= 0 || y0 >= y1) return 0;
    Normalisation n = Preparer(zones, taille);
    std::vector<TamponLigne> tampons(static_cast<size_t>(fils), TamponLigne(taille));
    // maxLigne[y - y0] for row y.
    std::vector<int64_t> maxLigne(static_cast<size_t>(y1 - y0), Vide);
    // A row takes a few microseconds: the workers take them by blocks, so
    // that handing them over costs little; the rows of a block are reported
    // once it is done. The blocks are the plate's (LigneFixe looks a
    // row's zones up by them), cut to y0..y1.
    constexpr int32_t bloc = LignesParBloc;
    const int32_t premierBloc = y0 / bloc;
    const int32_t blocs = (y1 - 1) / bloc - premierBloc + 1;
    const int cases = seul || NormalisationLegere(zones, taille) ? 0 : CasesPourFils(fils);
    const auto debut = [&](int32_t b) { return std::max(y0, b * bloc); };
    const auto fin = [&](int32_t b) { return std::min(y1, (b + 1) * bloc); };
    const int32_t finBlocs = premierBloc + blocs;
    // The zones' lists are built for a group of blocks at a time, so that
    // they stay bounded on the largest plates.
    for (int32_t premier = premierBloc; premier < finBlocs;) {
        const int32_t dernier = std::min(FinDuGroupe(n, premier, listesMax), finBlocs);
        Lister(n, taille, premier, dernier);
        LignesEnOrdre(
            dernier - premier, equipe, cases,
            [&](int32_t i, int, int f) {
                const int32_t b = premier + i;
                TamponLigne& t = tampons[static_cast<size_t>(f)];
                for (int32_t y = debut(b); y < fin(b); ++y) {
                    maxLigne[static_cast<size_t>(y - y0)] = LigneFixe(n, taille, y, t, nullptr);
                }
            },
            [] {},
            [&](int32_t i, int) {
                const int32_t b = premier + i;
                for (int32_t y = debut(b); y < fin(b); ++y) ligneTerminee();
            });
        premier = dernier;
    }
    const int64_t approche = *std::max_element(maxLigne.begin(), maxLigne.end());
    // No pixel covered: every weight is exactly 0.
    if (approche == Vide) return 0;
    // The pixel of the largest exact weight is within this of the largest
    // fixed-point weight.
    const long double marge = 2.0L * n.Erreur + 2.0L * Ecart(zones.size()) * n.Un + 2;
    const int64_t seuil = static_cast<int64_t>(std::max<long double>(approche - marge, -0x1p62L));
    double norme = 0;
    TamponLigne& t = tampons[0];
    for (int32_t y = y0; y < y1; ++y) {
        if (maxLigne[static_cast<size_t>(y - y0)] < seuil) continue;
        const int32_t b = y / bloc;
        // The rows go down: a group from this row's block serves the next.
        if (b < n.Premier || b >= n.Fin) Lister(n, taille, b, std::min(FinDuGroupe(n, b, listesMax), finBlocs));
        LigneFixe(n, taille, y, t, t.w.data());
        for (int32_t x = 0; x < taille; ++x) {
            if (t.w[static_cast<size_t>(x)] >= seuil) norme = std::max(norme, PoidsExact(zones, x, y));
        }
    }
    return norme;
}

} // namespace

double Normaliser(const std::vector<THoloProp>& zones, int32_t taille,
                  const std::function<void()>& ligneTerminee, EquipeFils& equipe, bool seul, size_t listesMax) {
    return NormaliserEntre(zones, taille, 0, taille, ligneTerminee, equipe, seul, listesMax);
}

double NormaliserLignes(const std::vector<THoloProp>& zones, int32_t taille, int32_t y0, int32_t y1,
                        const std::function<void()>& ligneTerminee, EquipeFils& equipe) {
    y0 = std::clamp(y0, 0, std::max(taille, 0));
    y1 = std::clamp(y1, y0, std::max(taille, 0));
    return NormaliserEntre(zones, taille, y0, y1, ligneTerminee, equipe, false, ListesNormalisationMax);
}

} // namespace zonaplot::moteur
