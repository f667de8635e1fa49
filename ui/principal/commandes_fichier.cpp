// Document commands: open a document or a point list, save, save as, and
// save the hologram image as a bitmap.
#include "fenetre_principale.h"

namespace zonaplot::ui {

void TF::ConnecterFichiers() {}

} // namespace zonaplot::ui
