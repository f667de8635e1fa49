// TIFF through libtiff, strip after strip as the rows come, into a seekable
// file (libtiff goes back to the header once the directory is written).
// Black and white: 1 bit per pixel, CCITT Group 4, 0 for white as fax
// machines and film recorders expect; otherwise 8-bit grey or RGB with LZW
// after horizontal differencing (neighbouring pixels of a hologram's fringes
// are close: the differences compress far better than the levels). The
// resolution is in dots per inch. A file that could pass 4 GiB is BigTIFF.
#include "codeurs.h"
#include "core/erreurs.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <tiffio.h>
#include <vector>

namespace zonaplot {

namespace {

// Strips of about this many uncompressed bytes: libtiff holds one strip's
// encoded bytes in memory, and a reader decodes a strip at a time.
constexpr uint64_t OctetsParBande = uint64_t{1} << 20;

uint32_t LignesParBande(const DescriptionImage& image) {
    const uint64_t parLigne = std::max<uint64_t>(image.OctetsParLigne(), 1);
    return static_cast<uint32_t>(std::clamp<uint64_t>(OctetsParBande / parLigne, 1,
                                                      static_cast<uint64_t>(std::max<int64_t>(image.Hauteur, 1))));
}

class CodeurTiff final : public CodeurFichier {
  public:
    CodeurTiff(int fd, const DescriptionImage& image)
        : image_(image), ligne_(image.OctetsParLigne()) {
        tif_ = TIFFFdOpen(fd, "hologramme", TiffEnBigTiff(image) ? "w8" : "w");
        if (tif_ == nullptr) throw std::bad_alloc();
        if (!Debuter()) {
            Fermer();
            throw std::bad_alloc();
        }
    }
    ~CodeurTiff() override { Fermer(); }
    CodeurTiff(const CodeurTiff&) = delete;
    CodeurTiff& operator=(const CodeurTiff&) = delete;

    void Ligne(const uint8_t* octets) override {
        std::memcpy(ligne_.data(), octets, ligne_.size());
        // The packed rows keep 1 for white; this file 0.
        if (image_.Genre == GenreImage::NoirBlanc) {
            for (uint8_t& o : ligne_)
                o = static_cast<uint8_t>(~o);
        }
        if (TIFFWriteScanline(tif_, ligne_.data(), static_cast<uint32_t>(y_), 0) != 1) Echec();
        ++y_;
    }
    void Finir() override {
        const bool fait = TIFFWriteDirectory(tif_) != 0;
        Fermer();
        if (!fait) Echec();
    }

  private:
    bool Debuter() {
        const bool noirBlanc = image_.Genre == GenreImage::NoirBlanc;
        const bool couleur = image_.Genre == GenreImage::Couleur;
        bool fait =
            TIFFSetField(tif_, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image_.Largeur)) &&
            TIFFSetField(tif_, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image_.Hauteur)) &&
            TIFFSetField(tif_, TIFFTAG_BITSPERSAMPLE, noirBlanc ? 1 : 8) &&
            TIFFSetField(tif_, TIFFTAG_SAMPLESPERPIXEL, couleur ? 3 : 1) &&
            TIFFSetField(tif_, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(tif_, TIFFTAG_PHOTOMETRIC,
                         noirBlanc ? PHOTOMETRIC_MINISWHITE
                         : couleur ? PHOTOMETRIC_RGB
                                   : PHOTOMETRIC_MINISBLACK) &&
            TIFFSetField(tif_, TIFFTAG_COMPRESSION, noirBlanc ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW) &&
            (noirBlanc || TIFFSetField(tif_, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL)) &&
            TIFFSetField(tif_, TIFFTAG_ROWSPERSTRIP, LignesParBande(image_));
        if (fait && image_.Resolution > 0) {
            fait = TIFFSetField(tif_, TIFFTAG_XRESOLUTION, static_cast<double>(image_.Resolution)) &&
                   TIFFSetField(tif_, TIFFTAG_YRESOLUTION, static_cast<double>(image_.Resolution)) &&
                   TIFFSetField(tif_, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        }
        // The strip's buffer is taken now, before any row is computed.
        return fait && TIFFWriteBufferSetup(tif_, nullptr, static_cast<tmsize_t>(-1)) != 0;
    }
    void Fermer() {
        // TIFFFdOpen's file is the caller's: TIFFCleanup frees libtiff's
        // state without closing it.
        if (tif_ != nullptr) TIFFCleanup(tif_);
        tif_ = nullptr;
    }
    // libtiff reports its failures through its handlers: they are the
    // scratch file's writes (disk full) or a shortage of memory.
    [[noreturn]] void Echec() {
        throw Erreur("Le fichier TIFF n'a pas pu être écrit (disque plein ou mémoire insuffisante)");
    }

    DescriptionImage image_;
    TIFF* tif_ = nullptr;
    std::vector<uint8_t> ligne_;
    int64_t y_ = 0;
};

} // namespace

bool TiffEnBigTiff(const DescriptionImage& image) {
    // The worst growth of the compression over the packed rows (Group 4 on
    // single-pixel alternations, LZW on noise), the strips' offsets and the
    // directory: beyond 4 GiB, the classic file could not address it.
    const uint64_t brut = image.OctetsBruts();
    const uint64_t pire = image.Genre == GenreImage::NoirBlanc ? 4 * brut : brut + brut / 2;
    const uint64_t bandes = static_cast<uint64_t>(std::max<int64_t>(image.Hauteur, 0)) / LignesParBande(image) + 1;
    return pire + 16 * bandes + (uint64_t{1} << 16) > 0xFFFFFFFFu;
}

std::unique_ptr<CodeurFichier> CreerCodeurTiff(int fd, const DescriptionImage& image) {
    return std::make_unique<CodeurTiff>(fd, image);
}

} // namespace zonaplot
