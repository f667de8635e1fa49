#pragma once
// Computes the hologram into the file the command line names, in the format
// its extension gives.
#include "core/calcul.h"
#include "options_ligne.h"
#include "preparation.h"

#include <cstdint>
#include <string>

namespace zonaplot {

// `reglages` are the settings as read (for the resolution and the
// wavelength); `cote` the side they give.
void CalculerDansLeFichier(const OptionsLigne& options, const CalculPrepare& prepare,
                           const ReglagesHolo& reglages, int32_t cote, SuiviCalcul& suivi,
                           const OptionsCalcul& calcul);

// Today's date as dd/mm/yyyy, for the caption of a PDF.
std::string DateDuJour();

} // namespace zonaplot
