#pragma once
// The hologram image as a Windows bitmap: 14-byte file header, 40-byte
// information header (BITMAPINFOHEADER), then uncompressed 24-bit rows from
// the bottom of the image up, each padded to a multiple of 4 bytes; and grey
// pictures in 8 bits through a palette.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "core/image_holo.h"
#include "core/sortie_image.h"

namespace zonaplot {

inline constexpr uint32_t TailleEnTetesBmp = 14 + 40;

// Bytes of one row in the file, padding included.
uint64_t OctetsParLigneBmp(int64_t largeur);

// Refuses (Erreur, with the size the file would have and the format to
// choose instead) an image whose bitmap, at `bits` per pixel (24 or 8),
// would exceed the 4 GiB its headers can describe.
void VerifierTailleBmp(int64_t largeur, int64_t hauteur, int bits);

// The whole file in memory (for small images and tests). Refuses (Erreur)
// an image whose file would exceed the 4 GiB that the header can describe.
std::vector<uint8_t> CoderBmp(const ImageHolo& image);

// Writes the image safely (temporary file, then rename); a file that cannot
// be created is ErreurCreationFichier, the old file being left intact. Rows
// go to the file a few hundred kilobytes at a time, so a large image needs
// no second copy.
void EcrireBmp(const std::filesystem::path& fichier, const ImageHolo& image);

// An 8-bit grey picture as a bitmap: the headers, a palette of the 256
// greys, then the rows from the bottom up, padded. `gris` holds largeur x
// hauteur levels, row after row from the top (invalid_argument otherwise);
// Erreur beyond the 4 GiB the header can describe. Coded whole, or written
// safely as EcrireBmp writes.
std::vector<uint8_t> CoderBmpGris(int largeur, int hauteur, std::span<const uint8_t> gris);
void EcrireBmpGris(const std::filesystem::path& fichier, int largeur, int hauteur,
                   std::span<const uint8_t> gris);

// Writes safely (as EcrireBmp) a largeur x hauteur bitmap whose rows
// `produire` hands to the output it receives, bottom row first (hauteur - 1
// down to 0), as the file stores them: no image is held in memory. Rows in
// another order, or missing, are a logic_error and no file is written; an
// exception from `produire` is passed on, no file written either.
void EcrireBmpParLignes(const std::filesystem::path& fichier, int32_t largeur, int32_t hauteur,
                        const std::function<void(SortieImage&)>& produire);

// Reads an uncompressed 24-bit bitmap (bottom-up or top-down) back into an
// image of 0x00BBGGRR colours; Efichier for anything else.
ImageHolo DecoderBmp(std::span<const uint8_t> octets);
ImageHolo LireBmp(const std::filesystem::path& fichier);

} // namespace zonaplot
