#pragma once
// The benchmark scenes: points with X, Y and Z uniform in 0..200 from a
// fixed seed, every setting at its default unless the scene says otherwise.
#include <string>
#include <vector>

#include "core/calcul.h"
#include "reference_hologramme.h"

namespace zonaplot::banc {

struct SceneBanc {
    std::string Nom;
    std::vector<THoloObj> Points;
    SaisieReglages Reglages;
    SaisieCouleurs Couleurs;
    bool AvecReference = true;
};

using reference::PointsAleatoires;

inline SceneBanc FaireScene(std::string nom, int cote, int points, unsigned graine) {
    SceneBanc s;
    s.Nom = std::move(nom);
    s.Points = PointsAleatoires(points, graine);
    s.Reglages.CoteHolo = std::to_string(cote);
    return s;
}

// The six scenes, then scene 2 at 250 and 1000 points.
inline std::vector<SceneBanc> Scenes() {
    std::vector<SceneBanc> s;
    s.push_back(FaireScene("1: 300 px, 50 pts", 300, 50, 1));
    s.push_back(FaireScene("2: 1200 px, 500 pts", 1200, 500, 2));
    SceneBanc s3 = FaireScene("3: 1200 px, 200 pts, taille min lambda 2", 1200, 200, 3);
    s3.Reglages.NbLambdas = false;
    s3.Reglages.TailleMinLambda = true;
    s3.Reglages.Etendue = std::string(1, '2');  // (not = "2": GCC 12 warns wrongly there)
    s.push_back(s3);
    SceneBanc s4 = FaireScene("4: 2400 px, 1000 pts, noir blanc", 2400, 1000, 4);
    s4.Couleurs.NoirBlanc = true;
    s.push_back(s4);
    SceneBanc s5 = FaireScene("5: 600 px, 100 pts, sans limite", 600, 100, 5);
    s5.Reglages.Limiter = false;
    s.push_back(s5);
    SceneBanc s6 = FaireScene("6: 4800 px, 2000 pts", 4800, 2000, 6);
    s6.AvecReference = false;
    s.push_back(s6);
    s.push_back(FaireScene("2: 1200 px, 250 pts", 1200, 250, 2));
    s.push_back(FaireScene("2: 1200 px, 1000 pts", 1200, 1000, 2));
    return s;
}

} // namespace zonaplot::banc
