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

} // namespace zonaplot::moteur
