#pragma once
// The files a hologram can be exported as, chosen by the name's extension
// on the command line and by the file type in the window's save dialog.
#include "image_sortie.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zonaplot {

enum class FormatSortie { Bmp, Png, Tiff, Pdf };

// ".bmp", ".png", ".tif" / ".tiff", ".pdf", in any case; nothing otherwise.
std::optional<FormatSortie> FormatDepuisExtension(const std::filesystem::path& nom);
// The extension a name of that format gets when it has none: "bmp", "png",
// "tif", "pdf".
std::string_view ExtensionDuFormat(FormatSortie format);

// Page of a PDF export: the image is centred on it at its exact size, on
// the page's grid of 1/R inch; an image larger than the page is refused.
enum class PagePdf { A4, A3, Letter, Image };
// "A4", "A3", "Letter" or "image" (the page is the image), in any case.
std::optional<PagePdf> PageDepuisNom(std::string_view nom);

struct OptionsPdf {
    PagePdf Page = PagePdf::A4;
    // One line in small type under the image; empty: none. Not drawn when
    // the page is the image.
    std::string Legende;
};

// Refuses (Erreur) an image of that side and resolution that does not fit
// on the page; checked before the image is computed.
void VerifierPagePdf(int32_t cote, int32_t resolution, PagePdf page);
void VerifierPagePdf(int64_t largeur, int64_t hauteur, int32_t resolution, PagePdf page);

// "hologramme.hol — 300 × 300 pixels à 600 ppp (12,70 mm) — 632,8 nm — 16/12/2026".
std::string TexteLegende(const std::string& nomDocument, int32_t cote, int32_t resolution,
                         double lambdaMetres, const std::string& date, char separateur);
// A part of a plate: "… — 300 × 200 pixels à 600 ppp (12,70 × 8,47 mm) — …".
std::string TexteLegende(const std::string& nomDocument, int64_t largeur, int64_t hauteur, int32_t resolution,
                         double lambdaMetres, const std::string& date, char separateur);

// Each writes the whole file through the safe writer (files/ecriture_sure.h),
// the rows encoded as they are read from `image` (ecriture_lignes.h): a
// file that cannot be written is ErreurCreationFichier, the old one left
// intact; a device or a pipe is written as it is.
void EcrirePng(const std::filesystem::path& fichier, const ImageSortie& image);
void EcrireTiff(const std::filesystem::path& fichier, const ImageSortie& image);
void EcrirePdf(const std::filesystem::path& fichier, const ImageSortie& image, const OptionsPdf& options);

// The file's bytes, for the tests.
std::vector<uint8_t> CoderPng(const ImageSortie& image);
std::vector<uint8_t> CoderTiff(const ImageSortie& image);
std::vector<uint8_t> CoderPdf(const ImageSortie& image, const OptionsPdf& options);

} // namespace zonaplot
