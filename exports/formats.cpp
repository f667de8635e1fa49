/*
 * Maps file names and page names to the export enums, builds the caption drawn under a PDF image,
 * and writes or encodes a finished ImageSortie as PNG, TIFF or PDF. The six public writers all go
 * through two helpers. Each helper refuses an empty image, describes the square as a
 * DescriptionImage of equal width and height, and passes the line encoder a closure that feeds it
 * the already packed rows from the top. The closure holds the image by reference, so it must run
 * while the image is alive; here it is always called within the same call.
 */
#include "formats.h"

#include "core/conversions.h"
#include "core/erreurs.h"
#include "ecriture_lignes.h"

#include <climits>
#include <functional>

#include <algorithm>
#include <cmath>

namespace zonaplot {

std::optional<FormatSortie> FormatDepuisExtension(const std::filesystem::path& nom) {
    // Comparing the lower-cased extension lets ".PNG" or ".Tiff" match; a name with no extension
    // gives an empty string and so nullopt.
    const std::string extension = MinusculesAscii(nom.extension().string());
    if (extension == ".bmp") return FormatSortie::Bmp;
    if (extension == ".png") return FormatSortie::Png;
    if (extension == ".tif" || extension == ".tiff") return FormatSortie::Tiff;
    if (extension == ".pdf") return FormatSortie::Pdf;
    return std::nullopt;
}

std::string_view ExtensionDuFormat(FormatSortie format) {
    switch (format) {
    case FormatSortie::Bmp:
        return "bmp";
    case FormatSortie::Png:
        return "png";
    case FormatSortie::Tiff:
        return "tif";
    case FormatSortie::Pdf:
        return "pdf";
    }
    // Reached only by a value outside the four enumerators, which then falls back to the bitmap's
    // extension.
    return "bmp";
}

std::optional<PagePdf> PageDepuisNom(std::string_view nom) {
    const std::string n = MinusculesAscii(nom);
    if (n == "a4") return PagePdf::A4;
    if (n == "a3") return PagePdf::A3;
    if (n == "letter") return PagePdf::Letter;
    if (n == "image") return PagePdf::Image;
    return std::nullopt;
}

std::string TexteLegende(const std::string& nomDocument, int32_t cote, int32_t resolution,
                         double lambdaMetres, const std::string& date, char separateur) {
    const std::string nom = nomDocument.empty() ? std::string("Sans titre") : nomDocument;
    // Physical size is side × 25.4 / dpi, e.g. 300 px at 600 ppp gives 12.70 mm; a zero or
    // negative resolution gives 0 instead of dividing by it.
    const double millimetres = resolution > 0 ? cote * 25.4 / resolution : 0;
    return nom + " — " + std::to_string(cote) + " × " + std::to_string(cote) + " pixels à " +
           std::to_string(resolution) + " ppp (" + FormaterDecimal(millimetres, 2, separateur) +
           " mm) — " + FormaterDecimal(lambdaMetres * 1e9, 1, separateur) + " nm — " + date;
}

std::string TexteLegende(const std::string& nomDocument, int64_t largeur, int64_t hauteur, int32_t resolution,
                         double lambdaMetres, const std::string& date, char separateur) {
    // A square whose side fits in int32 reuses the one-side caption, with a single millimetre
    // size; otherwise both sides are given, e.g. 300 × 200 at 600 ppp gives "12,70 × 8,47 mm".
    if (largeur == hauteur && largeur <= INT32_MAX)
        return TexteLegende(nomDocument, static_cast<int32_t>(largeur), resolution, lambdaMetres, date, separateur);
    const std::string nom = nomDocument.empty() ? std::string("Sans titre") : nomDocument;
    const auto mm = [&](int64_t n) {
        // Same conversion as the square caption, with the same guard against a zero resolution.
        return FormaterDecimal(resolution > 0 ? static_cast<double>(n) * 25.4 / resolution : 0, 2, separateur);
    };
    return nom + " — " + std::to_string(largeur) + " × " + std::to_string(hauteur) + " pixels à " +
           std::to_string(resolution) + " ppp (" + mm(largeur) + " × " + mm(hauteur) + " mm) — " +
           FormaterDecimal(lambdaMetres * 1e9, 1, separateur) + " nm — " + date;
}

namespace {

DescriptionImage Decrire(const ImageSortie& image) {
    return DescriptionImage{image.Cote, image.Cote, image.Resolution, image.Genre};
}

// The rows of an image already packed, handed to the encoder.
std::function<void(CodeurLignes&)> Lignes(const ImageSortie& image) {
    // Rows are handed over in order 0 to Cote−1, which is the count and order the line encoder
    // requires.
    return [&image](CodeurLignes& codeur) {
        for (int32_t y = 0; y < image.Cote; ++y) codeur.Ligne(image.Ligne(y));
    };
}

void Ecrire(const std::filesystem::path& fichier, FormatSortie format, const ImageSortie& image,
            const OptionsPdf& options) {
    // Refused here, before the description is built or any file is touched.
    if (image.Cote < 1) throw Erreur("Image vide : rien à enregistrer");
    EcrireImageParLignes(fichier, format, Decrire(image), options, Lignes(image));
}

std::vector<uint8_t> Coder(FormatSortie format, const ImageSortie& image, const OptionsPdf& options) {
    if (image.Cote < 1) throw Erreur("Image vide : rien à enregistrer");
    return CoderImageParLignes(format, Decrire(image), options, Lignes(image));
}

} // namespace

void EcrirePng(const std::filesystem::path& fichier, const ImageSortie& image) {
    Ecrire(fichier, FormatSortie::Png, image, {});
}

void EcrireTiff(const std::filesystem::path& fichier, const ImageSortie& image) {
    Ecrire(fichier, FormatSortie::Tiff, image, {});
}

void EcrirePdf(const std::filesystem::path& fichier, const ImageSortie& image, const OptionsPdf& options) {
    Ecrire(fichier, FormatSortie::Pdf, image, options);
}

std::vector<uint8_t> CoderPng(const ImageSortie& image) { return Coder(FormatSortie::Png, image, {}); }
std::vector<uint8_t> CoderTiff(const ImageSortie& image) { return Coder(FormatSortie::Tiff, image, {}); }
std::vector<uint8_t> CoderPdf(const ImageSortie& image, const OptionsPdf& options) {
    return Coder(FormatSortie::Pdf, image, options);
}

} // namespace zonaplot
