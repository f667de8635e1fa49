#include "formats.h"

#include "core/conversions.h"
#include "files/ecriture_sure.h"

#include <algorithm>
#include <cmath>

namespace zonaplot {

std::optional<FormatSortie> FormatDepuisExtension(const std::filesystem::path& nom) {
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
    const double millimetres = resolution > 0 ? cote * 25.4 / resolution : 0;
    return nom + " — " + std::to_string(cote) + " × " + std::to_string(cote) + " pixels à " +
           std::to_string(resolution) + " ppp (" + FormaterDecimal(millimetres, 2, separateur) +
           " mm) — " + FormaterDecimal(lambdaMetres * 1e9, 1, separateur) + " nm — " + date;
}

void EcrirePng(const std::filesystem::path& fichier, const ImageSortie& image,
               std::vector<uint8_t> tampon) {
    EcrireFichierSur(fichier, CoderPng(image, std::move(tampon)));
}

void EcrireTiff(const std::filesystem::path& fichier, const ImageSortie& image,
                std::vector<uint8_t> tampon) {
    EcrireFichierSur(fichier, CoderTiff(image, std::move(tampon)));
}

void EcrirePdf(const std::filesystem::path& fichier, const ImageSortie& image,
               const OptionsPdf& options, std::vector<uint8_t> tampon) {
    EcrireFichierSur(fichier, CoderPdf(image, options, std::move(tampon)));
}

size_t MemoireCodage(FormatSortie format, const ImageSortie& image) {
    switch (format) {
    case FormatSortie::Pdf:
        return MemoirePdf(image);
    case FormatSortie::Png:
    case FormatSortie::Tiff:
        // The file, compressed; a little more than the packed rows when
        // the compression gains nothing.
        return image.Octets.size() + image.Octets.size() / 2 + 65536;
    case FormatSortie::Bmp:
        break;
    }
    return 0;
}

std::vector<uint8_t> ReserverCodage(FormatSortie format, const ImageSortie& image) {
    std::vector<uint8_t> tampon;
    tampon.reserve(MemoireCodage(format, image));
    return tampon;
}

} // namespace zonaplot
