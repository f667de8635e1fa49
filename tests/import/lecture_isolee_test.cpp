// A reader run in a child process: its model comes back whole, its refusal
// with its reason, and its death as a refused file, the caller going on.
#include "import/erreur_import.h"
#include "import/lecture_isolee.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

namespace zonaplot {
namespace {

TEST(LectureIsolee, LeModeleRevientEntier) {
    Modele3D envoye;
    for (int i = 0; i < 100000; ++i)
        AjouterSommet(envoye, i, -i * 0.5, 1e300);
    envoye.Triangles = {{0, 1, 2}, {99997, 99998, 99999}};
    envoye.SommetsIgnores = 7;
    const Modele3D recu = LireDansUnProcessus([&] { return envoye; });
    EXPECT_EQ(recu.Sommets, envoye.Sommets);
    EXPECT_EQ(recu.Triangles, envoye.Triangles);
    EXPECT_EQ(recu.SommetsIgnores, 7u);
    EXPECT_TRUE(LireDansUnProcessus([] { return Modele3D{}; }).Sommets.empty());
}

TEST(LectureIsolee, RefusEtMortDuLecteur) {
    const auto raison = [](const std::function<Modele3D()>& lire) {
        try {
            LireDansUnProcessus(lire);
        } catch (const ErreurLectureModele& e) {
            return std::string(e.what());
        }
        return std::string("lu");
    };
    EXPECT_EQ(raison([]() -> Modele3D { throw ErreurLectureModele("ligne 3 : rien"); }),
              "ligne 3 : rien");
    const std::string corrompu = "fichier corrompu ou illisible dans ce format";
    EXPECT_EQ(raison([]() -> Modele3D {
                  std::raise(SIGSEGV);
                  return {};
              }),
              corrompu);
    EXPECT_EQ(raison([]() -> Modele3D { std::abort(); }), corrompu);
    EXPECT_EQ(raison([]() -> Modele3D { throw std::runtime_error("autre"); }), corrompu);
}

} // namespace
} // namespace zonaplot
