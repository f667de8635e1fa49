#pragma once
// One orthographic view on screen: paints its 201 x 201 raster with each
// raster pixel as a square of `Zoom()` screen pixels, and reports the mouse
// in raster pixels (cube positions), whatever the zoom.
#include <QPoint>
#include <QWidget>

#include "core/vue_raster.h"

namespace zonaplot::ui {

class TVueOrtho : public QWidget {
    Q_OBJECT
public:
    TVueOrtho(const VueRaster& raster, QWidget* parent);
    const VueRaster& Raster() const { return raster_; }

    static constexpr int ZoomMax = 4;
    int Zoom() const { return zoom_; }
    // 1 to ZoomMax; the widget becomes 201 * zoom pixels square.
    void FixerZoom(int zoom);
    // The raster pixel that shows at widget position `p` (outside the view
    // too, for drags carried past its edges).
    QPoint PositionRaster(QPointF p) const;

signals:
    void Appui(Qt::MouseButton bouton, QPoint position);
    // `boutons`: the buttons held during the move.
    void Deplacement(QPoint position, Qt::MouseButtons boutons);
    void Relachement(Qt::MouseButton bouton, QPoint position);

protected:
    void paintEvent(QPaintEvent* evenement) override;
    void mousePressEvent(QMouseEvent* evenement) override;
    void mouseMoveEvent(QMouseEvent* evenement) override;
    void mouseReleaseEvent(QMouseEvent* evenement) override;

private:
    const VueRaster& raster_;
    int zoom_ = 1;
};

} // namespace zonaplot::ui
