#pragma once
// What a model read says about its import, before any option is chosen:
// none of it depends on the turns or the mirror, which only move the model
// about in the cube.
#include "modele_3d.h"

#include <cstdint>

namespace zonaplot {

struct BilanModele {
    // Meshes: every edge shared by two faces, and neighbouring faces that
    // do not turn the same way.
    bool Ferme = false;
    bool OrientationIncoherente = false;
    // Clouds: the points that "Ignorer les points isolés" leaves out.
    uint64_t PointsIsoles = 0;
    // Most of the model fits in less than a tenth of the cube's side, with
    // every point, and without the isolated ones (clouds).
    bool Ramasse = false;
    bool RamasseSansIsoles = false;
};

BilanModele EtablirBilan(const Modele3D& modele);

} // namespace zonaplot
