#pragma once
// The hologram as an output file stores it: rows from the top, packed as
// tightly as its colours allow (1 bit per pixel for black and white, 1 byte
// for a grey ramp, 3 for colours), with the resolution the computation
// assumed, so that a printer can reproduce the physical size.
#include "core/couleurs.h"
#include "core/image_holo.h"
#include "core/sortie_image.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zonaplot {

enum class GenreImage {
    NoirBlanc, // 1 bit per pixel, most significant bit first, 1 = white
    Gris,      // 1 byte per pixel, the red channel of a grey ramp
    Couleur,   // 3 bytes per pixel: red, green, blue
};

struct ImageSortie {
    int32_t Cote = 0;       // square side, in pixels
    int32_t Resolution = 0; // dots per inch assumed by the computation
    GenreImage Genre = GenreImage::Couleur;
    std::vector<uint8_t> Octets; // Cote rows of OctetsParLigne() bytes

    size_t OctetsParLigne() const;
    const uint8_t* Ligne(int32_t y) const {
        return Octets.data() + static_cast<size_t>(y) * OctetsParLigne();
    }
    uint8_t* Ligne(int32_t y) { return Octets.data() + static_cast<size_t>(y) * OctetsParLigne(); }
    // The pixel as a 0x00BBGGRR colour.
    Couleur Pixel(int32_t x, int32_t y) const;
};

size_t OctetsParLigne(GenreImage genre, int64_t largeur);

// What the last computation's colours need: black and white, a ramp whose
// 256 levels are all grey, or colours.
GenreImage GenreDesCouleurs(const EtatCouleurs& couleurs);

// An empty (white) image of that kind and size; the memory is checked first
// (std::bad_alloc rather than a partial image).
ImageSortie ImageSortieVide(int32_t cote, int32_t resolution, GenreImage genre);

// The top-left cote x cote square of `image` (white beyond it), turned left
// to right when `miroir` is set (to print on the back of a film).
ImageSortie DepuisImageHolo(const ImageHolo& image, int32_t cote, int32_t resolution,
                            GenreImage genre, bool miroir);

// Packs the rows of a computation, as they come, into `image` (already
// sized by ImageSortieVide); a row outside it is dropped.
class SortieVersImageSortie final : public SortieImage {
  public:
    SortieVersImageSortie(ImageSortie& image, bool miroir) : image_(image), miroir_(miroir) {}
    size_t MemoireAPrendre(int32_t) const override { return 0; }
    void Ligne(int32_t y, const Couleur* pixels, int32_t n) override;

  private:
    ImageSortie& image_;
    bool miroir_;
};

// Passes each row on turned left to right (for an output that takes rows
// as they come, such as the streamed bitmap).
class SortieMiroir final : public SortieImage {
  public:
    explicit SortieMiroir(SortieImage& suite) : suite_(suite) {}
    size_t MemoireAPrendre(int32_t taille) const override { return suite_.MemoireAPrendre(taille); }
    void Ligne(int32_t y, const Couleur* pixels, int32_t n) override {
        ligne_.assign(pixels, pixels + std::max(n, 0));
        std::reverse(ligne_.begin(), ligne_.end());
        suite_.Ligne(y, ligne_.data(), n);
    }

  private:
    SortieImage& suite_;
    std::vector<Couleur> ligne_;
};

} // namespace zonaplot
