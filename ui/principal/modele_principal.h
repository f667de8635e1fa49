#pragma once
// The program's data that the main window owns: the scene, the state of the
// last computation, the document flag, the emission-mode memory and the two
// view rasters. The settings themselves live in the settings controls.
#include <cstdint>

#include "core/calcul.h"
#include "core/memoire_modes.h"
#include "core/scene.h"
#include "core/vue_raster.h"

namespace zonaplot::ui {

struct ModelePrincipal {
    Scene scene;
    // TailleHolo, HoloNoirBlanc and the channel ramps.
    EtatHologramme etat;
    // The document's file name names a document of this scene.
    bool FichierNomme = false;
    // Value of "Etendue" kept for each emission-limit mode.
    MemoireModes modes;
    VueRaster ImageXY;
    VueRaster ImageZY;
    // Largest hologram side the hologram window could take (set at start).
    int32_t TailleMax = 0;
};

} // namespace zonaplot::ui
