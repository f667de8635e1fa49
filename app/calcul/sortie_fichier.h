#pragma once
// Computes the hologram into the file the command line names, in the format
// its extension gives.
#include "core/calcul.h"
#include "exports/image_sortie.h"
#include "options_ligne.h"
#include "preparation.h"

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
// goes through here, so they all write the same bytes.
void EcrireSortieParLignes(const OptionsLigne& options, const CalculPrepare& prepare,
                           const ReglagesHolo& reglages, int32_t largeur, int32_t hauteur,
                           const ProducteurLignes& produire);

// `reglages` are the settings as read (for the resolution and the
// wavelength); `cote` the side they give.
void CalculerDansLeFichier(const OptionsLigne& options, const CalculPrepare& prepare,
                           const ReglagesHolo& reglages, int32_t cote, SuiviCalcul& suivi,
                           const OptionsCalcul& calcul);

// `image` in the format of the output's extension other than a bitmap:
// PNG, TIFF, or PDF with the page asked and `legende` under the image
// (empty: none).
// `tampon`: the encoder's memory, taken beforehand (ReserverCodage).
void EcrireImageSortie(const OptionsLigne& options, const ImageSortie& image,
                       const std::string& legende, std::vector<uint8_t> tampon = {});

// Today's date as dd/mm/yyyy, for the caption of a PDF; the day of
// SOURCE_DATE_EPOCH (UTC) when it is set, for reproducible files.
std::string DateDuJour();

} // namespace zonaplot
