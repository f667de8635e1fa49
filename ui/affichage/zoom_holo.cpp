/*
 * Picks entries from the fixed list ZoomsHolo, which runs smallest first, so each function scans
 * it upward and keeps the last entry that passes its test.
 */
#include "zoom_holo.h"

namespace zonaplot::ui {

int RangZoom(ZoomHolo z) {
    int rang = 0;
    for (int i = 0; i < static_cast<int>(ZoomsHolo.size()); ++i) {
        const ZoomHolo& o = ZoomsHolo[static_cast<std::size_t>(i)];
        // o <= z, compared as fractions.
        if (static_cast<int64_t>(o.num) * z.den <= static_cast<int64_t>(z.num) * o.den) rang = i;
    }
    return rang;
}

ZoomHolo ZoomAjuste(int largeur, int hauteur, int placeLargeur, int placeHauteur) {
    // Stays at 1/4 when nothing fits, e.g. 5000 image pixels in 1000 screen pixels.
    ZoomHolo choisi = ZoomsHolo.front();
    for (const ZoomHolo& z : ZoomsHolo)
        if (z.Ecran(largeur) <= placeLargeur && z.Ecran(hauteur) <= placeHauteur) choisi = z;
    return choisi;
}

} // namespace zonaplot::ui
