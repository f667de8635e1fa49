#include "niveaux.h"

#include <cmath>

#include "conversions.h"

namespace zonaplot {

bool IntervalleNiveaux(ReglesNiveaux regle, int sigmas, const StatistiquesSommes& sommes, double& bas,
                       double& haut) {
    if (regle == ReglesNiveaux::Normalises || sommes.Pixels <= 0) return false;
    if (regle == ReglesNiveaux::Etires) {
        bas = sommes.Min;
        haut = sommes.Max;
    } else {
        const double ecart = static_cast<double>(sigmas) * sommes.EcartType;
        bas = sommes.Moyenne - ecart;
        haut = sommes.Moyenne + ecart;
    }
    if (!(std::isfinite(bas) && std::isfinite(haut) && haut > bas)) return false;
    // The colour pass forms each level in double arithmetic and trusts it
    // within 2^-30 of a whole level: the sums' magnitude over the spread
    // must stay far below 2^22 for that.
    const double ampleur = std::fmax(std::fabs(bas), std::fabs(haut));
    return ampleur / (haut - bas) < 0x1p12;
}

std::string TexteNiveaux(const ReleveNiveaux& releve, char separateur) {
    if (releve.Regle != ReglesNiveaux::Ecretes || !releve.Applique) return {};
    const Etendu pourcent = static_cast<Etendu>(releve.PartEcretee()) * 100;
    // Two decimals; a share that rounds to 0 but is not 0 says so.
    std::string part = FormaterDecimal(pourcent, 2, separateur);
    if (releve.Ecretes > 0 && part == "0") part = std::string("< 0") + separateur + "01";
    return ", " + part + "\u00A0% des pixels écrêtés";
}

} // namespace zonaplot
