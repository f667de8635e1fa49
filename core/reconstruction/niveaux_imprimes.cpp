#include "niveaux_imprimes.h"

#include "distance.h"

#include <array>

namespace zonaplot::reconstruction {

std::vector<uint8_t> NiveauxImprimes(const ImageHolo& image, int32_t taille,
                                     const EtatCouleurs& couleurs) {
    if (taille < 1 || image.Largeur() < taille || image.Hauteur() < taille) {
        throw ErreurReconstruction(
            "Aucun hologramme complet n'est disponible pour la reconstruction");
    }
    // In 256 levels, a channel that changes along the ramp holds the level:
    // Base + Sens x level, truncated (so a falling channel gives back the
    // level rounded up, at most one level away).
    int decalage = -1;
    int sens = 0;
    if (!couleurs.HoloNoirBlanc) {
        const std::array<const TChgtCoul*, 3> canaux{&couleurs.CoulRouge, &couleurs.CoulVert,
                                                     &couleurs.CoulBleu};
        for (int c = 0; c < 3 && decalage < 0; ++c) {
            if (canaux[static_cast<size_t>(c)]->Sens != 0) {
                decalage = 8 * c;
                sens = canaux[static_cast<size_t>(c)]->Sens;
            }
        }
        if (decalage < 0) {
            throw ErreurReconstruction("L'hologramme a été calculé avec la même couleur aux deux "
                                       "bouts de la rampe : son image ne "
                                       "garde pas les niveaux. Calculez-le avec deux couleurs "
                                       "différentes ou en noir et blanc");
        }
    }
    std::vector<uint8_t> niveaux(static_cast<size_t>(taille) * static_cast<size_t>(taille));
    for (int32_t y = 0; y < taille; ++y) {
        const Couleur* ligne = image.Ligne(y);
        uint8_t* sortie = niveaux.data() + static_cast<size_t>(y) * static_cast<size_t>(taille);
        if (couleurs.HoloNoirBlanc) {
            for (int32_t x = 0; x < taille; ++x)
                sortie[x] = (ligne[x] & 0xFFFFFF) != 0 ? 255 : 0;
        } else {
            for (int32_t x = 0; x < taille; ++x) {
                const auto v = static_cast<uint8_t>(ligne[x] >> decalage);
                sortie[x] = sens > 0 ? v : static_cast<uint8_t>(255 - v);
            }
        }
    }
    return niveaux;
}

} // namespace zonaplot::reconstruction
