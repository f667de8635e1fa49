/*
 * Paints a TForme either as a filled black rectangle or as a one-pixel black outline; mouse events
 * pass through it to the widgets beneath.
 */
#include "forme.h"

#include <QPainter>

namespace zonaplot::ui {

TForme::TForme(Genre genre, QWidget* parent) : QWidget(parent), genre_(genre) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TForme::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (genre_ == Genre::Trait) {
        p.fillRect(rect(), Qt::black);
    } else {
        p.setPen(QPen(Qt::black, 0));
        p.drawRect(0, 0, width() - 1, height() - 1);
    }
}

} // namespace zonaplot::ui
