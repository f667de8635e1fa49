// An OBJ read as one object: the object, group and material lines become
// comments, nothing else moves, and the faces read are the same.
#include "import/lecture_modele.h"
#include "import/obj_un_objet.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zonaplot {
namespace {

std::vector<uint8_t> Octets(const std::string& t) {
    return {t.begin(), t.end()};
}

std::string Texte(const std::vector<uint8_t>& o) {
    return {o.begin(), o.end()};
}

TEST(ObjEnUnObjet, SeulesLesLignesDObjetsDeGroupesEtDeMatieres) {
    struct Cas {
        std::string Avant;
        std::string Apres; // empty: nothing to change
    };
    const Cas table[] = {
        {"v 0 0 0\nf 1 1 1\n", ""},
        {"o a\nv 0 0 0\n", "# a\nv 0 0 0\n"},
        {"g a b\r\nusemtl rouge\r\nf 1 2 3\r\n", "# a b\r\n#semtl rouge\r\nf 1 2 3\r\n"},
        {"  \to partie\nv 1 2 3", "  \t# partie\nv 1 2 3"},
        {"v 0 0 0\no", "v 0 0 0\n#"},
        {"g\r\n", "#\r\n"},
        // Words that only begin like them, and the keywords elsewhere.
        {"obj 1\ngroupe\nusemtlx\nmtllib a.mtl\n# o\nv 0 0 0 # g\n", ""},
        {"", ""},
    };
    for (const Cas& c : table)
        EXPECT_EQ(Texte(ObjEnUnObjet(Octets(c.Avant))), c.Apres) << c.Avant;
}

// Objects, groups and materials change nothing in what is read: the same
// vertices and the same triangles as the file without them, negative
// (relative) indices included.
TEST(ObjEnUnObjet, LesMemesFacesQueSansLesObjets) {
    std::string avec, sans;
    for (int i = 0; i < 50; ++i) {
        const std::string sommets = "v " + std::to_string(i) + " 0 0\nv " + std::to_string(i) +
                                    " 1 0\nv " + std::to_string(i + 1) + " 0 1\n";
        const std::string face = i % 2 == 0 ? "f -3 -2 -1\n"
                                            : "f " + std::to_string(3 * i + 1) + " " +
                                                  std::to_string(3 * i + 2) + " " +
                                                  std::to_string(3 * i + 3) + "\n";
        avec += "o piece" + std::to_string(i) + "\ng groupe" + std::to_string(i % 3) +
                "\nusemtl m" + std::to_string(i % 4) + "\n" + sommets + face;
        sans += sommets + face;
    }
    const Modele3D a = DecoderModele3D(Octets(avec), "obj");
    const Modele3D s = DecoderModele3D(Octets(sans), "obj");
    EXPECT_EQ(a.Triangles.size(), 50u);
    EXPECT_EQ(a.Sommets, s.Sommets);
    EXPECT_EQ(a.Triangles, s.Triangles);
}

} // namespace
} // namespace zonaplot
