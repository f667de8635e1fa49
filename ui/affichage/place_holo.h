#pragma once
// Where the hologram window goes when the user has not placed it: where it
// was designed to be when that leaves the main window clear, else beside
// the main window, and at worst where it hides the least of the main
// window's settings panel (the buttons that compute and print).
#include <QPoint>
#include <QRect>
#include <QSize>

namespace zonaplot::ui {

// Gap left between the two windows' frames.
inline constexpr int EcartFenetres = 8;

// The top left corner of the window's frame, of size `cadre`, within the
// free area `zone`. `principale` is the main window's frame, `panneau` its
// settings panel, both in screen coordinates; `concue` the designed corner.
QPoint PlaceSansCouvrir(const QRect& zone, const QSize& cadre, const QRect& principale, const QRect& panneau,
                        const QPoint& concue);

} // namespace zonaplot::ui
