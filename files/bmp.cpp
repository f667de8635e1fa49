#include "bmp.h"

#include <cstdint>

#include "ecriture_sure.h"
#include "erreurs_fichier.h"
#include "lecture_fichier.h"

namespace zonaplot {

namespace {

constexpr uint32_t PixelsParMetre = 3780; // 96 dpi, the usual screen value

void Mot16(std::vector<uint8_t>& o, uint16_t v) {
    o.push_back(static_cast<uint8_t>(v));
    o.push_back(static_cast<uint8_t>(v >> 8));
}
void Mot32(std::vector<uint8_t>& o, uint32_t v) {
    for (int k = 0; k < 4; ++k) o.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

uint64_t TailleFichier(const ImageHolo& image) {
    return TailleEnTetesBmp +
           static_cast<uint64_t>(OctetsParLigneBmp(image.Largeur())) *
               static_cast<uint64_t>(image.Hauteur());
}

std::vector<uint8_t> EnTetes(const ImageHolo& image) {
    const uint64_t taille = TailleFichier(image);
    if (taille > 0xFFFFFFFFu) {
        throw Erreur("L'image est trop grande pour un fichier bitmap");
    }
    std::vector<uint8_t> o;
    o.reserve(TailleEnTetesBmp);
    // File header.
    o.push_back('B');
    o.push_back('M');
    Mot32(o, static_cast<uint32_t>(taille));
    Mot32(o, 0); // reserved
    Mot32(o, TailleEnTetesBmp);
    // Information header.
    Mot32(o, 40);
    Mot32(o, static_cast<uint32_t>(image.Largeur()));
    Mot32(o, static_cast<uint32_t>(image.Hauteur())); // positive: bottom-up
    Mot16(o, 1);                                       // planes
    Mot16(o, 24);                                      // bits per pixel
    Mot32(o, 0);                                       // BI_RGB, uncompressed
    Mot32(o, static_cast<uint32_t>(taille - TailleEnTetesBmp));
    Mot32(o, PixelsParMetre);
    Mot32(o, PixelsParMetre);
    Mot32(o, 0); // colours used
    Mot32(o, 0); // important colours
    return o;
}

// One image row as stored: blue, green, red per pixel, then the padding.
void CoderLigne(const ImageHolo& image, int y, std::vector<uint8_t>& ligne) {
    ligne.assign(OctetsParLigneBmp(image.Largeur()), 0);
    const Couleur* source = image.Ligne(y);
    for (int x = 0; x < image.Largeur(); ++x) {
        const Couleur c = source[x];
        ligne[3 * static_cast<size_t>(x)] = static_cast<uint8_t>(c >> 16);
        ligne[3 * static_cast<size_t>(x) + 1] = static_cast<uint8_t>(c >> 8);
        ligne[3 * static_cast<size_t>(x) + 2] = static_cast<uint8_t>(c);
    }
}

uint32_t Lire32(std::span<const uint8_t> o, size_t p) {
    return static_cast<uint32_t>(o[p]) | static_cast<uint32_t>(o[p + 1]) << 8 |
           static_cast<uint32_t>(o[p + 2]) << 16 | static_cast<uint32_t>(o[p + 3]) << 24;
}
uint16_t Lire16(std::span<const uint8_t> o, size_t p) {
    return static_cast<uint16_t>(o[p] | o[p + 1] << 8);
}

} // namespace

uint32_t OctetsParLigneBmp(int largeur) {
    return (static_cast<uint32_t>(largeur) * 3 + 3) & ~3u;
}

std::vector<uint8_t> CoderBmp(const ImageHolo& image) {
    std::vector<uint8_t> o = EnTetes(image);
    o.reserve(static_cast<size_t>(TailleFichier(image)));
    std::vector<uint8_t> ligne;
    for (int y = image.Hauteur() - 1; y >= 0; --y) {
        CoderLigne(image, y, ligne);
        o.insert(o.end(), ligne.begin(), ligne.end());
    }
    return o;
}

void EcrireBmp(const std::filesystem::path& fichier, const ImageHolo& image) {
    const std::vector<uint8_t> entetes = EnTetes(image); // refuses before the file is touched
    EcrireFichierSur(fichier, [&](FluxEcriture& flux) {
        flux.Ecrire(entetes);
        std::vector<uint8_t> ligne;
        for (int y = image.Hauteur() - 1; y >= 0; --y) {
            CoderLigne(image, y, ligne);
            flux.Ecrire(ligne);
        }
    });
}

ImageHolo DecoderBmp(std::span<const uint8_t> o) {
    if (o.size() < TailleEnTetesBmp || o[0] != 'B' || o[1] != 'M') throw Efichier();
    const uint32_t debutPixels = Lire32(o, 10);
    const uint32_t tailleInfo = Lire32(o, 14);
    const auto largeur = static_cast<int32_t>(Lire32(o, 18));
    const auto hauteurBrute = static_cast<int32_t>(Lire32(o, 22));
    if (tailleInfo < 40 || Lire16(o, 26) != 1 || Lire16(o, 28) != 24 || Lire32(o, 30) != 0) {
        throw Efichier();
    }
    if (largeur < 0 || hauteurBrute == INT32_MIN) throw Efichier();
    const bool basEnHaut = hauteurBrute > 0;
    const int32_t hauteur = basEnHaut ? hauteurBrute : -hauteurBrute;
    const uint64_t parLigne = (static_cast<uint64_t>(largeur) * 3 + 3) & ~uint64_t{3};
    if (debutPixels > o.size() || parLigne * static_cast<uint64_t>(hauteur) > o.size() - debutPixels) {
        throw Efichier();
    }
    ImageHolo image(largeur, hauteur);
    for (int32_t ligne = 0; ligne < hauteur; ++ligne) {
        const int32_t y = basEnHaut ? hauteur - 1 - ligne : ligne;
        const size_t debut = debutPixels + static_cast<size_t>(ligne) * parLigne;
        for (int32_t x = 0; x < largeur; ++x) {
            const size_t p = debut + 3 * static_cast<size_t>(x);
            image.FixerPixel(x, y,
                             static_cast<Couleur>(o[p + 2]) | static_cast<Couleur>(o[p + 1]) << 8 |
                                 static_cast<Couleur>(o[p]) << 16);
        }
    }
    return image;
}

ImageHolo LireBmp(const std::filesystem::path& fichier) {
    return DecoderBmp(LireOctets(fichier, 0xFFFFFFFFu, AuDelaLimite::Refuser));
}

} // namespace zonaplot
