#pragma once
// Tabulated terms of the limited emission. A zone's term at a pixel depends
// only on the integer d² and on the zone's (Coef, R2Max), and zones at the
// same depth share that pair; the term is therefore computed once per pair
// and per distinct offset (|dx|, |dy|), in extended precision exactly as the
// term-by-term evaluation forms it, and stored as a long double.
//
// A table covers a quarter of the disc, clipped to the offsets that the image
// can reach: row b (= |dy|) holds the values for a (= |dx|) = 0..Longueur(b)-1.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "arithmetique.h"
#include "zones.h"

namespace zonaplot::moteur {

struct QuartDeDisque {
    std::vector<uint32_t> Debut;  // start of row b in Valeurs; one more entry at the end
    std::vector<Etendu> Valeurs;

    int32_t Lignes() const { return static_cast<int32_t>(Debut.size()) - 1; }
    int32_t Longueur(int32_t b) const { return static_cast<int32_t>(Debut[b + 1] - Debut[b]); }
    const Etendu* Ligne(int32_t b) const { return Valeurs.data() + Debut[b]; }
};

// What a table holds.
enum class Contenu {
    Poids,  // d² / R2Max (normalisation pass)
    Terme,  // cos(d² Coef + PhasePi) * (1 - d² / R2Max) (pixel pass)
};

// The tables of one pass: one per distinct pair (or per distinct R2Max for
// the weights), and for each zone the index of its table, or -1 where the
// zone covers no pixel of the image or where its table would exceed the
// memory budget (the pass then evaluates that zone term by term).
struct TablesZones {
    std::vector<QuartDeDisque> Tables;
    std::vector<int32_t> TableDeZone;
};

// Largest total size of the tables of one pass, in bytes.
inline constexpr size_t BudgetTables = size_t{160} << 20;

TablesZones ConstruireTables(const std::vector<THoloProp>& zones, int32_t taille, Contenu contenu,
                             double phasePi, int fils, size_t budget = BudgetTables);

// The term of one zone at squared distance d2 (inside its disc), and its
// weight in the normalisation, exactly as the term-by-term evaluation forms them.
inline Etendu PoidsDirect(int64_t d2, int32_t r2Max) {
    return static_cast<Etendu>(d2) / r2Max;
}
Etendu TermeDirect(int64_t d2, float coef, int32_t r2Max, double phasePi);

} // namespace zonaplot::moteur
