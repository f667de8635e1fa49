#pragma once
// The fast passes of the hologram computation. They give, bit for bit, the
// image of the term-by-term evaluation.
//
// Usually the pixels' sums are formed in double arithmetic with a proven
// bound, and only the pixels whose colour that bound leaves in doubt are
// summed exactly (moteur_approche.h). Where that does not apply, the exact
// passes run: every pixel receives the same terms, formed the same way,
// added in zone index order with the same roundings (each addition in
// extended precision, its result stored as a double); a limited zone only
// visits its disc, its terms come from tables shared by the zones of the
// same depth, an unlimited zone evaluates each term once per offset (|dx|,
// |dy|) from its centre. Either way the rows are spread over the cores.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/calcul.h"
#include "moteur_fils.h"
#include "moteur_reserve.h"

namespace zonaplot::moteur {

// Entries of the normalisation's lists of zones per block of rows held at
// once (4 bytes each): beyond, the plate's rows are gone over by groups.
inline constexpr size_t ListesNormalisationMax = size_t{16} << 20;

// Largest normalisation weight over the taille x taille grid; `seul`: on
// the calling thread alone.
double Normaliser(const std::vector<THoloProp>& zones, int32_t taille,
                  const std::function<void()>& ligneTerminee, EquipeFils& equipe, bool seul = false,
                  size_t listesMax = ListesNormalisationMax);

// The largest weight of the pixels of rows y0..y1-1 alone, the same way:
// the largest over a plate's parts is the plate's (a maximum of maxima), so
// parts computed apart, on other machines too, agree with the whole.
double NormaliserLignes(const std::vector<THoloProp>& zones, int32_t taille, int32_t y0, int32_t y1,
                        const std::function<void()>& ligneTerminee, EquipeFils& equipe);

// Whether the normalisation is too small to pay for waking the workers.
bool NormalisationLegere(const std::vector<THoloProp>& zones, int32_t taille);

class PeintreApproche;

// The two passes of one computation over the plan's zones: first the
// normalisation (when the computation has one), then the image, with the
// Norme and Facteur the plan has by then. The pixel pass from approximate
// sums (moteur_approche.h) is tried first, the exact passes otherwise; while
// a small normalisation runs on the calling thread, the workers already
// compute the first sums of the image.
class Passes {
public:
    Passes(const PlanCalcul& plan, int32_t taille, EquipeFils& equipe, Reserve& reserve);
    ~Passes();
    double Normaliser(const std::function<void()>& ligneTerminee);
    // Writes the taille x taille image, with the reserve's memory.
    void Peindre(SortieImage& image, const std::function<void()>& ligneTerminee);

private:
    const PlanCalcul& plan_;
    int32_t taille_;
    EquipeFils& equipe_;
    Reserve& reserve_;
    std::unique_ptr<PeintreApproche> approche_;
};

} // namespace zonaplot::moteur
