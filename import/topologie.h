#pragma once
// How a mesh's faces hold together: whether it is closed (every edge shared
// by exactly two faces), and whether neighbouring faces turn the same way
// (each shared edge run in opposite directions by its two faces).
//
// Vertices at the same place count as one, so that a mesh whose faces each
// carry their own corners (STL) is seen as the surface it is.
#include "modele_3d.h"

#include <cstdint>

namespace zonaplot {

struct TopologieMaillage {
    bool Ferme = false;
    // Shared edges that both their faces run the same way.
    uint64_t AretesIncoherentes = 0;
    bool OrientationIncoherente() const { return AretesIncoherentes > 0; }
};

// Faces whose corners are not three distinct places (flat lines) are left
// out. A model without faces is not closed.
TopologieMaillage AnalyserTopologie(const Modele3D& modele);

} // namespace zonaplot
