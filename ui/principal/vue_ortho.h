#pragma once
// One orthographic view on screen: paints its 201 x 201 raster one pixel per
// pixel and reports the mouse in view pixels.
#include <QPoint>
#include <QWidget>

#include "core/vue_raster.h"

namespace zonaplot::ui {

class TVueOrtho : public QWidget {
    Q_OBJECT
public:
    TVueOrtho(const VueRaster& raster, QWidget* parent);
    const VueRaster& Raster() const { return raster_; }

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
};

} // namespace zonaplot::ui
