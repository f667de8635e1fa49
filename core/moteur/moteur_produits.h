#pragma once
// Terms of the unlimited emission as products. A zone's argument at offset
// (a, b) from its centre is Coef a² + Coef b², exactly, so its cosine is
// cos(Coef a²) cos(Coef b²) - sin(Coef a²) sin(Coef b²): with cos and sin of
// Coef k² tabulated once per depth (as pairs, to about 2^-84), a term costs
// a few products instead of a cosine. With "Inverser couleurs" the argument
// is that plus pi, rounded to 64 bits: a first-order correction by the sine
// accounts for the rounding.
//
// The product is not the cosine that the term-by-term evaluation uses, so
// it is only trusted where it must round the same way: both it and that
// cosine's pair lie within a known distance of the true value; when no
// rounding boundary of the 64-bit mantissa lies within the sum of both
// distances, both round to the same 64 bits. The other terms (a few in a
// thousand) are computed again with that cosine.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "moteur_fils.h"
#include "moteur_reserve.h"
#include "core/zones.h"

namespace zonaplot::moteur {

// cos and sin of Coef k², k = 0..K, as pairs (Cos[k] = CosH[k] + CosL[k]),
// followed by a few zeros that the vectors may read past K.
struct CosSinCarres {
    int64_t K = -1;
    const double* CosH = nullptr;
    const double* CosL = nullptr;
    const double* SinH = nullptr;
    const double* SinL = nullptr;
};

// The phase of "Inverser couleurs": pi rounded to a double.
inline constexpr double PhaseInverse = 0x1.921fb54442d18p+1;

// One table per depth of the zones (in the reserve's memory), and for each
// zone the index of its table, or -1 when the products do not apply (a
// phase other than 0 and PhaseInverse, or offsets whose arguments leave the
// batched cosine's range).
struct TablesCosSin {
    std::vector<CosSinCarres> Tables;
    std::vector<int32_t> TableDeZone;
};

// Only for the zones j with retenues[j] when retenues is given.
TablesCosSin PreparerCosSin(const std::vector<THoloProp>& zones, int32_t taille, double phase, EquipeFils& equipe,
                            Reserve& reserve, const std::vector<char>* retenues = nullptr);

// The terms of zone z (whose depth's table is t) with the phase 0 or
// PhaseInverse, for the offsets a = aMin..aMin+n-1 at distance b (aMin, b
// and aMin+n-1 at most t.K), rounded to 64 bits as haut[i] + bas[i] exactly
// as ArrondirPaires leaves the cosine's pairs, except at the positions it
// lists in difficiles (returning their number), which the caller computes
// with the cosine.
size_t TermesParProduits(const CosSinCarres& t, const THoloProp& z, double phase, int64_t b, int64_t aMin, size_t n,
                         double* haut, double* bas, uint32_t* difficiles);

} // namespace zonaplot::moteur
