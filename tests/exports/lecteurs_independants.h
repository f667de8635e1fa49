#pragma once
// Reading exported files back with readers that are not the writers: libpng
// and libtiff reading, and poppler's command-line tools for PDF.
#include "core/couleurs.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zonaplot::test {

// An image as read back: 0x00BBGGRR colours, rows from the top.
struct ImageLue {
    int32_t Largeur = 0, Hauteur = 0;
    std::vector<Couleur> Pixels;
    Couleur Pixel(int32_t x, int32_t y) const {
        return Pixels[static_cast<size_t>(y) * Largeur + x];
    }
};

struct PngLu {
    ImageLue Image;
    int Couleur = -1; // PNG colour type
    int Bits = 0;
    uint32_t ParMetreX = 0, ParMetreY = 0;
    bool Metres = false;
};
PngLu LirePngLibpng(const std::filesystem::path& fichier);

struct TiffLu {
    ImageLue Image;
    int Bits = 0, Echantillons = 0, Compression = 0, Photometrie = 0, Unite = 0;
    int Predicteur = 0; // 1 none, 2 horizontal differencing
    float ResolutionX = 0, ResolutionY = 0;
    bool BigTiff = false;
    uint32_t Bandes = 0, LignesParBande = 0;
};
// `pixels` false: the tags alone (a file too large to decode whole).
TiffLu LireTiffLibtiff(const std::filesystem::path& fichier, bool pixels = true);
// Strip `bande` decoded by libtiff, as the file stores it.
std::vector<uint8_t> LireBandeTiff(const std::filesystem::path& fichier, uint32_t bande);

// Output of a command (stdout), and its exit status.
std::string Sortie(const std::string& commande, int* statut = nullptr);
std::string Guillemets(const std::filesystem::path& chemin);

// One line of `pdfimages -list`.
struct ImagePdf {
    std::string Type, CouleurPdf, Interp;
    int Largeur = 0, Hauteur = 0, Composantes = 0, Bits = 0;
    int PpiX = 0, PpiY = 0;
};
std::vector<ImagePdf> ListerImagesPdf(const std::filesystem::path& fichier);
// "Page size:" of pdfinfo, in points.
void TaillePagePdf(const std::filesystem::path& fichier, double& largeur, double& hauteur);
// The page's content streams (not the images), inflated when compressed.
std::vector<std::string> ContenusPdf(const std::filesystem::path& fichier);
// The placement matrices ("a b c d e f cm") of the page's content streams,
// inflated with zlib.
std::vector<std::vector<double>> MatricesPdf(const std::filesystem::path& fichier);
// The first image extracted by `pdfimages -png`, read with libpng.
ImageLue ExtraireImagePdf(const std::filesystem::path& fichier,
                          const std::filesystem::path& dossier);

} // namespace zonaplot::test
