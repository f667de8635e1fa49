/*
 * Builds the tabulated terms or weights of one pass in three steps. First, zones are grouped by
 * key, and each group's reach along x and y is widened to cover all its zones. Next, a
 * quarter-disc table is laid out for each group in order of first use while the byte budget
 * allows, and each zone's group index becomes a table number. Last, threads fill the tables, each
 * taking the next unfilled one from a shared atomic counter.
 */
#include "moteur_tables.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <thread>
#include <tuple>

#include "cosinus.h"

namespace zonaplot::moteur {

// d2 is converted to extended precision before it meets coef and r2Max, so neither the product nor
// the ratio is formed in float or integer arithmetic.
Etendu TermeDirect(int64_t d2, float coef, int32_t r2Max, double phasePi) {
    const Etendu cosinus = CosEtendu(static_cast<Etendu>(d2) * coef + static_cast<Etendu>(phasePi));
    return cosinus * (1 - static_cast<Etendu>(d2) / static_cast<Etendu>(r2Max));
}

namespace {

// Largest a >= 0 with a² < limite (limite > 0).
int64_t RacineStricte(int64_t limite) {
    // The double square root can be off by one either way for large limits, so a is corrected
    // down, then up. With limite 9 the root 3 fails 9 < 9 and drops to 2; with limite 10 it stays
    // 3.
    int64_t a = static_cast<int64_t>(std::sqrt(static_cast<double>(limite)));
    while (a > 0 && a * a >= limite) --a;
    while ((a + 1) * (a + 1) < limite) ++a;
    return a;
}

// Farthest offset from a centre to a pixel of 0..taille-1 along one axis.
int64_t Portee(int64_t centre, int32_t taille) {
    // With centre 2 and taille 10 this gives max(2, 7) = 7. A centre outside the image, say -3,
    // gives max(3, 12) = 12.
    return std::max(std::abs(centre), std::abs(static_cast<int64_t>(taille) - 1 - centre));
}

// Groups the zones that can share a table. The defaulted comparison orders keys for the map, Coef
// first.
struct Cle {
    float Coef;
    int32_t R2Max;
    auto operator<=>(const Cle&) const = default;
};

struct Demande {
    Cle cle;
    int64_t porteeX = 0, porteeY = 0;  // offsets the image can reach
};

void Remplir(QuartDeDisque& t, const Cle& cle, Contenu contenu, double phasePi) {
    const int32_t lignes = t.Lignes();
    for (int32_t b = 0; b < lignes; ++b) {
        Etendu* ligne = t.Valeurs.data() + t.Debut[b];
        const int32_t longueur = t.Longueur(b);
        for (int32_t a = 0; a < longueur; ++a) {
            // The value at (a, b) is the one at (b, a): copy it when row a,
            // already filled, reaches column b.
            if (a < b && b < t.Longueur(a)) {
                ligne[a] = t.Valeurs[t.Debut[a] + static_cast<uint32_t>(b)];
                continue;
            }
            const int64_t d2 = int64_t{a} * a + int64_t{b} * b;
            // Every other value is computed directly from d2 = a² + b².
            ligne[a] = contenu == Contenu::Poids ? PoidsDirect(d2, cle.R2Max)
                                                 : TermeDirect(d2, cle.Coef, cle.R2Max, phasePi);
        }
    }
}

} // namespace

TablesZones ConstruireTables(const std::vector<THoloProp>& zones, int32_t taille, Contenu contenu,
                             double phasePi, int fils, size_t budget) {
    TablesZones res;
    res.TableDeZone.assign(zones.size(), -1);
    std::map<Cle, int32_t> index;
    std::vector<Demande> demandes;
    for (size_t j = 0; j < zones.size(); ++j) {
        const THoloProp& z = zones[j];
        // These zones keep index -1.
        if (z.R2Max <= 0 || taille <= 0) continue;
        // For weights, Coef is set to 0, so zones with the same R2Max share one table whatever
        // their Coef.
        const Cle cle{contenu == Contenu::Poids ? 0.0f : z.Coef, z.R2Max};
        auto [it, nouveau] = index.try_emplace(cle, static_cast<int32_t>(demandes.size()));
        if (nouveau) demandes.push_back({cle});
        Demande& d = demandes[static_cast<size_t>(it->second)];
        d.porteeX = std::max(d.porteeX, Portee(z.X, taille));
        d.porteeY = std::max(d.porteeY, Portee(z.Y, taille));
        res.TableDeZone[j] = it->second;
    }

    // Shapes first, in order of first use, while the budget allows.
    std::vector<int32_t> numero(demandes.size(), -1);
    size_t total = 0;
    for (size_t i = 0; i < demandes.size(); ++i) {
        const Demande& d = demandes[i];
        const int64_t rayon = RacineStricte(d.cle.R2Max);  // largest b with b² < R2Max
        // With R2Max 10, rayon is 3, so rows 0..3 exist unless porteeY cuts them.
        const int64_t lignes = std::min(rayon, d.porteeY) + 1;
        int64_t valeurs = 0;
        for (int64_t b = 0; b < lignes; ++b) {
            // With R2Max 10 and ample reach, rows 0..3 have lengths 4, 3, 3 and 1, which makes 11
            // values.
            valeurs += std::min(RacineStricte(d.cle.R2Max - b * b), d.porteeX) + 1;
        }
        const size_t octets = static_cast<size_t>(valeurs) * sizeof(Etendu);
        // Debut holds uint32 offsets, hence the first limit. A group that does not fit is skipped
        // but the loop goes on, so a smaller later group may still be taken.
        if (valeurs > UINT32_MAX || total + octets > budget) continue;
        total += octets;
        QuartDeDisque t;
        t.Debut.resize(static_cast<size_t>(lignes) + 1);
        uint32_t debut = 0;
        for (int64_t b = 0; b < lignes; ++b) {
            t.Debut[static_cast<size_t>(b)] = debut;
            debut += static_cast<uint32_t>(std::min(RacineStricte(d.cle.R2Max - b * b), d.porteeX) + 1);
        }
        t.Debut[static_cast<size_t>(lignes)] = debut;
        t.Valeurs.resize(debut);
        numero[i] = static_cast<int32_t>(res.Tables.size());
        res.Tables.push_back(std::move(t));
    }
    // Until now these were group indices. A group that was skipped leaves its zones at -1.
    for (int32_t& t : res.TableDeZone) {
        if (t >= 0) t = numero[static_cast<size_t>(t)];
    }

    // Then the values, one table at a time per thread.
    std::vector<const Cle*> cles(res.Tables.size());
    for (size_t i = 0; i < demandes.size(); ++i) {
        // These pointers stay valid because demandes no longer grows.
        if (numero[i] >= 0) cles[static_cast<size_t>(numero[i])] = &demandes[i].cle;
    }
    std::atomic<size_t> suivante{0};
    auto travail = [&] {
        for (size_t i = suivante.fetch_add(1); i < res.Tables.size(); i = suivante.fetch_add(1)) {
            Remplir(res.Tables[i], *cles[i], contenu, phasePi);
        }
    };
    // Runs n - 1 extra threads plus the caller. With no tables, or fils below 2, only the caller
    // runs. All threads are joined before returning, since travail refers to locals.
    const int n = std::min<int>(fils, static_cast<int>(res.Tables.size()));
    std::vector<std::thread> equipe;
    for (int f = 1; f < n; ++f) equipe.emplace_back(travail);
    travail();
    for (std::thread& t : equipe) t.join();
    return res;
}

} // namespace zonaplot::moteur
