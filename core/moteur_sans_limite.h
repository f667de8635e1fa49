#pragma once
// The pixel pass of the unlimited emission (every zone covers every pixel).
#include <cstdint>
#include <functional>

#include "calcul.h"
#include "moteur_fils.h"
#include "moteur_reserve.h"

namespace zonaplot::moteur {

void PeindreSansLimite(const PlanCalcul& plan, int32_t taille, ImageHolo& image,
                       const std::function<void()>& ligneTerminee, EquipeFils& equipe, Reserve& reserve);

// Writes the first taille colours of ligne to row y of the image, as far as
// the image reaches.
void EcrireLigne(ImageHolo& image, int32_t y, const Couleur* ligne, int32_t taille);

} // namespace zonaplot::moteur
