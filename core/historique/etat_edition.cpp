/*
 * Checks whether two whole editor states are equal. The point lists, selection, Dernier and
 * commands flag are compared directly, and both views pixel by pixel over Cote × Cote colours.
 */
#include "etat_edition.h"

#include <algorithm>

namespace zonaplot {

bool PixelsEgaux(const VueRaster& a, const VueRaster& b) {
    constexpr size_t n = static_cast<size_t>(VueRaster::Cote) * VueRaster::Cote;
    return std::equal(a.Donnees(), a.Donnees() + n, b.Donnees());
}

bool operator==(const EtatEdition& a, const EtatEdition& b) {
    return a.Objets == b.Objets && a.Selection == b.Selection && a.Dernier == b.Dernier &&
           a.Commandes == b.Commandes && PixelsEgaux(a.XY, b.XY) && PixelsEgaux(a.ZY, b.ZY);
}

} // namespace zonaplot
