/*
 * Converts the texts of the viewing options into values, refusing any text out of the bounds
 * declared in the header with an ErreurOption whose French message quotes it. The numeric readers
 * share LireNombre, which takes a point or a comma as the decimal separator. TexteVue turns the
 * values the reconstruction used back into the phrase of its report.
 */
#include "options_vue.h"

#include "core/conversions.h"
#include "core/reconstruction/distance.h"
#include "options_ligne.h"

#include <cmath>

namespace zonaplot {

namespace {

// A decimal number with a point or a comma, finite.
bool LireNombre(const std::string& valeur, double& nombre) {
    Etendu v = 0;
    // The text is accepted if it reads with either separator, the point being tried first, so
    // "532" and "532,5" are both taken.
    if (!EssayerDecimal(valeur, '.', v) && !EssayerDecimal(valeur, ',', v)) return false;
    nombre = static_cast<double>(v);
    // A non-finite result is refused here because the callers' range tests would let a NaN
    // through, since every comparison with it is false.
    return std::isfinite(nombre);
}

} // namespace

double LireLambdaVue(const std::string& valeur) {
    double nm = 0;
    if (!LireNombre(valeur, nm) || nm < LambdaVueMinNm || nm > LambdaVueMaxNm) {
        throw ErreurOption("--lambda-vue attend la longueur d'onde du laser qui éclaire la plaque, en "
                           "nanomètres, de 200 à 2000 (par exemple 405, 532 ou 650) : « " +
                           valeur + " »");
    }
    // The value is kept in metres: 532 becomes 5.32e-7.
    return nm * 1e-9;
}

double LireSourceDivergente(const std::string& valeur) {
    double m = 0;
    if (!LireNombre(valeur, m) || m < SourceMinM || m > SourceMaxM) {
        throw ErreurOption("--source-divergente attend la distance en mètres entre la plaque et le "
                           "point d'où diverge le faisceau, de 0,01 à 100000 : « " +
                           valeur + " »");
    }
    return m;
}

reconstruction::ModelePlaque LirePlaque(const std::string& valeur) {
    // Names are compared after ASCII lowercasing, so "PHASE" is accepted, and intensite is taken
    // with or without its accent.
    const std::string nom = MinusculesAscii(valeur);
    if (nom == "amplitude") return reconstruction::ModelePlaque::Amplitude;
    if (nom == "intensite" || nom == "intensité") return reconstruction::ModelePlaque::Intensite;
    if (nom == "phase") return reconstruction::ModelePlaque::Phase;
    throw ErreurOption("--plaque attend amplitude, intensite ou phase : « " + valeur + " »");
}

double LireEngraissement(const std::string& valeur) {
    double f = 0;
    if (!LireNombre(valeur, f) || f < 0 || f > reconstruction::EngraissementMax) {
        throw ErreurOption("--engraissement attend la part d'un pixel dont l'encre de chaque point "
                           "noir déborde de chaque côté, de 0 à 0,5 : « " +
                           valeur + " »");
    }
    return f;
}

std::string TexteVue(double lambda, double source, const reconstruction::Impression& impression,
                     char separateur) {
    std::string t = "laser de vue " + reconstruction::TexteDistance(lambda, separateur) + ", ";
    // A source of 0 stands for a plane wave, which is what the caller passes when
    // --source-divergente is absent.
    t += source > 0 ? "source divergente à " + reconstruction::TexteDistance(source, separateur)
                    : std::string("onde plane");
    switch (impression.Modele) {
    case reconstruction::ModelePlaque::Amplitude: t += ", plaque en amplitude"; break;
    case reconstruction::ModelePlaque::Intensite: t += ", plaque en intensité"; break;
    case reconstruction::ModelePlaque::Phase: t += ", plaque de phase"; break;
    }
    // A zero spread is left out of the report; otherwise it is written with three decimals, as in
    // 0,200.
    if (impression.Engraissement > 0)
        t += ", engraissement " + FormaterDecimal(impression.Engraissement, 3, separateur) + " pixel";
    return t;
}

} // namespace zonaplot
