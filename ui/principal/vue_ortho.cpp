#include "vue_ortho.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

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
    const QRect zone = evenement->rect();
    p.drawImage(zone.topLeft(), image, zone);
}

// The pixel under the cursor: a fractional position (a scaled screen) lies in
// the pixel whose top-left corner is below it, so it is floored, not rounded.
static QPoint PositionEntiere(const QMouseEvent* e) {
    const QPointF p = e->position();
    return QPoint(qFloor(p.x()), qFloor(p.y()));
}

void TVueOrtho::mousePressEvent(QMouseEvent* e) { emit Appui(e->button(), PositionEntiere(e)); }
void TVueOrtho::mouseMoveEvent(QMouseEvent* e) { emit Deplacement(PositionEntiere(e), e->buttons()); }
void TVueOrtho::mouseReleaseEvent(QMouseEvent* e) { emit Relachement(e->button(), PositionEntiere(e)); }

} // namespace zonaplot::ui
