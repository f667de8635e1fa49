/*
 * Turns the top-left taille × taille square of a colour hologram image into printed levels. Each
 * pixel's colour is reduced to one grey level by a weighted sum of its channels.
 */
#include "niveaux_imprimes.h"

#include "distance.h"

#include <cmath>

namespace zonaplot::reconstruction {

uint8_t TransmittanceCouleur(Couleur couleur) {
    // Red is the low byte; a pure green 0x00FF00 gives 0.7152 × 255 ≈ 182.4, which becomes 182.
    const double rouge = couleur & 0xFF;
    const double vert = (couleur >> 8) & 0xFF;
    const double bleu = (couleur >> 16) & 0xFF;
    // Weights summing to 1: a grey gives back its own value.
    return static_cast<uint8_t>(std::lround(0.2126 * rouge + 0.7152 * vert + 0.0722 * bleu));
}

std::vector<uint8_t> NiveauxImprimes(const ImageHolo& image, int32_t taille) {
    // The image must hold the whole square; extra columns and rows are ignored.
    if (taille < 1 || image.Largeur() < taille || image.Hauteur() < taille) {
        throw ErreurReconstruction(
            "Aucun hologramme complet n'est disponible pour la reconstruction");
    }
    std::vector<uint8_t> niveaux(static_cast<size_t>(taille) * static_cast<size_t>(taille));
    for (int32_t y = 0; y < taille; ++y) {
        const Couleur* ligne = image.Ligne(y);
        uint8_t* sortie = niveaux.data() + static_cast<size_t>(y) * static_cast<size_t>(taille);
        for (int32_t x = 0; x < taille; ++x)
            sortie[x] = TransmittanceCouleur(ligne[x] & 0xFFFFFF);
    }
    return niveaux;
}

} // namespace zonaplot::reconstruction
