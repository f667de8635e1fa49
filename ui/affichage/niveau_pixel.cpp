/*
 * Reads back the level a hologram pixel was drawn from, using the red, green and blue ramps, and
 * makes the text the window shows for it. The first channel with a nonzero slope gives a candidate
 * level, which is kept only if redrawing it matches the colour on all three channels.
 */
#include "niveau_pixel.h"

#include <array>

namespace zonaplot::ui {

std::optional<int> NiveauDeCouleur(Couleur couleur, const EtatCouleurs& couleurs) {
    const std::array<TChgtCoul, 3> rampes{couleurs.CoulRouge, couleurs.CoulVert, couleurs.CoulBleu};
    std::optional<int> niveau;
    for (size_t canal = 0; canal < rampes.size() && !niveau; ++canal) {
        const TChgtCoul& r = rampes[canal];
        if (r.Sens == 0) continue;
        const int valeur = static_cast<int>((couleur >> (8 * canal)) & 0xFF);
        // For example, a value of 255 with Base 55 and Sens 2 gives level 100; truncation may land
        // on a level that the check below then rejects.
        const int n = (valeur - r.Base) / r.Sens;
        if (n >= 0 && n <= 255) niveau = n;
    }
    // The ramps are drawn from whole levels: a level must give the colour
    // on every channel, the flat ones too.
    if (niveau && CouleurNiveau(*niveau, couleurs.CoulRouge, couleurs.CoulVert, couleurs.CoulBleu) ==
                      (couleur & 0xFFFFFF))
        return niveau;
    return std::nullopt;
}

std::string TexteNiveau(Couleur couleur, const EtatCouleurs& couleurs) {
    // In black and white, only pure black or white gets a text; the top byte is masked off.
    if (couleurs.HoloNoirBlanc) {
        if ((couleur & 0xFFFFFF) == Noir) return "noir";
        if ((couleur & 0xFFFFFF) == Blanc) return "blanc";
        return {};
    }
    const std::optional<int> niveau = NiveauDeCouleur(couleur, couleurs);
    return niveau ? std::to_string(*niveau) : std::string();
}

} // namespace zonaplot::ui
