#include "vues.h"

namespace zonaplot {

static_assert(OffsetsMarque.front().dx == -4 && OffsetsMarque.front().dy == -2);
static_assert(OffsetsMarque.back().dx == 4 && OffsetsMarque.back().dy == 2);

namespace {

// Turns every pixel of the disc around (h, v) that is exactly `avant` into
// `apres`. A read outside the view never gives one of the view colours, so
// the disc is simply cut at the edges.
void Repeindre(VueRaster& vue, int h, int v, const DecalageMarque& d, Couleur avant, Couleur apres) {
    const int x = h + d.dx;
    const int y = v + d.dy;
    if (vue.Pixel(x, y) == avant) vue.FixerPixel(x, y, apres);
}

void Parcourir(Vues& vues, const THoloObj& p, Couleur avant, Couleur apres) {
    for (const DecalageMarque& d : OffsetsMarque) {
        Repeindre(vues.ImageXY, p.X, p.Y, d, avant, apres);
        Repeindre(vues.ImageZY, p.Z, p.Y, d, avant, apres);
    }
}

} // namespace

void Vues::MarquerSelection(const THoloObj& point) { Parcourir(*this, point, Blanc, Jaune); }

void Vues::EffacerMarque(const THoloObj& point) { Parcourir(*this, point, Jaune, Blanc); }

void Vues::Tracer(const THoloObj& point) {
    TracerXY(point);
    TracerZY(point);
}

void Vues::LibererXY(const Scene& scene) {
    const THoloObj& p = scene.Selection();
    if (scene.SeulEnXY()) ImageXY.FixerPixel(p.X, p.Y, Blanc);
}

void Vues::LibererZY(const Scene& scene) {
    const THoloObj& p = scene.Selection();
    if (scene.SeulEnZY()) ImageZY.FixerPixel(p.Z, p.Y, Blanc);
}

void Vues::Effacer() {
    ImageXY.Effacer();
    ImageZY.Effacer();
}

} // namespace zonaplot
