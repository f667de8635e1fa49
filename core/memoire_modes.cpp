/*
 * Swaps the Etendue field's text with the stored value of a newly checked mode, moving the marker
 * to it. Var, then Pix, then TminL are tried, skipping any that already holds the marker.
 */
#include "memoire_modes.h"

namespace zonaplot {

bool EchangerMode(bool varCoche, bool pixCoche, MemoireModes& m, std::string& texteEtendue) {
    const std::string marque = MarqueModeCourant;
    std::string* nouveau = nullptr;
    if (varCoche && m.Var != marque) {
        nouveau = &m.Var;
    } else if (pixCoche && m.Pix != marque) {
        nouveau = &m.Pix;
    } else if (m.TminL != marque) {
        nouveau = &m.TminL;
    }
    if (nouveau == nullptr) return false;

    // The old mode is the first other button that holds the marker.
    for (std::string* autre : {&m.Var, &m.Pix, &m.TminL}) {
        if (autre != nouveau && *autre == marque) {
            *autre = texteEtendue;
            break;
        }
    }
    texteEtendue = *nouveau;
    *nouveau = marque;
    return true;
}

} // namespace zonaplot
