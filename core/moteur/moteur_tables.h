#pragma once
// Tabulated terms of the limited emission. A zone's term at a pixel depends
// only on the integer d² and on the zone's (Coef, R2Max), and zones at the
// same depth share that pair; the term is therefore computed once per pair
// and per value of d² that occurs, in extended precision exactly as the
// term-by-term evaluation forms it.
//
// Only sums of two squares occur as d², about a quarter of the integers
// below R2Max at the usual sizes: a table holds one value per such sum, found
// through the rank of d² among them (shared by every table).
//
// A value is kept as a double and a float, which hold the 64-bit mantissa
// exactly: the additions then run on vectors of doubles, and the tables take
// 12 bytes an entry.
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "core/arithmetique.h"
#include "moteur_fils.h"
#include "moteur_reserve.h"
#include "core/zones.h"

namespace zonaplot::moteur {

// The split: the value rounded to a double, and the rest of its 64-bit
// mantissa after the first 53 bits, at most 11 bits, which a float keeps
// exactly unless the value is below about 2^-86 (then Compacter refuses it).
inline bool Compacter(Etendu v, double& haut, float& bas) {
    haut = static_cast<double>(v);
    const Etendu reste = v - haut;
    bas = static_cast<float>(reste);
    return static_cast<Etendu>(bas) == reste;
}

// The terms of one (Coef, R2Max) pair, for the sums of two squares below
// Limite (R2Max, or less where the image cannot reach farther): term of
// rank r = Haut[r] + Bas[r]. The values live in the reserve.
struct TableTermes {
    int64_t Limite = 0;
    double* Haut = nullptr;
    float* Bas = nullptr;
};

// The tables of the pixel pass, and for each zone the index of its table,
// or -1 where the zone covers no pixel, where its table would exceed the
// memory budget or where one of its terms does not fit the compact split
// (the pass then evaluates that zone term by term).
//
// In the ranks (Structure): Rang[d2] counts the sums of two squares below
// d2, Carres lists them by rank, and Rang[b² + a²] for a = -A..A (A the
// largest with b² + A² below the largest limit) is at
// RangLigne[DebutLigne[b] + a]: the pixels of a chord at distance b from
// the centre read them one after the other, where Rang itself would be
// read with growing strides.
struct TablesZones {
    const StructureRangs* Structure = nullptr;
    std::vector<TableTermes> Tables;
    std::vector<int32_t> TableDeZone;
};

// Largest total size of the tables, in bytes, and largest d² tabulated.
inline constexpr size_t BudgetTables = size_t{192} << 20;
inline constexpr int64_t LimiteRang = int64_t{1} << 23;
// Largest d² worth a table in the pixel pass: beyond it (a table of some
// 350 KB, more than a core's share of the caches) computing a zone's rows
// costs less than reading them from its table.
inline constexpr int64_t LimiteRentable = int64_t{1} << 17;

// Tables for the pairs whose limit is at most `limite`, within `budget`.
TablesZones ConstruireTables(const std::vector<THoloProp>& zones, int32_t taille, double phasePi,
                             EquipeFils& equipe, Reserve& reserve, size_t budget = BudgetTables,
                             int64_t limite = LimiteRang);

// The ranks for a limit, kept when they already are for that limit.
void PreparerRangs(int64_t limite, StructureRangs& rangs);

// The cosine arguments x[i] = d2[i] * coef + phasePi, formed as the
// term-by-term evaluation forms them, as pairs (xh = x rounded to a double,
// xl the rest), for d2[i] below 2^31. Without the phase the product is
// exact and is formed in vectors.
void Arguments(const uint32_t* d2, size_t n, float coef, double phasePi, double* xh, double* xl);

// The terms c[i] * (1 - d2[i] / r2Max) for cosines c[i] = ch[i] + cl[i]
// already rounded to 64 bits, as the term-by-term evaluation forms them,
// kept as haut[i] + bas[i]; false when one of them does not fit the
// compact split (its value is then not to be used). The vectors need d2 and
// r2Max below 2^31; a larger r2Max has its terms formed one by one.
bool Ponderer(const uint32_t* d2, const double* ch, const double* cl, size_t n, int64_t r2Max, double* haut,
              float* bas);

// One term, exactly as the term-by-term evaluation forms it.
Etendu TermeDirect(int64_t d2, float coef, int64_t r2Max, double phasePi);

// Largest a >= 0 with a² < limite (limite > 0).
int64_t RacineStricte(int64_t limite);

// Appends to sortie the half-length of the chord of a disc (d² < r2Max) at
// each distance b = premiere..rayon from its centre's row: the largest a
// with a² + b² < r2Max (rayon at most RacineStricte(r2Max)). With r2Max at
// most 2^62 (see zones.h) every half-length fits 32 bits.
void AjouterDemiCordes(int64_t r2Max, int64_t premiere, int64_t rayon, std::vector<int32_t>& sortie);

// Those half-lengths once per squared radius, which the zones of a depth
// share: a list of millions of points has a few hundred depths. Demander
// for every zone the distances premiere..rayon it needs, then Construire,
// then Ligne gives the half-length at b = premiere (valid up to the
// largest rayon asked for that r2Max and premiere): a disc whose centre
// lies far from the plate only needs the distances of the plate's rows.
// The zones of a depth whose centres lie within the plate's rows (premiere
// 0, nearly all of them) share their half-lengths.
class CordesPartagees {
public:
    void Demander(int64_t r2Max, int64_t rayon) { Demander(r2Max, 0, rayon); }
    void Demander(int64_t r2Max, int64_t premiere, int64_t rayon);
    void Construire();
    const int32_t* Ligne(int64_t r2Max, int64_t premiere = 0);

private:
    struct Cle {
        int64_t r2Max, premiere;
        bool operator==(const Cle&) const = default;
    };
    struct Hachage {
        size_t operator()(const Cle& c) const {
            return std::hash<int64_t>()(c.r2Max) ^ (std::hash<int64_t>()(c.premiere) * 0x9e3779b97f4a7c15ull);
        }
    };
    struct Disque {
        int64_t Rayon = -1;
        size_t Debut = 0;
    };
    std::unordered_map<Cle, Disque, Hachage> disques_;
    std::vector<int32_t> valeurs_;
    // The last disc asked for: neighbours in a list often share it.
    Cle dernier_{-1, -1};
    const int32_t* ligne_ = nullptr;
};

// Zones grouped by depth (their Coef), each depth with the largest offset
// any of its zones asks for: Ajouter returns the depth's index in Coefs and
// Portees.
class Profondeurs {
public:
    int32_t Ajouter(float coef, int64_t portee);
    std::vector<float> Coefs;
    std::vector<int64_t> Portees;

private:
    std::map<float, int32_t> index_;
};

// Farthest offset from a centre to a pixel of 0..taille-1 along one axis.
int64_t Portee(int64_t centre, int32_t taille);

} // namespace zonaplot::moteur
