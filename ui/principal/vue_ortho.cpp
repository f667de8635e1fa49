#include "vue_ortho.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>
#include <algorithm>

namespace zonaplot::ui {

TVueOrtho::TVueOrtho(const VueRaster& raster, QWidget* parent) : QWidget(parent), raster_(raster) {
    setFixedSize(VueRaster::Cote, VueRaster::Cote);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TVueOrtho::paintEvent(QPaintEvent* evenement) {
    // 0x00BBGGRR words are the bytes R, G, B, 0 in memory: RGBX8888, no copy.
    const QImage image(reinterpret_cast<const uchar*>(raster_.Donnees()), VueRaster::Cote,
                       VueRaster::Cote, VueRaster::Cote * 4, QImage::Format_RGBX8888);
    QPainter p(this);
    // Every raster pixel stays a sharp square, also where the screen scales
    // the widget (a device pixel ratio of 2): no smoothing between pixels.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect zone = evenement->rect();
    if (zoom_ == 1) {
        p.drawImage(zone.topLeft(), image, zone);
        return;
    }
    // The raster pixels that the zone touches, each drawn zoom_ times larger.
    const QRect source(QPoint(zone.left() / zoom_, zone.top() / zoom_),
                       QPoint(zone.right() / zoom_, zone.bottom() / zoom_));
    const QRect cible(source.topLeft() * zoom_, source.size() * zoom_);
    p.drawImage(cible, image, source);
}

void TVueOrtho::FixerZoom(int zoom) {
    zoom_ = std::clamp(zoom, 1, ZoomMax);
    setFixedSize(VueRaster::Cote * zoom_, VueRaster::Cote * zoom_);
    update();
}

// A fractional position (a scaled screen) lies in the pixel whose top-left
// corner is below it, and a screen pixel in the raster pixel whose square
// holds it: both floored, not rounded nor truncated toward zero, so that
// positions left of or above the view keep their distance to its edge.
QPoint TVueOrtho::PositionRaster(QPointF p) const {
    const auto raster = [this](double v) {
        const int ecran = qFloor(v);
        return ecran >= 0 ? ecran / zoom_ : -((-ecran + zoom_ - 1) / zoom_);
    };
    return QPoint(raster(p.x()), raster(p.y()));
}

void TVueOrtho::mousePressEvent(QMouseEvent* e) { emit Appui(e->button(), PositionRaster(e->position())); }
void TVueOrtho::mouseMoveEvent(QMouseEvent* e) { emit Deplacement(PositionRaster(e->position()), e->buttons()); }
void TVueOrtho::mouseReleaseEvent(QMouseEvent* e) { emit Relachement(e->button(), PositionRaster(e->position())); }

} // namespace zonaplot::ui
