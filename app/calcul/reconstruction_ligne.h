#pragma once
// zonaplot-calcul --reconstruction D: the hologram computed whole in memory,
// then the light at D metres behind it written as 256 greys, in the format
// the output's extension names.
#include "options_ligne.h"
#include "preparation.h"

namespace zonaplot {

// Checks the distance against the plate before anything is computed; then
// computes, reconstructs and writes options.Sortie. Throws Erreur (French
// message) or std::bad_alloc; no file is written then.
// `reglages` are the settings as read, `cote` the side they give.
void EcrireReconstruction(const OptionsLigne& options, const CalculPrepare& prepare,
                          const ReglagesHolo& reglages, int32_t cote);

} // namespace zonaplot
