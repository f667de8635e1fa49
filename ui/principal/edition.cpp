// Scene editing: the views' mouse events, the selection panel and deletion.
#include "fenetre_principale.h"

namespace zonaplot::ui {

void TF::ConnecterEdition() {}

} // namespace zonaplot::ui
