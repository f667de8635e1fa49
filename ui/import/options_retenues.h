#pragma once
// The import options last accepted, kept with the program's other settings
// (QSettings, beside the recent documents) so that the next import, in this
// session or a later one, offers them again.
#include "import/options_import.h"

namespace zonaplot::ui {

// The options kept; the defaults at first. Values edited by hand outside
// their range are brought back into it.
OptionsImport OptionsImportRetenues();

// Keeps `options`. For a point cloud (`maillage` false) the hidden-face
// choice, which does not apply, stays as it was.
void RetenirOptionsImport(const OptionsImport& options, bool maillage);

} // namespace zonaplot::ui
