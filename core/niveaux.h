#pragma once
// How the sums of a 256-level image become levels. The normalised rule
// divides by the largest sum the zones allow, which leaves a scene of many
// points a few dozen levels around the middle; the other two rules spread
// the image's own sums over the 256 levels instead.
#include <cstdint>
#include <string>

namespace zonaplot {

enum class ReglesNiveaux {
    Normalises,  // -Norme..Norme onto 0..255 (the image as always computed)
    Etires,      // the image's smallest and largest sums onto 0 and 255
    Ecretes,     // mean +- k standard deviations onto 0..255, the rest clipped
};

// k of the clipped rule, in standard deviations.
constexpr int SigmasMin = 1;
constexpr int SigmasMax = 6;
constexpr int SigmasDefaut = 3;

// The sums of a whole image, gathered by a pass before it is coloured.
struct StatistiquesSommes {
    double Min = 0, Max = 0;
    double Moyenne = 0, EcartType = 0;
    int64_t Pixels = 0;
};

// What a computation did with its levels.
struct ReleveNiveaux {
    ReglesNiveaux Regle = ReglesNiveaux::Normalises;
    int Sigmas = SigmasDefaut;
    // Whether the image's sums were mapped with Bas..Haut (false for the
    // normalised rule, black and white, and an image too flat to spread).
    bool Applique = false;
    StatistiquesSommes Sommes;
    double Bas = 0, Haut = 0;  // sums that became levels 0 and 256
    int64_t Ecretes = 0;       // pixels whose sum lay outside Bas..Haut (clipped rule)
    int64_t Pixels = 0;
    double PartEcretee() const { return Pixels > 0 ? static_cast<double>(Ecretes) / static_cast<double>(Pixels) : 0; }
};

// The sums that the rule sends to levels 0 and 256 (a level of 256 is shown
// as 255, like the largest sum of the normalised rule). False when the
// sums leave nothing to spread (a flat image, or a spread so narrow beside
// the sums' magnitude that the levels could not be formed exactly): the
// normalised levels are kept then.
bool IntervalleNiveaux(ReglesNiveaux regle, int sigmas, const StatistiquesSommes& sommes, double& bas,
                       double& haut);

// ", 0.27 % des pixels écrêtés" for the clipped rule, nothing otherwise.
std::string TexteNiveaux(const ReleveNiveaux& releve, char separateur);

} // namespace zonaplot
