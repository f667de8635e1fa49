// PNG through libpng: 1-bit grey for black and white (the packed rows as
// they are: most significant bit first, 1 for white), 8-bit grey for a grey
// ramp, 8-bit RGB otherwise, with the resolution in the pHYs chunk (pixels per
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

// The part under setjmp holds nothing that needs destroying: libpng leaves
// it by longjmp on an error.
bool Coder(png_structp png, png_infop info, const ImageSortie& image, std::vector<uint8_t>& sortie) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &sortie, AjouterOctets, Vider);
    const int couleur =
        image.Genre == GenreImage::Couleur ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Cote),
                 static_cast<png_uint_32>(image.Cote),
                 image.Genre == GenreImage::NoirBlanc ? 1 : 8, couleur, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.Resolution > 0) {
        const auto parMetre = static_cast<png_uint_32>(std::lround(image.Resolution / 0.0254));
        png_set_pHYs(png, info, parMetre, parMetre, PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    // libpng takes the rows as the image packs them (it does not write
    // through the pointer).
    for (int32_t y = 0; y < image.Cote; ++y)
        png_write_row(png, const_cast<png_bytep>(image.Ligne(y)));
    png_write_end(png, info);
    return true;
}

void Avertir(png_structp, png_const_charp) {}

} // namespace

std::vector<uint8_t> CoderPng(const ImageSortie& image, std::vector<uint8_t> tampon) {
    if (image.Cote < 1) throw Erreur("Image vide : rien à enregistrer");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Avertir);
    if (png == nullptr) throw std::bad_alloc();
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> sortie = std::move(tampon);
    sortie.clear();
    const bool fait = info != nullptr && Coder(png, info, image, sortie);
    png_destroy_write_struct(&png, &info);
    if (!fait) throw std::bad_alloc();
    return sortie;
}

} // namespace zonaplot
