#pragma once
// What a pixel of the hologram image stands for: black or white in a
// black-and-white image, its level 0..255 on the two-colour ramp of a
// 256-level one. The image holds colours only; the level is read back from
// the ramps the image was computed with.
#include <optional>
#include <string>

#include "core/couleurs.h"

namespace zonaplot::ui {

// The level whose colour on the ramps is `couleur`; none when the ramps do
// not tell levels apart (the same colour at both ends) or when no level
// gives that colour.
std::optional<int> NiveauDeCouleur(Couleur couleur, const EtatCouleurs& couleurs);

// "noir", "blanc", or the level as a number; empty when it cannot be told.
std::string TexteNiveau(Couleur couleur, const EtatCouleurs& couleurs);

} // namespace zonaplot::ui
