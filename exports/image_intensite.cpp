// PNG through libpng (16-bit samples are big-endian in the file), TIFF
// through libtiff into memory, LZW with the predictor that suits the
// samples (horizontal differencing for levels, the floating-point one for
// floats, which keeps the bits exact).
#include "image_intensite.h"

#include "core/erreurs.h"
#include "files/ecriture_sure.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <new>
#include <png.h>
#include <tiffio.h>

namespace zonaplot {

namespace {

size_t Valeurs(const ImageIntensite& image) {
    // Computed in size_t so that the square of a large side does not overflow int32.
    return static_cast<size_t>(image.Cote) * static_cast<size_t>(image.Cote);
}

void Verifier(const ImageIntensite& image, bool flottantsPermis) {
    if (image.Cote < 1) throw Erreur("Image vide : rien à enregistrer");
    const size_t n = Valeurs(image);
    // Only the vector matching Bits is checked, and it must hold at least Cote² values; a depth
    // other than 8, 16 or 32 is never complete and is refused below.
    const bool complete = (image.Bits == 8 && image.Octets.size() >= n) ||
                          (image.Bits == 16 && image.Mots.size() >= n) ||
                          (image.Bits == 32 && image.Reels.size() >= n);
    // Tested before completeness, so that a 32-bit image sent to PNG gets the message naming TIFF
    // rather than "incomplete".
    if (image.Bits == 32 && !flottantsPermis)
        throw Erreur("Le PNG ne connaît pas les flottants : l'intensité en 32 bits s'enregistre en TIFF");
    if (!complete) throw Erreur("Image incomplète : rien à enregistrer");
}

// ---- PNG ----------------------------------------------------------------

void AjouterOctets(png_structp png, png_bytep octets, png_size_t n) {
    // The vector registered by png_set_write_fn in Coder; each chunk libpng emits is appended to
    // it.
    auto* sortie = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bool manque = false;
    try {
        sortie->insert(sortie->end(), octets, octets + n);
    } catch (...) {
        manque = true;
    }
    // png_error longjmps out; it is called only once the catch block has ended, so no jump leaves
    // a handler while an exception is still active.
    if (manque) png_error(png, "mémoire insuffisante");
}

// The output is a vector, so a flush has nothing to do; warnings are dropped.
void Vider(png_structp) {}
void Avertir(png_structp, png_const_charp) {}

bool Ascii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Nothing under setjmp needs destroying: the caller owns `ligne` and
// `textes`, which libpng only reads.
bool Coder(png_structp png, png_infop info, const ImageIntensite& image, std::vector<uint8_t>& sortie,
           std::vector<uint8_t>& ligne, std::vector<png_text>& textes) {
    // setjmp returns nonzero when a libpng error jumps back here; the caller then reports failure
    // as bad_alloc.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &sortie, AjouterOctets, Vider);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Cote), static_cast<png_uint_32>(image.Cote),
                 image.Bits, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (image.Resolution > 0) {
        // PNG stores pixels per metre, so 600 dpi becomes round(600 / 0.0254) = 23622.
        const auto parMetre = static_cast<png_uint_32>(std::lround(image.Resolution / 0.0254));
        png_set_pHYs(png, info, parMetre, parMetre, PNG_RESOLUTION_METER);
    }
    if (!textes.empty()) png_set_text(png, info, textes.data(), static_cast<int>(textes.size()));
    png_write_info(png, info);
    const auto cote = static_cast<size_t>(image.Cote);
    for (size_t y = 0; y < cote; ++y) {
        if (image.Bits == 8) {
            std::memcpy(ligne.data(), image.Octets.data() + y * cote, cote);
        } else {
            const uint16_t* mots = image.Mots.data() + y * cote;
            for (size_t x = 0; x < cote; ++x) {
                // 16-bit samples go most significant byte first, e.g. 0x1234 becomes 0x12 then
                // 0x34.
                ligne[2 * x] = static_cast<uint8_t>(mots[x] >> 8);
                ligne[2 * x + 1] = static_cast<uint8_t>(mots[x] & 0xFF);
            }
        }
        png_write_row(png, ligne.data());
    }
    png_write_end(png, info);
    return true;
}

// ---- TIFF ---------------------------------------------------------------

struct FichierMemoire {
    // A growable buffer with a cursor, because libtiff seeks back to patch offsets and may
    // overwrite bytes it wrote earlier.
    std::vector<uint8_t> octets;
    toff_t position = 0;
};

tmsize_t Lire(thandle_t h, void* tampon, tmsize_t n) {
    auto* f = static_cast<FichierMemoire*>(h);
    // At or past the end, reading yields 0 bytes.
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
        // Writing past the end grows the buffer, zero-filling any gap left by a seek; a failed
        // resize returns −1, which libtiff treats as a write error.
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
        // Seeking beyond the end is allowed; the next write fills the gap.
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

// Nothing to release; the buffer belongs to the caller's FichierMemoire.
int Fermer(thandle_t) {
    return 0;
}
toff_t Taille(thandle_t h) {
    return static_cast<FichierMemoire*>(h)->octets.size();
}
// Returning 0 tells libtiff that no memory mapping is available.
int Projeter(thandle_t, void**, toff_t*) {
    return 0;
}
void Liberer(thandle_t, void*, toff_t) {}

} // namespace

std::vector<uint8_t> CoderPngIntensite(const ImageIntensite& image) {
    Verifier(image, false);
    // The texts, kept alive here while libpng reads them.
    std::vector<png_text> textes;
    for (const auto& [cle, valeur] : image.Textes) {
        png_text t{};
        // ASCII values go into uncompressed tEXt chunks and others into iTXt, and the length is
        // set in the field matching the chunk type.
        t.compression = Ascii(valeur) ? PNG_TEXT_COMPRESSION_NONE : PNG_ITXT_COMPRESSION_NONE;
        t.key = const_cast<char*>(cle.c_str());
        t.text = const_cast<char*>(valeur.c_str());
        if (Ascii(valeur))
            t.text_length = valeur.size();
        else
            t.itxt_length = valeur.size();
        textes.push_back(t);
    }
    // One or two bytes per pixel, since a 32-bit image was already refused by Verifier.
    std::vector<uint8_t> ligne(static_cast<size_t>(image.Cote) * static_cast<size_t>(image.Bits / 8));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Avertir);
    // A failed creation is treated as lack of memory.
    if (png == nullptr) throw std::bad_alloc();
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> sortie;
    // When info is null, Coder is not called; the structs are destroyed in every case before any
    // throw.
    const bool fait = info != nullptr && Coder(png, info, image, sortie, ligne, textes);
    png_destroy_write_struct(&png, &info);
    // Any libpng error is reported as bad_alloc, the same as its own out-of-memory case.
    if (!fait) throw std::bad_alloc();
    return sortie;
}

std::vector<uint8_t> CoderTiffIntensite(const ImageIntensite& image) {
    Verifier(image, true);
    FichierMemoire fichier;
    TIFF* tif = TIFFClientOpen("reconstruction", "w", &fichier, Lire, Ecrire, Placer, Fermer, Taille,
                               Projeter, Liberer);
    if (tif == nullptr) throw std::bad_alloc();
    const auto cote = static_cast<uint32_t>(image.Cote);
    // Selects the IEEE float sample format and the floating-point predictor; 8 and 16 bits get
    // unsigned integers with horizontal differencing.
    const bool reels = image.Bits == 32;
    bool fait = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, cote) && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, cote) &&
                TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, image.Bits) &&
                TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1) &&
                TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, reels ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT) &&
                TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
                TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK) &&
                TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
                TIFFSetField(tif, TIFFTAG_PREDICTOR, reels ? PREDICTOR_FLOATINGPOINT : PREDICTOR_HORIZONTAL) &&
                TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0)) &&
                TIFFSetField(tif, TIFFTAG_SOFTWARE, "Zonaplot");
    if (fait && !image.Description.empty())
        fait = TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, image.Description.c_str());
    if (fait && image.Resolution > 0) {
        // Both axes use the same dots per inch.
        fait = TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<double>(image.Resolution)) &&
               TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<double>(image.Resolution)) &&
               TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    // libtiff's predictors work in the row they are given: a copy.
    const size_t octetsLigne = static_cast<size_t>(cote) * static_cast<size_t>(image.Bits / 8);
    std::vector<uint8_t> ligne(octetsLigne);
    // Stops at the first failed field or row, so nothing is written after an error.
    for (uint32_t y = 0; fait && y < cote; ++y) {
        // Each value is Bits/8 bytes, so memcpy takes a row of any depth with the same byte count.
        const size_t debut = static_cast<size_t>(y) * cote;
        if (image.Bits == 8)
            std::memcpy(ligne.data(), image.Octets.data() + debut, octetsLigne);
        else if (image.Bits == 16)
            std::memcpy(ligne.data(), image.Mots.data() + debut, octetsLigne);
        else
            std::memcpy(ligne.data(), image.Reels.data() + debut, octetsLigne);
        // TIFFWriteScanline returns 1 on success; rows are written in order, as strip compression
        // needs.
        fait = TIFFWriteScanline(tif, ligne.data(), y, 0) == 1;
    }
    // The directory is written only if every row succeeded; TIFFClose runs in every case so the
    // handle is released before any throw.
    fait = fait && TIFFWriteDirectory(tif);
    TIFFClose(tif);
    if (!fait) throw std::bad_alloc();
    return std::move(fichier.octets);
}

void EcrirePngIntensite(const std::filesystem::path& fichier, const ImageIntensite& image) {
    // The whole file is encoded before the safe writer opens the target, so an encoding error
    // leaves it untouched.
    EcrireFichierSur(fichier, CoderPngIntensite(image));
}

void EcrireTiffIntensite(const std::filesystem::path& fichier, const ImageIntensite& image) {
    EcrireFichierSur(fichier, CoderTiffIntensite(image));
}

} // namespace zonaplot
