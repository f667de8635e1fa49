// Keys typed while no control of the main window has the focus.
#include "fenetre_principale.h"

namespace zonaplot::ui {

// The keyboard commands on the selected point go here; until they exist a
// key changes nothing.
void TF::FormKeyDown(const QKeyEvent&) {}

} // namespace zonaplot::ui
