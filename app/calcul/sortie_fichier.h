#pragma once
// Computes the hologram into the file the command line names, in the format
// its extension gives.
#include "core/calcul.h"
#include "exports/image_sortie.h"
#include "options_ligne.h"
#include "preparation.h"
#include "suivi_console.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zonaplot {

// Pushes every row of the image into the output it is given, in order:
// from the bottom row up when `deBasEnHaut` is set, from the top otherwise.
using ProducteurLignes = std::function<void(SortieImage& sortie, bool deBasEnHaut)>;

// Writes the largeur x hauteur image whose rows `produire` pushes into the
// file the options name, in their format (mirrored when they ask). Every
// output that computes the plate (one process, a region, several ranks)
// goes through here, so they all write the same bytes. Each format is
// written as the rows come, in memory bounded by a few rows whatever the
// size; an image its format cannot hold is refused before `produire` runs.
void EcrireSortieParLignes(const OptionsLigne& options, const CalculPrepare& prepare,
                           const ReglagesHolo& reglages, int32_t largeur, int32_t hauteur,
                           const ProducteurLignes& produire);
// The same, `compteur` (none: null) told of each row once it is encoded
// and handed to the file.
void EcrireSortieParLignes(const OptionsLigne& options, const CalculPrepare& prepare,
                           const ReglagesHolo& reglages, int32_t largeur, int32_t hauteur,
                           const ProducteurLignes& produire, CompteurLignes* compteur);

// Refuses (Erreur) before any work a largeur x hauteur image that the
// output's format cannot hold, or a PDF page it does not fit.
void VerifierSortie(const OptionsLigne& options, const CalculPrepare& prepare, const ReglagesHolo& reglages,
                    int64_t largeur, int64_t hauteur);

// `reglages` are the settings as read (for the resolution and the
// wavelength); `cote` the side they give. Returns the closing message,
// "Terminé (… s)" timed to the file's completion, with the levels' note.
std::string CalculerDansLeFichier(const OptionsLigne& options, const CalculPrepare& prepare,
                                  const ReglagesHolo& reglages, int32_t cote, AffichageProgression* affichage,
                                  const OptionsCalcul& calcul);

// `image` in the format of the output's extension other than a bitmap:
// PNG, TIFF, or PDF with the page asked and `legende` under the image
// (empty: none).
void EcrireImageSortie(const OptionsLigne& options, const ImageSortie& image, const std::string& legende);

// Today's date as dd/mm/yyyy, for the caption of a PDF; the day of
// SOURCE_DATE_EPOCH (UTC) when it is set, for reproducible files.
std::string DateDuJour();

} // namespace zonaplot
