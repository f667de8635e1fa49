#include "place_holo.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zonaplot::ui {

namespace {

QPoint DansZone(QPoint coin, const QSize& cadre, const QRect& zone) {
    coin.setX(std::max(std::min(coin.x(), zone.right() + 1 - cadre.width()), zone.left()));
    coin.setY(std::max(std::min(coin.y(), zone.bottom() + 1 - cadre.height()), zone.top()));
    return coin;
}

int64_t Aire(const QRect& r) { return r.isEmpty() ? 0 : int64_t{r.width()} * r.height(); }

} // namespace

QPoint PlaceSansCouvrir(const QRect& zone, const QSize& cadre, const QRect& principale, const QRect& panneau,
                        const QPoint& concue) {
    // In order of preference; each brought inside the free area.
    const QPoint candidats[] = {
        concue,
        {principale.right() + 1 + EcartFenetres, principale.top()},
        {principale.left() - EcartFenetres - cadre.width(), principale.top()},
        {principale.left(), principale.bottom() + 1 + EcartFenetres},
        {principale.left(), principale.top() - EcartFenetres - cadre.height()},
        // Right against the free area's right edge, at its top: the views'
        // side of the main window rather than its panel.
        {zone.right() + 1 - cadre.width(), zone.top()},
    };
    QPoint meilleur = DansZone(concue, cadre, zone);
    int64_t moindre = std::numeric_limits<int64_t>::max();
    for (const QPoint& c : candidats) {
        const QPoint coin = DansZone(c, cadre, zone);
        const QRect place(coin, cadre);
        if (!place.intersects(principale)) return coin;
        const int64_t couvert = Aire(place.intersected(panneau));
        if (couvert < moindre) {
            moindre = couvert;
            meilleur = coin;
        }
    }
    return meilleur;
}

} // namespace zonaplot::ui
