#pragma once
// zonaplot-calcul --reconstruction D: the hologram computed whole in memory,
// then the light at D metres behind it written in the format the output's
// extension names: levels of 8 bits (16 in PNG and TIFF) through the chosen
// contrast, or the intensity itself as floats in TIFF, each file saying the
// distance, wavelength, side and pitch it shows.
#include "options_ligne.h"
#include "preparation.h"

#include <string>

namespace zonaplot {

// Checks the distance against the plate before anything is computed; then
// computes, reconstructs and writes options.Sortie (or, for a focus stack,
// one numbered file per distance, from one transform of the plate). Throws Erreur (French
// message) or std::bad_alloc; no file is written then.
// `reglages` are the settings as read, `cote` the side they give.
void EcrireReconstruction(const OptionsLigne& options, const CalculPrepare& prepare,
                          const ReglagesHolo& reglages, int32_t cote);

// Image i (from 0) of a stack of `images`: NOM.ext gives NOM-01.ext …, the
// number on as many digits as the count needs (two at least).
std::string NomDansLaPile(const std::string& sortie, int i, int images);

// zonaplot-calcul --mesurer-plans GRILLE FILS, run by the window in a
// process of its own (which it can stop at any time): measures the
// transforms of a GRILLE x GRILLE grid on FILS threads, with no time limit,
// and writes FFTW's wisdom on the standard output. Exit code 0, 1 when it
// could not, 2 for values that are not sizes.
int MesurerPlansSurDemande(const std::string& grille, const std::string& fils);

} // namespace zonaplot
