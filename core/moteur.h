#pragma once
// The fast passes of the hologram computation. They give, bit for bit, the
// image of the term-by-term evaluation: every pixel receives the same terms,
// formed the same way, added in zone index order with the same roundings
// (each addition in extended precision, its result stored as a double).
// What changes is which work is done: a limited zone only visits its disc,
// its terms come from tables shared by the zones of the same depth, an
// unlimited zone evaluates each term once per offset (|dx|, |dy|) from its
// centre, and the rows are spread over the cores.
#include <cstdint>
#include <functional>
#include <vector>

#include "calcul.h"
#include "moteur_fils.h"
#include "moteur_reserve.h"

namespace zonaplot::moteur {

// Largest normalisation weight over the taille x taille grid.
double Normaliser(const std::vector<THoloProp>& zones, int32_t taille,
                  const std::function<void()>& ligneTerminee, EquipeFils& equipe);

// Writes the taille x taille image, with the reserve's memory.
void Peindre(const PlanCalcul& plan, int32_t taille, ImageHolo& image,
             const std::function<void()>& ligneTerminee, EquipeFils& equipe, Reserve& reserve);

} // namespace zonaplot::moteur
