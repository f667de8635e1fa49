// PNG through libpng: 8-bit grey for black and white and for a grey ramp,
// 8-bit RGB otherwise, with the resolution in the pHYs chunk (pixels per
// metre, the only unit PNG knows).
#include "core/erreurs.h"
#include "formats.h"

#include <cmath>
#include <csetjmp>
#include <new>
#include <png.h>
#include <vector>

namespace zonaplot {

namespace {

void AjouterOctets(png_structp png, png_bytep octets, png_size_t n) {
    auto* sortie = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    // No exception may cross libpng: a failed allocation is its error,
    // raised once the handler is left (png_error never returns).
    bool manque = false;
    try {
        sortie->insert(sortie->end(), octets, octets + n);
    } catch (...) {
        manque = true;
    }
    if (manque) png_error(png, "mémoire insuffisante");
}

void Vider(png_structp) {}

// Rows as libpng takes them: one byte per grey pixel, three per colour one.
void PreparerLigne(const ImageSortie& image, int32_t y, std::vector<uint8_t>& ligne) {
    const uint8_t* source = image.Ligne(y);
    if (image.Genre != GenreImage::NoirBlanc) {
        ligne.assign(source, source + image.OctetsParLigne());
        return;
    }
    ligne.resize(static_cast<size_t>(image.Cote));
    for (int32_t x = 0; x < image.Cote; ++x)
        ligne[static_cast<size_t>(x)] = (source[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
}

// The part under setjmp holds nothing that needs destroying: libpng leaves
// it by longjmp on an error.
bool Coder(png_structp png, png_infop info, const ImageSortie& image, std::vector<uint8_t>& sortie,
           std::vector<uint8_t>& ligne) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &sortie, AjouterOctets, Vider);
    const int couleur =
        image.Genre == GenreImage::Couleur ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Cote),
                 static_cast<png_uint_32>(image.Cote), 8, couleur, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.Resolution > 0) {
        const auto parMetre = static_cast<png_uint_32>(std::lround(image.Resolution / 0.0254));
        png_set_pHYs(png, info, parMetre, parMetre, PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    for (int32_t y = 0; y < image.Cote; ++y) {
        PreparerLigne(image, y, ligne);
        png_write_row(png, ligne.data());
    }
    png_write_end(png, info);
    return true;
}

void Avertir(png_structp, png_const_charp) {}

} // namespace

std::vector<uint8_t> CoderPng(const ImageSortie& image) {
    if (image.Cote < 1) throw Erreur("Image vide : rien à enregistrer");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Avertir);
    if (png == nullptr) throw std::bad_alloc();
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> sortie;
    std::vector<uint8_t> ligne;
    ligne.reserve(image.OctetsParLigne() + static_cast<size_t>(image.Cote));
    const bool fait = info != nullptr && Coder(png, info, image, sortie, ligne);
    png_destroy_write_struct(&png, &info);
    if (!fait) throw std::bad_alloc();
    return sortie;
}

} // namespace zonaplot
