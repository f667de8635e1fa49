#pragma once
// zonaplot-calcul --region X,Y,L,H: a part of the plate alone, with the
// bytes the whole image has there.
#include <cstdint>
#include <string>

#include "core/calcul.h"
#include "core/plaque.h"
#include "core/reglages.h"
#include "options_ligne.h"
#include "preparation.h"
#include "suivi_console.h"

namespace zonaplot {

// The plate's rectangle that --region names in the written image (turned
// left to right with --miroir, as the image is). Throws Erreur, in French,
// for a region that leaves the plate of side `cote`.
RectanglePlaque RectangleDeLaRegion(const RegionImage& region, bool miroir, int32_t cote);

// Computes that part alone into the file the options name (the whole
// plate's norm first, when the emission is limited).
// Returns the closing stage text, "Terminé (… s)".
std::string CalculerRegionDansLeFichier(const OptionsLigne& options, const CalculPrepare& prepare,
                                        const ReglagesHolo& reglages, int32_t cote,
                                        AffichageProgression* affichage);

} // namespace zonaplot
