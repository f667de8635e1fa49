#pragma once
// Where the computation puts its image: row after row, from the top. The
// window's image takes them as they come; a program that only writes a file
// can keep them in the file's own layout.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "couleurs.h"
#include "image_holo.h"

namespace zonaplot {

class SortieImage {
public:
    virtual ~SortieImage() = default;
    // Bytes the destination will still allocate for a taille x taille
    // image: counted with the computation's own before it starts.
    virtual size_t MemoireAPrendre(int32_t taille) const = 0;
    // Row y of the image, n pixels of 0x00BBGGRR colours. Rows come in
    // order, once SuiviCalcul::AvantEcriture has run.
    virtual void Ligne(int32_t y, const Couleur* pixels, int32_t n) = 0;
};

// The rows into the top-left square of an image, as it is when they come
// (the window sizes it in AvantEcriture); what falls outside is dropped.
class SortieVersImage final : public SortieImage {
public:
    explicit SortieVersImage(ImageHolo& image) : image_(image) {}

    size_t MemoireAPrendre(int32_t taille) const override {
        if (image_.Largeur() >= taille && image_.Hauteur() >= taille) return 0;
        const auto cote = static_cast<size_t>(std::max(taille, 0));
        return cote * cote * sizeof(Couleur);
    }
    void Ligne(int32_t y, const Couleur* pixels, int32_t n) override {
        if (y < 0 || y >= image_.Hauteur()) return;
        std::copy(pixels, pixels + std::min(n, image_.Largeur()), image_.Ligne(y));
    }

private:
    ImageHolo& image_;
};

} // namespace zonaplot
