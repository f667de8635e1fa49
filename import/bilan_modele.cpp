/*
 * Builds the summary of a model read. Meshes get closedness and orientation from the topology
 * analysis. Clouds get their count of isolated points. Both get the compactness test, which for
 * clouds is run a second time with the isolated points masked out.
 */
#include "bilan_modele.h"

#include "points_isoles.h"
#include "topologie.h"

#include <algorithm>

namespace zonaplot {

BilanModele EtablirBilan(const Modele3D& modele) {
    BilanModele b;
    if (modele.EstMaillage()) {
        const TopologieMaillage t = AnalyserTopologie(modele);
        b.Ferme = t.Ferme;
        b.OrientationIncoherente = t.OrientationIncoherente();
        b.Ramasse = b.RamasseSansIsoles = ModeleRamasse(modele.Sommets);
        return b;
    }
    const std::vector<bool> isoles = PointsIsoles(modele.Sommets);
    const auto nombre = static_cast<uint64_t>(std::count(isoles.begin(), isoles.end(), true));
    b.Ramasse = ModeleRamasse(modele.Sommets);
    // As the import does: a cloud made only of isolated points keeps them.
    if (nombre == modele.Sommets.size()) {
        // PointsIsoles then stays 0, as it also does for an empty cloud, where both counts are 0.
        b.RamasseSansIsoles = b.Ramasse;
        return b;
    }
    b.PointsIsoles = nombre;
    b.RamasseSansIsoles = nombre > 0 ? ModeleRamasse(modele.Sommets, isoles) : b.Ramasse;
    return b;
}

} // namespace zonaplot
