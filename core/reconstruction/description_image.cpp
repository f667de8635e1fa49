/*
 * Builds what a saved reconstruction says about itself: Metadonnees gives the ordered key and
 * value pairs, TexteMetadonnees turns those same pairs into lines, and LegendeReconstruction
 * writes the French caption. The pairs always write numbers with a point, while the caption uses
 * the caller's separator and the distance helpers.
 */
#include "description_image.h"

#include "core/conversions.h"
#include "distance.h"
#include "rendu_precis.h"

namespace zonaplot::reconstruction {

std::vector<std::pair<std::string, std::string>> Metadonnees(const DescriptionReconstruction& d) {
    std::string valeurs;
    // Only 32 bits is described as floats; any other depth is described as levels.
    if (d.Bits == 32) {
        valeurs = "intensite relative a une plaque claire (1 = plaque claire), flottants 32 bits";
    } else {
        // Any depth other than 16 takes 255 as full scale, so Bits 8 gives "niveaux 8 bits, …, 255
        // = intensite max".
        const std::string plein = d.Bits == 16 ? "65535" : "255";
        valeurs = "niveaux " + std::to_string(d.Bits) + " bits, " + NomRendu(d.rendu) + ", " + plein +
                  " = intensite max";
    }
    return {
        {"Logiciel", "Zonaplot (reconstruction)"},
        {"Distance (m)", FormaterReel(d.Distance, '.')},
        {"Longueur d'onde (m)", FormaterReel(d.Lambda, '.')},
        {"Cote (pixels)", std::to_string(d.Cote)},
        {"Pas (m)", FormaterReel(d.Pas, '.')},
        {"Valeurs", valeurs},
        {"Intensite max", FormaterReel(static_cast<double>(d.IntensiteMax), '.')},
    };
}

// Every pair ends with a newline, the last one included, for example "Cote (pixels)=300\n".
std::string TexteMetadonnees(const DescriptionReconstruction& d) {
    std::string texte;
    for (const auto& [cle, valeur] : Metadonnees(d))
        texte += cle + "=" + valeur + "\n";
    return texte;
}

std::string LegendeReconstruction(const DescriptionReconstruction& d, const std::string& nomScene,
                                  const std::string& date, char separateur) {
    // An empty scene name is written as "Sans titre".
    const std::string nom = nomScene.empty() ? std::string("Sans titre") : nomScene;
    // Any mode other than Gamma or Logarithmique is captioned as linear.
    std::string rendu = "linéaire";
    if (d.rendu.Mode == Contraste::Gamma)
        rendu = "gamma " + FormaterDecimal(d.rendu.Gamma, 3, separateur);
    else if (d.rendu.Mode == Contraste::Logarithmique)
        rendu = "logarithmique sur " + FormaterDecimal(d.rendu.Decades, 2, separateur) + " décades";
    // The distance and wavelength use TexteDistance, which keeps up to 6 digits, while the pitch
    // uses TexteLongueur, which keeps 3.
    return nom + " — reconstruction à " + TexteDistance(d.Distance, separateur) + " — " +
           TexteDistance(d.Lambda, separateur) + " — " + std::to_string(d.Cote) + " × " +
           std::to_string(d.Cote) + " pixels au pas de " + TexteLongueur(d.Pas, separateur) +
           " — " + rendu + " — " + date;
}

} // namespace zonaplot::reconstruction
