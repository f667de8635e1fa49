/*
 * Computes packed row sizes, reads pixels back out of packed rows, chooses how tightly the colour
 * settings allow an image to be packed, and fills an ImageSortie row by row from a computation or
 * an ImageHolo. ImageSortieVide sets every byte to 0xFF, which is white in all three kinds, so
 * rows never written stay white. SortieVersImageSortie then whitens each row it receives again
 * before drawing into it, and mirrors it when asked.
 */
#include "image_sortie.h"

#include <algorithm>

namespace zonaplot {

size_t OctetsParLigne(GenreImage genre, int64_t largeur) {
    const auto n = static_cast<size_t>(std::max<int64_t>(largeur, 0));
    switch (genre) {
    case GenreImage::NoirBlanc:
        // One bit per pixel rounded up to whole bytes, e.g. 10 pixels take 2 bytes; a negative
        // width counts as 0.
        return (n + 7) / 8;
    case GenreImage::Gris:
        return n;
    case GenreImage::Couleur:
        return 3 * n;
    }
    return 3 * n;
}

size_t ImageSortie::OctetsParLigne() const {
    return zonaplot::OctetsParLigne(Genre, Cote);
}

Couleur ImageSortie::Pixel(int32_t x, int32_t y) const {
    const uint8_t* l = Ligne(y);
    switch (Genre) {
    case GenreImage::NoirBlanc:
        // The leftmost pixel is bit 7; for x = 10 that is byte 1, shifted right by 5.
        return (l[x / 8] >> (7 - x % 8)) & 1 ? Blanc : Noir;
    case GenreImage::Gris:
        // The grey byte is copied into all three channels, e.g. 0x80 gives 0x808080.
        return Couleur{l[x]} * 0x010101u;
    case GenreImage::Couleur:
        return Couleur{l[3 * x]} | Couleur{l[3 * x + 1]} << 8 | Couleur{l[3 * x + 2]} << 16;
    }
    return Blanc;
}

GenreImage GenreDesCouleurs(const EtatCouleurs& c) {
    if (c.HoloNoirBlanc) return GenreImage::NoirBlanc;
    for (int niveau = 0; niveau < 256; ++niveau) {
        const Couleur k = CouleurNiveau(niveau, c.CoulRouge, c.CoulVert, c.CoulBleu);
        // A single level whose channels differ is enough to require full colour.
        if ((k & 0xFF) != ((k >> 8) & 0xFF) || (k & 0xFF) != ((k >> 16) & 0xFF))
            return GenreImage::Couleur;
    }
    return GenreImage::Gris;
}

ImageSortie ImageSortieVide(int32_t cote, int32_t resolution, GenreImage genre) {
    ImageSortie image;
    image.Cote = std::max(cote, 0);
    image.Resolution = resolution;
    image.Genre = genre;
    image.Octets.assign(image.OctetsParLigne() * static_cast<size_t>(image.Cote), 0xFF);
    return image;
}

void SortieVersImageSortie::Ligne(int32_t y, const Couleur* pixels, int32_t n) {
    if (y < 0 || y >= image_.Cote) return;
    const int32_t cote = image_.Cote;
    uint8_t* ligne = image_.Ligne(y);
    // Whitened first, so pixels beyond n stay white and a row written twice shows no trace of the
    // first write.
    std::fill(ligne, ligne + image_.OctetsParLigne(), uint8_t{0xFF});
    for (int32_t i = 0; i < std::min(n, cote); ++i) {
        const Couleur c = pixels[i];
        // With miroir set, pixel 0 lands at x = cote − 1.
        const int32_t x = miroir_ ? cote - 1 - i : i;
        switch (image_.Genre) {
        case GenreImage::NoirBlanc:
            // Black and white images hold only these two colours.
            if (c != Blanc) ligne[x / 8] &= static_cast<uint8_t>(~(0x80u >> (x % 8)));
            break;
        case GenreImage::Gris:
            ligne[x] = static_cast<uint8_t>(c & 0xFF);
            break;
        case GenreImage::Couleur:
            ligne[3 * x] = static_cast<uint8_t>(c & 0xFF);
            ligne[3 * x + 1] = static_cast<uint8_t>((c >> 8) & 0xFF);
            ligne[3 * x + 2] = static_cast<uint8_t>((c >> 16) & 0xFF);
            break;
        }
    }
}

ImageSortie DepuisImageHolo(const ImageHolo& image, int32_t cote, int32_t resolution,
                            GenreImage genre, bool miroir) {
    ImageSortie sortie = ImageSortieVide(cote, resolution, genre);
    SortieVersImageSortie versSortie(sortie, miroir);
    // Sized from sortie.Cote, which ImageSortieVide has already clamped to at least 0.
    std::vector<Couleur> ligne(static_cast<size_t>(sortie.Cote));
    for (int32_t y = 0; y < sortie.Cote; ++y) {
        for (int32_t x = 0; x < sortie.Cote; ++x)
            ligne[static_cast<size_t>(x)] = image.Pixel(x, y);
        versSortie.Ligne(y, ligne.data(), sortie.Cote);
    }
    return sortie;
}

} // namespace zonaplot
