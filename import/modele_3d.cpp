#include "modele_3d.h"

#include <cmath>

namespace zonaplot {

int64_t AjouterSommet(Modele3D& modele, double x, double y, double z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        ++modele.SommetsIgnores;
        return -1;
    }
    modele.Sommets.push_back({x, y, z});
    return static_cast<int64_t>(modele.Sommets.size()) - 1;
}

} // namespace zonaplot
