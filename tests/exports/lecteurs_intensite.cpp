/*
 * Reads single-channel intensity images through libpng and libtiff into IntensiteLue: size, bit
 * depth, raw sample values and text metadata. libpng's messages are dropped and libtiff's handlers
 * are cleared. Any failure throws std::runtime_error naming the file.
 */
#include "lecteurs_intensite.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <png.h>
#include <stdexcept>
#include <tiffio.h>

namespace zonaplot::test {

namespace {

// Discards libpng's message text; a failed read still ends at LirePng's setjmp.
void Silence(png_structp, png_const_charp) {}

// The rows under setjmp; nothing there needs destroying.
bool LirePng(png_structp png, png_infop info, std::FILE* f, IntensiteLue& lue) {
    // Any libpng error below returns here as false. lue may be partly filled, and the caller then
    // throws it away.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    // IDENTITY keeps the samples as stored, with no 16-to-8 stripping or expansion, so Bits is the
    // file's own depth.
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    lue.Largeur = static_cast<int32_t>(png_get_image_width(png, info));
    lue.Hauteur = static_cast<int32_t>(png_get_image_height(png, info));
    lue.Bits = png_get_bit_depth(png, info);
    // Only plain grey passes: grey with alpha, palette or RGB is refused after the whole image has
    // been read.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_GRAY) return false;
    png_bytepp lignes = png_get_rows(png, info);
    // 16-bit PNG samples are big-endian, so bytes 0x12, 0x34 give 0x1234; the 8-bit branch takes
    // one byte per pixel.
    for (int32_t y = 0; y < lue.Hauteur; ++y)
        for (int32_t x = 0; x < lue.Largeur; ++x)
            lue.Valeurs.push_back(lue.Bits == 16 ? (lignes[y][2 * x] << 8) | lignes[y][2 * x + 1]
                                                 : lignes[y][x]);
    png_textp textes = nullptr;
    const int n = png_get_text(png, info, &textes, nullptr);
    // A later chunk with the same keyword overwrites the earlier one.
    for (int k = 0; k < n; ++k)
        lue.Textes[textes[k].key] = textes[k].text;
    return true;
}

} // namespace

IntensiteLue LirePngIntensite(const std::filesystem::path& fichier) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(fichier.c_str(), "rb"), std::fclose);
    if (!f) throw std::runtime_error("cannot open " + fichier.string());
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Silence, Silence);
    png_infop info = png_create_info_struct(png);
    IntensiteLue lue;
    const bool lu = LirePng(png, info, f.get(), lue);
    // The structs are destroyed whether or not the read succeeded, before throwing, and the FILE
    // closes after them.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!lu) throw std::runtime_error("libpng refuses " + fichier.string());
    return lue;
}

IntensiteLue LireTiffIntensite(const std::filesystem::path& fichier) {
    // These handlers are process-wide and stay cleared after return.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFF* tif = TIFFOpen(fichier.c_str(), "r");
    if (tif == nullptr) throw std::runtime_error("libtiff refuses " + fichier.string());
    IntensiteLue lue;
    uint32_t l = 0, h = 0;
    // The starting values hold wherever the Defaulted calls leave them untouched.
    uint16_t bits = 0, format = SAMPLEFORMAT_UINT, echantillons = 1;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &echantillons);
    char* description = nullptr;
    if (TIFFGetField(tif, TIFFTAG_IMAGEDESCRIPTION, &description) && description != nullptr)
        lue.Textes["ImageDescription"] = description;
    lue.Largeur = static_cast<int32_t>(l);
    lue.Hauteur = static_cast<int32_t>(h);
    lue.Bits = bits;
    lue.Flottants = format == SAMPLEFORMAT_IEEEFP;
    std::vector<uint8_t> ligne(static_cast<size_t>(TIFFScanlineSize(tif)));
    // Only one sample per pixel at 8, 16 or 32 bits is read. Any other layout, or a scanline that
    // fails, ends the loop and throws after TIFFClose.
    bool lu = echantillons == 1 && (bits == 8 || bits == 16 || bits == 32);
    for (uint32_t y = 0; lu && y < h; ++y) {
        lu = TIFFReadScanline(tif, ligne.data(), y, 0) == 1;
        for (uint32_t x = 0; lu && x < l; ++x) {
            if (bits == 8) {
                lue.Valeurs.push_back(ligne[x]);
            } else if (bits == 16) {
                uint16_t v;
                // memcpy avoids an unaligned read; libtiff hands the scanline over in host byte
                // order.
                std::memcpy(&v, ligne.data() + 2 * x, 2);
                lue.Valeurs.push_back(v);
            } else {
                float v;
                std::memcpy(&v, ligne.data() + 4 * x, 4);
                lue.Valeurs.push_back(v);
            }
        }
    }
    TIFFClose(tif);
    if (!lu) throw std::runtime_error("libtiff cannot read the samples of " + fichier.string());
    return lue;
}

} // namespace zonaplot::test
