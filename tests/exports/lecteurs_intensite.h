#pragma once
// Measurement pictures read back with libpng and libtiff themselves: the
// samples as numbers (8 or 16-bit levels, 32-bit floats) and the texts the
// files carry.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zonaplot::test {

struct IntensiteLue {
    int32_t Largeur = 0, Hauteur = 0;
    int Bits = 0;
    bool Flottants = false;
    std::vector<double> Valeurs; // rows from the top
    // PNG: every tEXt, zTXt and iTXt chunk; TIFF: ImageDescription alone,
    // under "ImageDescription".
    std::map<std::string, std::string> Textes;
};

// Throws std::runtime_error for a file the library refuses.
IntensiteLue LirePngIntensite(const std::filesystem::path& fichier);
IntensiteLue LireTiffIntensite(const std::filesystem::path& fichier);

} // namespace zonaplot::test
