#pragma once
// The program's own pictures, drawn in code: the emblem (Fresnel rings on a
// plate, as the desktop icon shows them) and the glyph of the about box's
// OK button.
#include <QPixmap>

namespace zonaplot::ui {

// The emblem, `cote` pixels square, transparent around the plate.
QPixmap EmblemeProgramme(int cote);

// A 16 x 16 tick mark in the flat colours of a 16-colour glyph.
QPixmap GlypheOK();

} // namespace zonaplot::ui
