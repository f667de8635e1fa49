// Printing the hologram, the help text and the about box.
#include "fenetre_principale.h"

namespace zonaplot::ui {

void TF::ConnecterSorties() {}

} // namespace zonaplot::ui
