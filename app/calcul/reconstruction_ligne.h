#pragma once
// zonaplot-calcul --reconstruction D: the hologram computed whole in memory,
// then the light at D metres behind it written as an 8-bit grey bitmap.
#include "options_ligne.h"
#include "preparation.h"

namespace zonaplot {

// Checks the distance against the plate before anything is computed; then
// computes, reconstructs and writes options.Sortie. Throws Erreur (French
// message) or std::bad_alloc; no file is written then.
void EcrireReconstruction(const OptionsLigne& options, const CalculPrepare& prepare);

} // namespace zonaplot
