#include "emblemes.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zonaplot::ui {

namespace {
const QColor Papier(0xF4, 0xF1, 0xE8);
const QColor Encre(0x1B, 0x2A, 0x4A);
const QColor Or(0xE8, 0xB2, 0x1C);
constexpr int NbAnneaux = 14;
} // namespace

QPixmap EmblemeProgramme(int cote) {
    QPixmap image(cote, cote);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 64-unit plate, like the desktop icon.
    p.scale(cote / 64.0, cote / 64.0);

    QPainterPath plaque;
    plaque.addRoundedRect(QRectF(2, 2, 60, 60), 9, 9);
    p.fillPath(plaque, Papier);
    QPainterPath interieur;
    interieur.addRoundedRect(QRectF(4, 4, 56, 56), 7, 7);
    p.save();
    p.setClipPath(interieur);
    p.setPen(Qt::NoPen);
    // Fresnel zones: the k-th ring edge lies at a radius proportional to
    // sqrt(k), so every zone has the same area, dark and light in turn.
    const QPointF centre(32, 32);
    const double rayonExterieur = 28.0;
    for (int k = NbAnneaux; k >= 1; --k) {
        const double r = rayonExterieur * std::sqrt(static_cast<double>(k) / NbAnneaux);
        p.setBrush((NbAnneaux - k) % 2 == 0 ? Papier : Encre);
        p.drawEllipse(centre, r, r);
    }
    p.restore();
    p.setPen(QPen(Encre, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(plaque);
    p.setPen(Qt::NoPen);
    p.setBrush(Or);
    p.drawEllipse(centre, 2.2, 2.2);
    return image;
}

QPixmap GlypheOK() {
    QPixmap glyphe(16, 16);
    glyphe.fill(Qt::transparent);
    QPainter p(&glyphe);
    // Hard edges: the glyph keeps to a few plain colours.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPoint trait[] = {QPoint(2, 8), QPoint(6, 12), QPoint(13, 3)};
    p.setPen(QPen(QColor(0, 0x80, 0), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPolyline(trait, 3);
    p.setPen(QPen(QColor(0, 0xFF, 0), 1));
    p.drawPolyline(trait, 3);
    return glyphe;
}

} // namespace zonaplot::ui
