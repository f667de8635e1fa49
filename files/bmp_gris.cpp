/*
 * Turns an 8-bit grey picture into a bitmap, either whole in memory or written to a file. EnTetes
 * checks the size and builds the headers and palette; Lignes then walks the levels from the last
 * row up to the first, copies each into one padded row buffer and hands it to a sink. CoderBmpGris
 * appends every row to the header vector, while EcrireBmpGris sends the header and then the rows,
 * gathered into packets, through EcrireFichierSur.
 */
#include "bmp_gris.h"

#include "core/erreurs.h"
#include "ecriture_sure.h"

#include <algorithm>
#include <stdexcept>

namespace zonaplot {

namespace {

// 14-byte file header, 40-byte information header and 256 palette entries of 4 bytes: 1078, the
// offset at which the pixels start.
constexpr uint32_t Entetes = 14 + 40 + 256 * 4;

uint32_t OctetsParLigne(int largeur) {
    // Rounds up to a multiple of 4 at one byte per pixel: a width of 5 gives 8, and a width of 8
    // stays 8.
    return (static_cast<uint32_t>(largeur) + 3u) & ~3u;
}

void Mot16(std::vector<uint8_t>& o, uint16_t v) {
    o.push_back(static_cast<uint8_t>(v));
    o.push_back(static_cast<uint8_t>(v >> 8));
}
void Mot32(std::vector<uint8_t>& o, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        o.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

std::vector<uint8_t> EnTetes(int largeur, int hauteur, size_t pixels) {
    // Rejects a zero or negative size, or a span whose length is not largeur times hauteur, so
    // that Lignes never reads outside gris.
    if (largeur < 1 || hauteur < 1 ||
        pixels != static_cast<size_t>(largeur) * static_cast<size_t>(hauteur)) {
        throw std::invalid_argument("CoderBmpGris: size");
    }
    const uint64_t donnees = uint64_t{OctetsParLigne(largeur)} * static_cast<uint64_t>(hauteur);
    // The size field is 32 bits, so the padded data plus the 1078 header bytes must fit in it.
    if (donnees + Entetes > 0xFFFFFFFFu)
        throw Erreur("L'image est trop grande pour un fichier bitmap");
    std::vector<uint8_t> o;
    o.reserve(Entetes);
    o.push_back('B');
    o.push_back('M');
    Mot32(o, static_cast<uint32_t>(donnees + Entetes));
    Mot32(o, 0);
    Mot32(o, Entetes);
    Mot32(o, 40);
    Mot32(o, static_cast<uint32_t>(largeur));
    Mot32(o, static_cast<uint32_t>(hauteur)); // positive: bottom-up
    Mot16(o, 1);
    Mot16(o, 8);
    Mot32(o, 0); // BI_RGB
    Mot32(o, static_cast<uint32_t>(donnees));
    Mot32(o, 3780); // 96 dpi
    Mot32(o, 3780);
    Mot32(o, 256); // colours used
    Mot32(o, 0);
    // Entry g holds blue, green and red all equal to g, plus a zero byte, so the pixel value g
    // shows as grey level g.
    for (int g = 0; g < 256; ++g) {
        const auto v = static_cast<uint8_t>(g);
        o.insert(o.end(), {v, v, v, 0});
    }
    return o;
}

template <class Sortie>
void Lignes(int largeur, int hauteur, std::span<const uint8_t> gris, Sortie&& sortie) {
    // Allocated once and zero-filled; the padding bytes past largeur are never written, so they
    // stay zero in every row.
    std::vector<uint8_t> ligne(OctetsParLigne(largeur), 0);
    for (int y = hauteur - 1; y >= 0; --y) {
        // Computed in ptrdiff_t, not int, so y times largeur does not overflow for large images.
        const auto debut = gris.begin() + static_cast<std::ptrdiff_t>(y) * largeur;
        std::copy(debut, debut + largeur, ligne.begin());
        // The span views the same buffer, which the next row overwrites; a sink must copy it
        // before it returns.
        sortie(std::span<const uint8_t>(ligne));
    }
}

} // namespace

std::vector<uint8_t> CoderBmpGris(int largeur, int hauteur, std::span<const uint8_t> gris) {
    std::vector<uint8_t> o = EnTetes(largeur, hauteur, gris.size());
    Lignes(largeur, hauteur, gris,
           [&](std::span<const uint8_t> l) { o.insert(o.end(), l.begin(), l.end()); });
    return o;
}

void EcrireBmpGris(const std::filesystem::path& fichier, int largeur, int hauteur,
                   std::span<const uint8_t> gris) {
    // Built before the write starts, so a size error is thrown before EcrireFichierSur is ever
    // called.
    const std::vector<uint8_t> entetes = EnTetes(largeur, hauteur, gris.size());
    EcrireFichierSur(fichier, [&](FluxEcriture& flux) {
        flux.Ecrire(entetes);
        // Rows gathered into packets of about 256 KiB: few writes.
        std::vector<uint8_t> paquet;
        paquet.reserve(size_t{256} << 10);
        Lignes(largeur, hauteur, gris, [&](std::span<const uint8_t> l) {
            // Once the stream reports a failure, the remaining rows are skipped instead of being
            // buffered.
            if (flux.EnEchec()) return;
            paquet.insert(paquet.end(), l.begin(), l.end());
            // A packet is flushed once it reaches 256 KiB, so it can overshoot by up to one row.
            if (paquet.size() >= (size_t{256} << 10)) {
                flux.Ecrire(paquet);
                paquet.clear();
            }
        });
        // Writes the last partial packet, which is smaller than 256 KiB.
        if (!paquet.empty() && !flux.EnEchec()) flux.Ecrire(paquet);
    });
}

} // namespace zonaplot
