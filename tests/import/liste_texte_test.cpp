// The plain text point lists: separators, comments, header, extra columns,
// and the lines that are refused.
#include "import/erreur_import.h"
#include "import/liste_texte.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zonaplot {
namespace {

std::span<const uint8_t> Octets(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

struct CasLu {
    const char* Nom;
    std::string Texte;
    std::vector<Sommet3D> Attendus;
    uint64_t Ignores;
};

class ListeLue : public ::testing::TestWithParam<CasLu> {};

TEST_P(ListeLue, DonneLesSommetsAttendus) {
    const Modele3D m = LireListeTexte(Octets(GetParam().Texte));
    EXPECT_EQ(m.Sommets, GetParam().Attendus);
    EXPECT_TRUE(m.Triangles.empty());
    EXPECT_EQ(m.SommetsIgnores, GetParam().Ignores);
}

INSTANTIATE_TEST_SUITE_P(
    Textes, ListeLue,
    ::testing::Values(
        CasLu{"Espaces", "1 2 3\n4 5 6\n", {{1, 2, 3}, {4, 5, 6}}, 0},
        CasLu{"TabulationsEtCRLF", "1\t2\t3\r\n-4.5\t5e1\t+6\r\n", {{1, 2, 3}, {-4.5, 50, 6}}, 0},
        CasLu{"VirgulesEtPointsVirgules",
              "1,2,3\n4;5;6\n7 , 8 ;9",
              {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
              0},
        CasLu{"CommentairesEtLignesVides", "# nuage\n\n1 2 3 # fin\n   \n#4 5 6\n", {{1, 2, 3}}, 0},
        CasLu{"EnTeteDeColonnes", "x;y;z\n1;2;3\n", {{1, 2, 3}}, 0},
        CasLu{"ColonnesEnPlusIgnorees", "1 2 3 255 0 0\n", {{1, 2, 3}}, 0},
        CasLu{"NonFinisSautes", "nan 1 2\n1 2 3\n1 inf 2\n1e999 0 0\n", {{1, 2, 3}}, 3},
        CasLu{"SansFinDeLigne", "1 2 3", {{1, 2, 3}}, 0}, CasLu{"Vide", "", {}, 0}),
    [](const auto& info) { return std::string(info.param.Nom); });

struct CasRefuse {
    const char* Nom;
    std::string Texte;
    const char* Raison;
};

class ListeRefusee : public ::testing::TestWithParam<CasRefuse> {};

TEST_P(ListeRefusee, NommeLaLigne) {
    try {
        LireListeTexte(Octets(GetParam().Texte));
        FAIL() << "lue";
    } catch (const ErreurLectureModele& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().Raison);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Textes, ListeRefusee,
    ::testing::Values(
        CasRefuse{"DeuxNombres", "1 2 3\n4 5\n", "ligne 2 : trois nombres sont attendus (x y z)"},
        CasRefuse{"Mot", "1 2 3\n1 deux 3\n", "ligne 2 : trois nombres sont attendus (x y z)"},
        CasRefuse{"EnTeteApresDonnees", "1 2 3\nx y z\n",
                  "ligne 2 : trois nombres sont attendus (x y z)"},
        CasRefuse{"DeuxEnTetes", "x y z\nx y z\n", "ligne 2 : trois nombres sont attendus (x y z)"},
        CasRefuse{"Binaire", std::string("\x01\x02\x00\x7f", 4),
                  "ligne 1 : trois nombres sont attendus (x y z)"}),
    [](const auto& info) { return std::string(info.param.Nom); });

} // namespace
} // namespace zonaplot
