#pragma once
// The options that say how the reconstructed print is viewed: the viewing
// laser, the beam, how the print modulates light. None changes the hologram
// computed; each applies to --reconstruction only.
#include "core/reconstruction/modele_plaque.h"

#include <optional>
#include <string>

namespace zonaplot {

struct OptionsVue {
    std::optional<double> Lambda;      // --lambda-vue NM, kept in metres
    std::optional<double> Source;      // --source-divergente M
    std::optional<reconstruction::ModelePlaque> Plaque; // --plaque
    std::optional<double> Engraissement; // --engraissement F, pixel

    bool Donnee() const { return Lambda || Source || Plaque || Engraissement; }
};

// Bounds of the values accepted (the help text states them).
constexpr double LambdaVueMinNm = 200;
constexpr double LambdaVueMaxNm = 2000;
constexpr double SourceMinM = 0.01;
constexpr double SourceMaxM = 100000;

// Each reads one option's value; throws ErreurOption (French message).
double LireLambdaVue(const std::string& valeur);
double LireSourceDivergente(const std::string& valeur);
reconstruction::ModelePlaque LirePlaque(const std::string& valeur);
double LireEngraissement(const std::string& valeur);

// "laser de vue 532 nm, source divergente à 3 m, plaque en phase,
// engraissement 0,2 pixel": what the reconstruction used, for its report.
std::string TexteVue(double lambda, double source, const reconstruction::Impression& impression,
                     char separateur);

} // namespace zonaplot
