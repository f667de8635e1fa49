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
        // One layout a file: the separator and the decimal mark.
        CasLu{"PointsVirgulesVirguleDecimale",
              "x;y;z\n1,5;0,0;-2,25\n3;4;5\n",
              {{1.5, 0, -2.25}, {3, 4, 5}},
              0},
        CasLu{"PointsVirgulesPointDecimal", "1.5;2;3\n4 ; 5 ; 6.25;7\n", {{1.5, 2, 3}, {4, 5, 6.25}}, 0},
        CasLu{"VirgulesTroisChamps", "1,5,2\n3,4,6\n", {{1, 5, 2}, {3, 4, 6}}, 0},
        CasLu{"VirgulesEtEspaces", "1.5, 2.5, 3.5\n4 , 5 ,6", {{1.5, 2.5, 3.5}, {4, 5, 6}}, 0},
        CasLu{"VirgulesColonnesEnPlusAvecPoints",
              "1.5,2,3,255,0,0\n4,5,6,0,0,0\n",
              {{1.5, 2, 3}, {4, 5, 6}},
              0},
        CasLu{"EspacesVirguleDecimale", "1,5 2,5 3,5\n4 5 6\n", {{1.5, 2.5, 3.5}, {4, 5, 6}}, 0},
        CasLu{"TabulationsVirguleDecimale",
              "1,5\t-2\t3,75\t0,1\n",
              {{1.5, -2, 3.75}},
              0},
        CasLu{"GuillemetsEtVirgules",
              "\"x\",\"y\",\"z\"\n\"1.5\",\"2\", \"3\"\n",
              {{1.5, 2, 3}},
              0},
        CasLu{"GuillemetsVirguleDecimale", "\"1,5\";\"2,5\";\"3\"\n", {{1.5, 2.5, 3}}, 0},
        CasLu{"GuillemetsProtegeantLaVirguleDecimale",
              "\"1,5\",\"2,5\",3\n",
              {{1.5, 2.5, 3}},
              0},
        // Byte-order mark, line ends, count line.
        CasLu{"MarqueUtf8EtCRLF", "\xEF\xBB\xBFx;y;z\r\n1;2;3\r\n", {{1, 2, 3}}, 0},
        CasLu{"FinsDeLigneCR", "1 2 3\r4 5 6\r", {{1, 2, 3}, {4, 5, 6}}, 0},
        CasLu{"FinsDeLigneMelees",
              "1 2 3\r\n4 5 6\n\r7 8 9\r",
              {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
              0},
        CasLu{"LigneDeCompte", "2\n1 2 3\n4 5 6\n", {{1, 2, 3}, {4, 5, 6}}, 0},
        CasLu{"CompteEtNoms", " 1 \nX (m)\tY (m)\tZ (m)\n1\t2\t3\n", {{1, 2, 3}}, 0},
        CasLu{"NomsAccentues", "Abscisse;Ordonnée;Élévation\n1;2;3\n", {{1, 2, 3}}, 0},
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
                  "ligne 1 : trois nombres sont attendus (x y z)"},
        // A line read another way than the first is refused, never read
        // with a decimal comma taken for a separator.
        CasRefuse{"VirguleDecimaleApresPoint", "1.5 2 3\n1,5 2 3\n",
                  "ligne 2 : elle n'est pas écrite comme les lignes précédentes (champs séparés "
                  "par des espaces, point décimal)"},
        CasRefuse{"SeparateurChange", "1;2;3\n\n4 5 6\n",
                  "ligne 3 : elle n'est pas écrite comme les lignes précédentes (champs séparés "
                  "par des points-virgules)"},
        CasRefuse{"VirgulesChampsEnPlus", "1,2,3\n1,5,2,5,3,5\n",
                  "ligne 2 : elle n'est pas écrite comme les lignes précédentes (champs séparés "
                  "par des virgules, 3 champs)"},
        CasRefuse{"VirgulesAmbigues", "1,5,2,5,3,5\n",
                  "ligne 1 : ses virgules peuvent séparer les champs ou les décimales ; séparez "
                  "les champs par des points-virgules ou des espaces"},
        CasRefuse{"PointEtVirguleDansUnNombre", "1.234,5;2;3\n",
                  "ligne 1 : trois nombres sont attendus (x y z)"},
        CasRefuse{"LigneCourteApresCR", "1 2 3\r4 5\r", "ligne 2 : trois nombres sont attendus (x y z)"},
        CasRefuse{"DeuxComptes", "3\n3\n1 2 3\n", "ligne 2 : trois nombres sont attendus (x y z)"},
        CasRefuse{"GuillemetNonFerme", "\"1;2;3\n", "ligne 1 : trois nombres sont attendus (x y z)"}),
    [](const auto& info) { return std::string(info.param.Nom); });

// UTF-16, with its byte-order mark either way or without one, is refused
// as such instead of as a line of garbage.
TEST(ListeTexte, Utf16RefuseEnLeDisant) {
    const std::string ascii = "1 2 3\n";
    std::string petit("\xFF\xFE", 2), grand("\xFE\xFF", 2), sansMarque;
    for (char c : ascii) {
        petit += c;
        petit += '\0';
        grand += '\0';
        grand += c;
        sansMarque += c;
        sansMarque += '\0';
    }
    for (const std::string& texte : {petit, grand, sansMarque}) {
        try {
            LireListeTexte(Octets(texte));
            ADD_FAILURE() << "lue";
        } catch (const ErreurLectureModele& e) {
            EXPECT_EQ(std::string(e.what()),
                      "le fichier est écrit en UTF-16 ; enregistrez-le en UTF-8 ou en ASCII");
        }
    }
}

} // namespace
} // namespace zonaplot
