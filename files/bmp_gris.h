#pragma once
// An 8-bit grey picture as a Windows bitmap: the two headers, a palette of
// the 256 greys, then the rows from the bottom up, each padded to a multiple
// of 4 bytes.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace zonaplot {

// The whole file: `gris` holds largeur x hauteur levels, row after row from
// the top. Erreur for a file beyond the 4 GiB its header can describe.
std::vector<uint8_t> CoderBmpGris(int largeur, int hauteur, std::span<const uint8_t> gris);

// Written safely (see EcrireFichierSur): a failure leaves no file behind and
// the old one intact.
void EcrireBmpGris(const std::filesystem::path& fichier, int largeur, int hauteur,
                   std::span<const uint8_t> gris);

} // namespace zonaplot
