#pragma once
// Grey pictures that carry measurements rather than a print: 8 or 16 bits
// per pixel, or 32-bit floats (TIFF only), with texts that say what they
// show (PNG text chunks; a TIFF's ImageDescription). The numerical
// reconstruction writes its light through these, in the window and on the
// command line.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zonaplot {

struct ImageIntensite {
    int32_t Cote = 0;       // square side, pixels
    int32_t Resolution = 0; // dots per inch; 0: none recorded
    int Bits = 8;           // 8, 16 or 32 (floats)
    // Cote x Cote values, rows from the top, in the vector of the depth.
    std::vector<uint8_t> Octets;
    std::vector<uint16_t> Mots;
    std::vector<float> Reels;
    // Key and value pairs: PNG text chunks (tEXt for ASCII, iTXt otherwise;
    // keys of 1 to 79 characters).
    std::vector<std::pair<std::string, std::string>> Textes;
    // A TIFF's ImageDescription; empty: none.
    std::string Description;
};

// The file's bytes. PNG takes 8 and 16 bits, TIFF 8, 16 and 32; anything
// else, or values missing, is Erreur (French message).
std::vector<uint8_t> CoderPngIntensite(const ImageIntensite& image);
std::vector<uint8_t> CoderTiffIntensite(const ImageIntensite& image);

// Through the safe writer (files/ecriture_sure.h): a file that cannot be
// written is ErreurCreationFichier and leaves no new file behind.
void EcrirePngIntensite(const std::filesystem::path& fichier, const ImageIntensite& image);
void EcrireTiffIntensite(const std::filesystem::path& fichier, const ImageIntensite& image);

} // namespace zonaplot
