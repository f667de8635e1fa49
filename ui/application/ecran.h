#pragma once
// The room that a window has on the screen: the screen's area left free by
// the desktop's panels, less the frame that the window manager adds.
#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

namespace zonaplot::ui {

// The desktop's free area on the screen that shows `fenetre` (the primary
// screen before it is shown).
QRect ZoneEcran(const QWidget& fenetre);

// The frame around the window's client area: as the window manager drew it
// once the window has been shown, an estimate before.
QMargins CadreFenetre(const QWidget& fenetre);

// The largest client area whose frame fits in the free area.
QSize ClientMaximal(const QWidget& fenetre);

// Moves the window, frame included, inside the free area where it went past
// an edge (the top edge first, so that the title bar can be reached).
void GarderDansEcran(QWidget& fenetre);

// Puts the window's frame's top left corner at `coin`, before or after the
// window manager has framed it.
void PlacerCadre(QWidget& fenetre, QPoint coin);

} // namespace zonaplot::ui
