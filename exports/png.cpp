// PNG through libpng, a row at a time: 1-bit grey for black and white (the
// packed rows as they are: most significant bit first, 1 for white), 8-bit
// grey for a grey ramp, 8-bit RGB otherwise, with the resolution in the pHYs
// chunk (pixels per metre, the only unit PNG knows).
#include "codeurs.h"
#include "core/erreurs.h"

#include <cmath>
#include <csetjmp>
#include <exception>
#include <new>
#include <utility>
#include <png.h>
#include <zlib.h>

namespace zonaplot {

namespace {

void Avertir(png_structp, png_const_charp) {}
void Vider(png_structp) {}

class CodeurPng final : public CodeurFichier {
  public:
    CodeurPng(FluxEcriture& flux, const DescriptionImage& image) : sortie_(flux), image_(image) {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Avertir);
        if (png_ == nullptr) throw std::bad_alloc();
        info_ = png_create_info_struct(png_);
        if (info_ == nullptr) {
            png_destroy_write_struct(&png_, nullptr);
            throw std::bad_alloc();
        }
        try {
            Appeler([this] { Debuter(); });
        } catch (...) {
            png_destroy_write_struct(&png_, &info_);
            throw;
        }
    }
    ~CodeurPng() override { png_destroy_write_struct(&png_, &info_); }
    CodeurPng(const CodeurPng&) = delete;
    CodeurPng& operator=(const CodeurPng&) = delete;

    void Ligne(const uint8_t* octets) override {
        // libpng does not write through the pointer.
        Appeler([this, octets] { png_write_row(png_, const_cast<png_bytep>(octets)); });
    }
    void Finir() override {
        Appeler([this] { png_write_end(png_, info_); });
        sortie_.Vider();
    }

  private:
    void Debuter() {
        png_set_write_fn(png_, this, &CodeurPng::Ajouter, Vider);
        const int couleur = image_.Genre == GenreImage::Couleur ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
        png_set_IHDR(png_, info_, static_cast<png_uint_32>(image_.Largeur), static_cast<png_uint_32>(image_.Hauteur),
                     image_.Genre == GenreImage::NoirBlanc ? 1 : 8, couleur, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (image_.Resolution > 0) {
            const auto parMetre = static_cast<png_uint_32>(std::lround(image_.Resolution / 0.0254));
            png_set_pHYs(png_, info_, parMetre, parMetre, PNG_RESOLUTION_METER);
        }
        // One filter, the difference with the left neighbour (TIFF's
        // horizontal predictor), and zlib's usual strategy: neighbouring
        // pixels of fringes are close, and on a dense colour plate this
        // gives a file 30 % smaller than libpng's choice of a filter per
        // row with its filtered strategy, in the same time.
        png_set_filter(png_, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_compression_strategy(png_, Z_DEFAULT_STRATEGY);
        png_write_info(png_, info_);
    }

    // libpng leaves on an error by longjmp: the calls run under setjmp in
    // a frame that holds nothing to destroy. A failed write of the file is
    // passed on as it was thrown; any other error of libpng is a shortage
    // of memory, the only one these calls can meet.
    template <class F> void Appeler(F&& f) {
        if (!SousSetjmp(f)) {
            if (erreur_) std::rethrow_exception(std::exchange(erreur_, nullptr));
            throw std::bad_alloc();
        }
    }
    template <class F> bool SousSetjmp(F& f) {
        if (setjmp(png_jmpbuf(png_))) return false;
        f();
        return true;
    }

    static void Ajouter(png_structp png, png_bytep octets, png_size_t n) {
        auto* moi = static_cast<CodeurPng*>(png_get_io_ptr(png));
        // No exception may cross libpng: it is kept, and raised once
        // libpng has been left.
        bool echec = false;
        try {
            moi->sortie_.Ajouter(octets, n);
        } catch (...) {
            moi->erreur_ = std::current_exception();
            echec = true;
        }
        if (echec) png_error(png, "écriture");
    }

    TamponFlux sortie_;
    DescriptionImage image_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    std::exception_ptr erreur_;
};

} // namespace

std::unique_ptr<CodeurFichier> CreerCodeurPng(FluxEcriture& flux, const DescriptionImage& image) {
    return std::make_unique<CodeurPng>(flux, image);
}

} // namespace zonaplot
