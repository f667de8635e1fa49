// TIFF through libtiff, into memory (libtiff goes back to the header once
// the directory is written, which a pipe or a device would not allow), then
// handed to the safe writer. Black and white: 1 bit per pixel, CCITT Group 4,
// 0 for white as fax machines and film recorders expect; otherwise 8-bit
// grey or RGB with LZW after horizontal differencing (neighbouring pixels of
// a hologram's fringes are close: the differences compress far better than
// the levels). The resolution is in dots per inch.
#include "core/erreurs.h"
#include "formats.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <tiffio.h>
#include <vector>

namespace zonaplot {

namespace {

// A growing file in memory for TIFFClientOpen.
struct FichierMemoire {
    std::vector<uint8_t> octets;
    toff_t position = 0;
};

tmsize_t Lire(thandle_t h, void* tampon, tmsize_t n) {
    auto* f = static_cast<FichierMemoire*>(h);
    if (f->position >= f->octets.size()) return 0;
    const auto m = std::min<toff_t>(static_cast<toff_t>(n), f->octets.size() - f->position);
    std::memcpy(tampon, f->octets.data() + f->position, m);
    f->position += m;
    return static_cast<tmsize_t>(m);
}

tmsize_t Ecrire(thandle_t h, void* tampon, tmsize_t n) {
    auto* f = static_cast<FichierMemoire*>(h);
    try {
        const auto fin = f->position + static_cast<toff_t>(n);
        if (fin > f->octets.size()) f->octets.resize(fin);
    } catch (...) {
        return -1;
    }
    std::memcpy(f->octets.data() + f->position, tampon, static_cast<size_t>(n));
    f->position += static_cast<toff_t>(n);
    return n;
}

toff_t Placer(thandle_t h, toff_t decalage, int origine) {
    auto* f = static_cast<FichierMemoire*>(h);
    switch (origine) {
    case SEEK_SET:
        f->position = decalage;
        break;
    case SEEK_CUR:
        f->position += decalage;
        break;
    case SEEK_END:
        f->position = f->octets.size() + decalage;
        break;
    default:
        return static_cast<toff_t>(-1);
    }
    return f->position;
}

int Fermer(thandle_t) {
    return 0;
}
toff_t Taille(thandle_t h) {
    return static_cast<FichierMemoire*>(h)->octets.size();
}
int Projeter(thandle_t, void**, toff_t*) {
    return 0;
}
void Liberer(thandle_t, void*, toff_t) {}

} // namespace

std::vector<uint8_t> CoderTiff(const ImageSortie& image, std::vector<uint8_t> tampon) {
    if (image.Cote < 1) throw Erreur("Image vide : rien à enregistrer");
    FichierMemoire fichier;
    fichier.octets = std::move(tampon);
    fichier.octets.clear();
    TIFF* tif = TIFFClientOpen("hologramme", "w", &fichier, Lire, Ecrire, Placer, Fermer, Taille,
                               Projeter, Liberer);
    if (tif == nullptr) throw std::bad_alloc();
    const bool noirBlanc = image.Genre == GenreImage::NoirBlanc;
    const bool couleur = image.Genre == GenreImage::Couleur;
    const auto cote = static_cast<uint32_t>(image.Cote);
    bool fait =
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, cote) &&
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, cote) &&
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, noirBlanc ? 1 : 8) &&
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, couleur ? 3 : 1) &&
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                     noirBlanc ? PHOTOMETRIC_MINISWHITE
                     : couleur ? PHOTOMETRIC_RGB
                               : PHOTOMETRIC_MINISBLACK) &&
        TIFFSetField(tif, TIFFTAG_COMPRESSION,
                     noirBlanc ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW) &&
        (noirBlanc || TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL)) &&
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, noirBlanc ? cote : TIFFDefaultStripSize(tif, 0));
    if (fait && image.Resolution > 0) {
        fait = TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<double>(image.Resolution)) &&
               TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<double>(image.Resolution)) &&
               TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    std::vector<uint8_t> ligne(image.OctetsParLigne());
    for (int32_t y = 0; fait && y < image.Cote; ++y) {
        std::memcpy(ligne.data(), image.Ligne(y), ligne.size());
        // The image keeps 1 for white; this file 0.
        if (noirBlanc) {
            for (uint8_t& o : ligne)
                o = static_cast<uint8_t>(~o);
        }
        fait = TIFFWriteScanline(tif, ligne.data(), static_cast<uint32_t>(y), 0) == 1;
    }
    fait = fait && TIFFWriteDirectory(tif);
    TIFFClose(tif);
    if (!fait) throw std::bad_alloc();
    return std::move(fichier.octets);
}

} // namespace zonaplot
