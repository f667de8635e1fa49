/*
 * Reads the viewing distance from text, checks the plate's optics, and refuses a distance outside
 * DistanceMin..DistanceMax with a French message giving the allowed range. Lengths are written by
 * a chain of helpers: Unite picks nm, µm, mm or m, Decimales turns significant digits into
 * decimals, and Ecrire rounds and formats the number; ChiffresUtiles decides how many digits a
 * typed distance needs.
 */
#include "distance.h"

#include <algorithm>

#include "core/pluriel.h"

#include "core/conversions.h"

#include <cmath>

namespace zonaplot::reconstruction {

double LireDistance(std::string_view texte) {
    Etendu valeur = 0;
    // The point is tried first, then the comma, so "1,25" fails the first attempt and is read by
    // the second.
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
    // The negated comparisons also refuse NaN, which fails every comparison; Source may be 0, but
    // Pas and Lambda must be strictly positive.
    if (o.Cote < 1 || !(o.Pas > 0) || !std::isfinite(o.Pas) || !(o.Lambda > 0) ||
        !std::isfinite(o.Lambda) || !(o.Source >= 0) || !std::isfinite(o.Source)) {
        throw ErreurReconstruction(
            "L'hologramme ne peut pas être reconstruit : il faut une taille, une résolution et une "
            "longueur d'onde positives");
    }
}

namespace {

// The unit a length is written in, and its value in that unit.
const char* Unite(double metres, double& valeur) {
    // Zero and anything of 1 m or more stays in metres; for example 6.328e-7 becomes 632.8 nm and
    // 4.23e-5 becomes 42.3 µm.
    const double a = std::fabs(metres);
    if (a != 0 && a < 1e-6) {
        valeur = metres * 1e9;
        return " nm";
    }
    if (a != 0 && a < 1e-3) {
        valeur = metres * 1e6;
        return " µm";
    }
    if (a != 0 && a < 1) {
        valeur = metres * 1e3;
        return " mm";
    }
    valeur = metres;
    return " m";
}

// Decimals that give `chiffres` significant digits to `valeur`.
int Decimales(double valeur, int chiffres) {
    const double a = std::fabs(valeur);
    if (a == 0) return 0;
    // For example 632.8 at 3 digits: floor(log10) is 2, so 3 - 1 - 2 = 0 decimals and it is
    // written "633"; 1.25 at 3 digits gets 2 decimals.
    return std::max(0, chiffres - 1 - static_cast<int>(std::floor(std::log10(a))));
}

enum class Arrondi { Proche, Haut, Bas };

std::string Ecrire(double metres, int chiffres, Arrondi arrondi, char separateur) {
    double valeur = 0;
    const char* unite = Unite(metres, valeur);
    const int decimales = Decimales(valeur, chiffres);
    const double echelle = std::pow(10.0, decimales);
    // A bound is rounded inwards, so that the number shown is allowed.
    if (arrondi == Arrondi::Haut) valeur = std::ceil(valeur * echelle * (1 - 1e-12)) / echelle;
    if (arrondi == Arrondi::Bas) valeur = std::floor(valeur * echelle * (1 + 1e-12)) / echelle;
    return FormaterDecimal(valeur, decimales, separateur) + unite;
}

// Significant digits (at most 6) that write `metres` without losing more
// than a millionth of it.
int ChiffresUtiles(double metres) {
    double valeur = 0;
    Unite(metres, valeur);
    // Zero and non-finite values get 1 digit.
    if (!std::isfinite(valeur) || valeur == 0) return 1;
    // This takes the first count whose rounding lands within 1e-9 of the value. For 1.25: 1 digit
    // gives 1 and 2 digits give 1.3 (round of 12.5), both too far off, while 3 digits give 1.25
    // exactly.
    for (int chiffres = 1; chiffres < 6; ++chiffres) {
        const double echelle = std::pow(10.0, Decimales(valeur, chiffres));
        if (std::fabs(std::round(valeur * echelle) / echelle - valeur) <= 1e-9 * std::fabs(valeur))
            return chiffres;
    }
    return 6;
}

} // namespace

std::string TexteLongueur(double metres, char separateur) {
    return Ecrire(metres, 3, Arrondi::Proche, separateur);
}

std::string TexteDistance(double metres, char separateur) {
    // Only +infinity reads as "l'infini"; NaN and -infinity get the other phrase.
    if (!std::isfinite(metres)) return metres > 0 ? "l'infini" : "une distance hors de toute mesure";
    return Ecrire(metres, ChiffresUtiles(metres), Arrondi::Proche, separateur);
}

std::string TextePlage(const Optique& o, char separateur, double distance) {
    // At least as many digits as the distance refused, so that it never
    // reads as one of the ends.
    const int chiffres = std::isfinite(distance) ? std::max(4, ChiffresUtiles(distance)) : 4;
    // DistanceMax may be infinite, and is then written "l'infini".
    const double haut = DistanceMax(o);
    return "entre " + Ecrire(DistanceMin(o), chiffres, Arrondi::Haut, separateur) + " et " +
           (std::isfinite(haut) ? Ecrire(haut, chiffres, Arrondi::Bas, separateur)
                                : std::string("l'infini"));
}

void VerifierDistance(double distance, const Optique& o, char separateur) {
    VerifierOptique(o);
    // The message is built after VerifierOptique so that DistanceMin and DistanceMax are computed
    // from valid optics.
    const std::string permis =
        "la distance doit être comprise " + TextePlage(o, separateur, distance) +
        " (une longueur d'onde au moins) pour cet hologramme de " +
        Compter(static_cast<uint64_t>(std::max(o.Cote, 0)), "pixel", "pixels");
    // NaN is tested first because it would pass every comparison that follows.
    if (std::isnan(distance))
        throw ErreurReconstruction("La distance n'est pas un nombre : " + permis);
    // Zero and negative distances get their own message before the DistanceMin test, which would
    // also catch them.
    if (distance <= 0)
        throw ErreurReconstruction("La distance doit être positive et non nulle : " + permis);
    if (distance < DistanceMin(o)) {
        throw ErreurReconstruction("La distance " + TexteDistance(distance, separateur) +
                                   " est plus courte qu'une longueur d'onde : " + permis);
    }
    if (distance > DistanceMax(o)) {
        throw ErreurReconstruction(
            "La distance " + TexteDistance(distance, separateur) +
            " dépasse ce que l'échantillonnage de l'hologramme permet : " + permis +
            " (au-delà, la limite de bande ne garde presque plus rien)");
    }
}

} // namespace zonaplot::reconstruction
