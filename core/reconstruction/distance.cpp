#include "distance.h"

#include <algorithm>

#include "core/pluriel.h"

#include "core/conversions.h"

#include <cmath>

namespace zonaplot::reconstruction {

double LireDistance(std::string_view texte) {
    Etendu valeur = 0;
    if (!EssayerDecimal(texte, '.', valeur) && !EssayerDecimal(texte, ',', valeur)) {
        throw ErreurReconstruction("« " + std::string(texte) +
                                   " » n'est pas une distance en mètres (par exemple 1,25 ou 1.25)");
    }
    const double d = static_cast<double>(valeur);
    if (!std::isfinite(d)) {
        throw ErreurReconstruction("« " + std::string(texte) +
                                   " » est une distance hors de toute mesure");
    }
    return d;
}

void VerifierOptique(const Optique& o) {
    if (o.Cote < 1 || !(o.Pas > 0) || !std::isfinite(o.Pas) || !(o.Lambda > 0) ||
        !std::isfinite(o.Lambda)) {
        throw ErreurReconstruction(
            "L'hologramme ne peut pas être reconstruit : il faut une taille, une résolution et une "
            "longueur d'onde positives");
    }
}

std::string TexteLongueur(double metres, char separateur) {
    const double a = std::fabs(metres);
    const char* unite = " m";
    double valeur = metres;
    if (a != 0 && a < 1e-3) {
        unite = " µm";
        valeur = metres * 1e6;
    } else if (a != 0 && a < 1) {
        unite = " mm";
        valeur = metres * 1e3;
    }
    // Three significant digits.
    const double av = std::fabs(valeur);
    const int decimales = av >= 100 ? 0 : av >= 10 ? 1 : 2;
    return FormaterDecimal(valeur, decimales, separateur) + unite;
}

void VerifierDistance(double distance, const Optique& o, char separateur) {
    VerifierOptique(o);
    const double maximum = DistanceMax(o);
    const std::string permis = "la distance doit être comprise entre 0 (exclu) et " +
                               TexteLongueur(maximum, separateur) + " pour cet hologramme de " +
                               Compter(static_cast<uint64_t>(std::max(o.Cote, 0)), "pixel", "pixels");
    if (std::isnan(distance))
        throw ErreurReconstruction("La distance n'est pas un nombre : " + permis);
    if (distance <= 0)
        throw ErreurReconstruction("La distance doit être positive et non nulle : " + permis);
    if (distance > maximum) {
        throw ErreurReconstruction(
            "La distance " + TexteLongueur(distance, separateur) +
            " dépasse ce que l'échantillonnage de l'hologramme permet : " + permis +
            " (au-delà, la limite de bande ne garde presque plus rien)");
    }
}

} // namespace zonaplot::reconstruction
