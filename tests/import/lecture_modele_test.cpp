// Reading model files: every format of the fixtures, the files that must be
// refused (with the file's name and the reason), and hostile targets.
#include "dossier_temporaire.h"
#include "files/erreurs_fichier.h"
#include "import/controle_ply.h"
#include "import/erreur_import.h"
#include "import/conversion.h"
#include "import/eclaircissement.h"
#include "import/export_ply.h"
#include "import/importation.h"
#include "import/lecture_modele.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zonaplot {
namespace {

const std::filesystem::path Modeles = ZONAPLOT_MODELES;

std::vector<Sommet3D> Tries(std::vector<Sommet3D> s) {
    std::sort(s.begin(), s.end(), [](const Sommet3D& a, const Sommet3D& b) {
        return std::tie(a.X, a.Y, a.Z) < std::tie(b.X, b.Y, b.Z);
    });
    s.erase(std::unique(s.begin(), s.end()), s.end());
    return s;
}

// The cube -1..1 in every mesh format: its eight corners (STL repeats them
// per face) and its twelve triangles.
class CubeLu : public ::testing::TestWithParam<const char*> {};

TEST_P(CubeLu, HuitSommetsDouzeTriangles) {
    const Modele3D m = LireModele3D(Modeles / GetParam());
    EXPECT_EQ(m.Triangles.size(), 12u);
    const std::vector<Sommet3D> coins = Tries(m.Sommets);
    ASSERT_EQ(coins.size(), 8u);
    for (const Sommet3D& s : coins) {
        EXPECT_EQ(std::abs(s.X), 1.0);
        EXPECT_EQ(std::abs(s.Y), 1.0);
        EXPECT_EQ(std::abs(s.Z), 1.0);
    }
    // Winding kept: the triangle whose three corners are at z = 1 turns
    // counter-clockwise seen from +Z.
    int avant = 0;
    for (const Triangle3D& t : m.Triangles) {
        const Sommet3D& a = m.Sommets[t[0]];
        const Sommet3D& b = m.Sommets[t[1]];
        const Sommet3D& c = m.Sommets[t[2]];
        if (a.Z != 1 || b.Z != 1 || c.Z != 1) continue;
        ++avant;
        EXPECT_GT((b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y), 0);
    }
    EXPECT_EQ(avant, 2);
}

INSTANTIATE_TEST_SUITE_P(Formats, CubeLu,
                         ::testing::Values("cube.obj", "cube.stl", "cube.off", "cube.glb",
                                           "cube.gltf", "cube.ply", "cube_materiaux.glb"),
                         [](const auto& info) {
                             std::string n = info.param;
                             std::replace(n.begin(), n.end(), '.', '_');
                             return n;
                         });

// A glTF node that mirrors (scale -1 on X) turns its faces over: read, they
// face outward as the mesh's own faces do.
TEST(LectureModele, UnNoeudMiroirGardeLesFacesVersLExterieur) {
    const Modele3D m = LireModele3D(Modeles / "sphere_miroir.glb");
    ASSERT_EQ(m.Triangles.size(), 320u);
    size_t versLExterieur = 0;
    for (const Triangle3D& t : m.Triangles) {
        const Sommet3D& a = m.Sommets[t[0]];
        const Sommet3D& b = m.Sommets[t[1]];
        const Sommet3D& c = m.Sommets[t[2]];
        const double ux = b.X - a.X, uy = b.Y - a.Y, uz = b.Z - a.Z;
        const double vx = c.X - a.X, vy = c.Y - a.Y, vz = c.Z - a.Z;
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        if (nx * (a.X + b.X + c.X) + ny * (a.Y + b.Y + c.Y) + nz * (a.Z + b.Z + c.Z) > 0)
            ++versLExterieur;
    }
    EXPECT_EQ(versLExterieur, 320u);
}

TEST(LectureModele, LaSphereEstUnMaillageSurLaSphereUnite) {
    const Modele3D m = LireModele3D(Modeles / "sphere.stl");
    EXPECT_EQ(m.Triangles.size(), 320u);
    // STL repeats a vertex in each of its triangles; it is held once.
    EXPECT_EQ(m.Sommets.size(), 162u);
    EXPECT_EQ(LireModele3D(Modeles / "cube.stl").Sommets.size(), 8u);
    for (const Sommet3D& s : m.Sommets)
        EXPECT_NEAR(std::sqrt(s.X * s.X + s.Y * s.Y + s.Z * s.Z), 1.0, 1e-5);
}

// The same cloud in both PLY encodings and both text layouts.
TEST(LectureModele, LeNuageEstLeMemeDansChaqueCodage) {
    const Modele3D reference = LireModele3D(Modeles / "triedre.xyz");
    ASSERT_EQ(reference.Sommets.size(), 36u);
    for (const char* nom : {"triedre_ascii.ply", "triedre_binaire.ply", "triedre.csv",
                            "triedre_tableur.csv", "triedre_compte.txt", "triedre_guillemets.csv"}) {
        SCOPED_TRACE(nom);
        const Modele3D m = LireModele3D(Modeles / nom);
        EXPECT_TRUE(m.Triangles.empty());
        ASSERT_EQ(m.Sommets.size(), reference.Sommets.size());
        for (size_t i = 0; i < m.Sommets.size(); ++i) {
            EXPECT_NEAR(m.Sommets[i].X, reference.Sommets[i].X, 1e-6);
            EXPECT_NEAR(m.Sommets[i].Y, reference.Sommets[i].Y, 1e-6);
            EXPECT_NEAR(m.Sommets[i].Z, reference.Sommets[i].Z, 1e-6);
        }
    }
}

// Doubles stay doubles: 101 steps of 1 cm at 500 km (4 500 km on Y), far
// below a float's resolution there, keep their values and give 101
// distinct positions once centred and scaled.
TEST(LectureModele, LesCoordonneesDoublesDuPlySontGardees) {
    const Modele3D m = LireModele3D(Modeles / "georeference.ply");
    ASSERT_EQ(m.Sommets.size(), 101u);
    for (size_t i = 0; i < m.Sommets.size(); ++i) {
        const double k = static_cast<double>(i);
        EXPECT_EQ(m.Sommets[i], (Sommet3D{500000 + 0.01 * k, 4500000 + 0.005 * k, 100 + 0.001 * k}));
    }
    EXPECT_EQ(PositionsDuModele(m, {}).size(), 101u);
}

// A vertex of no face does not belong to the mesh: the small sphere keeps
// its 42 vertices, all on the unit sphere, and the stray one 40 away is
// gone.
// An OBJ's lines and points are not faces either: the model is the sphere.
TEST(LectureModele, UnMaillageGardeLesSommetsDeSesFaces) {
    for (const char* nom : {"sphere_isolee.ply", "sphere_isolee.off", "sphere_lignes.obj"}) {
        SCOPED_TRACE(nom);
        const Modele3D m = LireModele3D(Modeles / nom);
        EXPECT_EQ(m.Triangles.size(), 80u);
        EXPECT_EQ(Tries(m.Sommets).size(), 42u); // an OBJ repeats them per face
        for (const Sommet3D& s : m.Sommets)
            EXPECT_NEAR(std::sqrt(s.X * s.X + s.Y * s.Y + s.Z * s.Z), 1.0, 1e-6);
        // Framed by the sphere: it spans the whole cube on X and Y.
        const std::vector<uint32_t> positions = PositionsDuModele(m, {});
        uint32_t xMin = 200, xMax = 0;
        for (uint32_t p : positions) {
            xMin = std::min<uint32_t>(xMin, static_cast<uint32_t>(XDe(p)));
            xMax = std::max<uint32_t>(xMax, static_cast<uint32_t>(XDe(p)));
        }
        EXPECT_LE(xMin, 2u);
        EXPECT_GE(xMax, 198u);
    }
}

// Every face of an OFF is kept, however many corners it has.
TEST(LectureModele, UneFaceOffDeDouzeCoinsEstGardee) {
    const Modele3D m = LireModele3D(Modeles / "dodecagone.off");
    EXPECT_EQ(m.Sommets.size(), 12u);
    EXPECT_EQ(m.Triangles.size(), 10u);
}

struct CasPly {
    const char* Nom;
    std::string Corps; // after the header's vertex x, y, z in float
    size_t Sommets;
    size_t Triangles;
    uint64_t Ignores;
};

class PlyLu : public ::testing::TestWithParam<CasPly> {};

// Faces as polygons or strips, counter-clockwise seen from +Z: every
// triangle read must be too.
TEST_P(PlyLu, FacesEtBandes) {
    const std::string texte = "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\n"
                              "property float y\nproperty float z\n" +
                              GetParam().Corps;
    const Modele3D m =
        DecoderModele3D(std::span(reinterpret_cast<const uint8_t*>(texte.data()), texte.size()), "ply");
    EXPECT_EQ(m.Sommets.size(), GetParam().Sommets);
    EXPECT_EQ(m.SommetsIgnores, GetParam().Ignores);
    ASSERT_EQ(m.Triangles.size(), GetParam().Triangles);
    for (const Triangle3D& t : m.Triangles) {
        const Sommet3D& a = m.Sommets[t[0]];
        const Sommet3D& b = m.Sommets[t[1]];
        const Sommet3D& c = m.Sommets[t[2]];
        EXPECT_GT((b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Corps, PlyLu,
    ::testing::Values(
        CasPly{"Quadrilatere",
               "element face 1\nproperty list uchar uint vertex_index\nend_header\n"
               "0 0 0\n1 0 0\n1 1 0\n0 1 0\n4 0 1 2 3\n",
               4, 2, 0},
        CasPly{"Bande",
               "element tristrips 1\nproperty list int int vertex_indices\nend_header\n"
               "0 0 0\n1 0 0\n0 1 0\n1 1 0\n4 0 1 2 3\n",
               4, 2, 0},
        CasPly{"BandesSepareesParMoinsUn",
               "element tristrips 1\nproperty list int int vertex_indices\nend_header\n"
               "0 0 0\n1 0 0\n0 1 0\n1 1 0\n7 0 1 2 -1 1 3 2\n",
               4, 2, 0},
        CasPly{"AutresProprietesEtElementsSautes",
               "property uchar rouge\nelement face 2\nproperty uchar drapeau\n"
               "property list uchar int vertex_indices\nproperty list uchar float texcoord\n"
               "element camera 1\nproperty float vue\nend_header\n"
               "0 0 0 255\n1 0 0 0\n1 1 0 9\n0 1 0 1\n7 3 0 1 2 2 0.5 0.5\n"
               "7 3 0 2 3 0\n3\n",
               4, 2, 0},
        CasPly{"SommetNonFiniSauteAvecSesFaces",
               "element face 2\nproperty list uchar int vertex_indices\nend_header\n"
               "0 0 0\n1 0 0\nnan 1 0\n0 1 0\n3 0 1 2\n3 0 1 3\n",
               3, 1, 1}),
    [](const auto& info) { return std::string(info.param.Nom); });

// ASCII STL that does not read: the line is named; cut inside a facet: refused.
TEST(LectureModele, StlTexteRefuse) {
    const std::pair<std::string, std::string> cas[] = {
        {"solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 x 0\n",
         "fichier STL : ligne 5 : trois coordonnées sont attendues après « vertex »"},
        {"solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n",
         "fichier STL tronqué : il s'arrête au milieu d'une facette"},
    };
    for (const auto& [texte, raison] : cas) {
        try {
            DecoderModele3D(std::span(reinterpret_cast<const uint8_t*>(texte.data()), texte.size()),
                            "stl");
            ADD_FAILURE() << texte;
        } catch (const ErreurLectureModele& e) {
            EXPECT_EQ(std::string(e.what()), raison);
        }
    }
}

// The fuzzer's entry reads in its own process what the child reads: the
// same model, or the same refusal.
TEST(LectureModele, LaLectureSansProcessusFilsEstLaMeme) {
    const auto lire = [](const std::filesystem::path& fichier, bool isole) {
        std::ifstream f(fichier, std::ios::binary);
        const std::vector<uint8_t> octets((std::istreambuf_iterator<char>(f)),
                                          std::istreambuf_iterator<char>());
        std::string ext = fichier.extension().string().substr(1);
        try {
            const Modele3D m = isole ? DecoderModele3D(octets, ext)
                                     : DecoderModele3DDansCeProcessus(octets, ext);
            return std::make_tuple(m.Sommets, m.Triangles, std::string());
        } catch (const ErreurLectureModele& e) {
            return std::make_tuple(std::vector<Sommet3D>{}, std::vector<Triangle3D>{},
                                   std::string(e.what()));
        }
    };
    size_t refuses = 0;
    for (const auto& entree : std::filesystem::directory_iterator(Modeles)) {
        const std::filesystem::path f = entree.path();
        // The file that crashes Assimp is read in a child only.
        if (!EstModele3D(f.filename().string()) || f.filename() == "casse_plante.off") continue;
        SCOPED_TRACE(f.filename().string());
        const auto dansUnFils = lire(f, true);
        EXPECT_EQ(lire(f, false), dansUnFils);
        if (!std::get<2>(dansUnFils).empty()) ++refuses;
    }
    EXPECT_GE(refuses, 8u);
}

TEST(LectureModele, ExtensionsReconnues) {
    for (const char* nom : {"a.ply", "a.PLY", "b.obj", "c.Stl", "d.off", "e.gltf", "f.glb", "g.xyz",
                            "h.txt", "i.csv"})
        EXPECT_TRUE(EstModele3D(nom)) << nom;
    for (const char* nom : {"a.hol", "a.loh", "ply", "a.ply/", "a.ply.bak", "a.fbx"})
        EXPECT_FALSE(EstModele3D(nom)) << nom;
}

struct CasRefuse {
    const char* Fichier;
    const char* Raison;
};

class ModeleRefuse : public ::testing::TestWithParam<CasRefuse> {};

TEST_P(ModeleRefuse, MessageAvecLeNomEtLaRaison) {
    try {
        LireModele3D(Modeles / GetParam().Fichier);
        FAIL() << "lu";
    } catch (const ErreurImport& e) {
        EXPECT_EQ(std::string(e.what()), std::string("Le modèle 3D « ") + GetParam().Fichier +
                                             " » n'a pas pu être lu : " + GetParam().Raison);
    }
}

const char* const Corrompu = "fichier corrompu ou illisible dans ce format";
const char* const Tronque = "fichier PLY tronqué : il s'arrête avant la fin des éléments annoncés";

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ModeleRefuse,
    ::testing::Values(
        CasRefuse{"casse_tronque.ply", Tronque}, CasRefuse{"casse_tronque_ascii.ply", Tronque},
        CasRefuse{"casse_face.ply", "la 2e face désigne le sommet 99, qui n'existe pas (il y a "
                                    "3 sommets, numérotés à partir de 0)"},
        // Rows of no property: refused at once, not walked 4 billion times.
        CasRefuse{"casse_sans_propriete.ply",
                  "en-tête PLY : l'élément « vertex » n'a aucune propriété"},
        // Only printable text of a junk header reaches the message.
        CasRefuse{"casse_entete.ply", "en-tête PLY : ligne « ??[2J?? » inconnue"},
        // glTF the reader must not follow.
        CasRefuse{"casse_quantification.glb", "le fichier glTF exige l'extension "
                                              "« KHR_mesh_quantization », que ce lecteur ne sait "
                                              "pas lire"},
        CasRefuse{"casse_noeuds.glb", "les nœuds du fichier glTF ne forment pas des arbres : le "
                                      "nœud 1 est l'enfant de plusieurs nœuds"},
        CasRefuse{"casse_cycle.glb", "les nœuds du fichier glTF ne forment pas des arbres : le "
                                     "nœud 0 est son propre ancêtre"},
        CasRefuse{"casse_indice.glb", "maillage 0, primitive 0 : la 12e face désigne le sommet "
                                      "99, qui n'existe pas (il y a 8 sommets, numérotés à partir "
                                      "de 0)"},
        CasRefuse{"casse_indice.gltf", "maillage 0, primitive 0 : la 12e face désigne le sommet "
                                       "99, qui n'existe pas (il y a 8 sommets, numérotés à "
                                       "partir de 0)"},
        // A file under another format's name is read by that format's reader
        // alone, and refused.
        CasRefuse{"ply_renomme.glb",
                  "ce n'est pas un fichier glTF binaire (la signature « glTF » manque)"},
        CasRefuse{"xml_renomme.gltf", "ce n'est pas un fichier glTF (un texte JSON est attendu)"},
        CasRefuse{"ply_renomme.stl", "fichier STL binaire tronqué ou trop long : sa longueur ne "
                                     "correspond pas au nombre de triangles annoncé"},
        CasRefuse{"ply_renomme.obj", Corrompu},
        CasRefuse{"stl_renomme.obj", "ce n'est pas un fichier OBJ (un texte est attendu)"},
        CasRefuse{"casse.obj", Corrompu},
        CasRefuse{"casse.stl", "fichier STL binaire tronqué ou trop long : sa longueur ne "
                               "correspond pas au nombre de triangles annoncé"},
        CasRefuse{
            "casse.off",
            "fichier OFF tronqué : il s'arrête avant la fin des sommets et des faces annoncés"},
        CasRefuse{"casse.glb",
                  "fichier glTF binaire tronqué : il s'arrête avant la fin de son texte JSON"},
        // Crashed the model library's OFF reader.
        CasRefuse{"casse_plante.off", "fichier OFF : ligne 15 : indice de sommet illisible"},
        CasRefuse{"casse_indice.off", "la 2e face désigne le sommet 99, qui n'existe pas (il y a "
                                      "3 sommets, numérotés à partir de 0)"},
        CasRefuse{"casse.gltf", "fichier glTF illisible : son texte JSON est incorrect"},
        CasRefuse{"casse.xyz", "ligne 2 : trois nombres sont attendus (x y z)"},
        CasRefuse{"casse_utf16.csv",
                  "le fichier est écrit en UTF-16 ; enregistrez-le en UTF-8 ou en ASCII"},
        CasRefuse{"casse_melange.csv", "ligne 3 : elle n'est pas écrite comme les lignes "
                                       "précédentes (champs séparés par des points-virgules, "
                                       "virgule décimale)"},
        CasRefuse{"vide.stl", "le fichier est vide"},
        CasRefuse{"sans_sommet.ply", "le modèle ne contient aucun sommet"},
        CasRefuse{"non_finis.xyz", "aucun sommet n'a des coordonnées finies"},
        CasRefuse{"absent.obj", "le fichier n'existe pas"}),
    [](const auto& info) {
        std::string n = info.param.Fichier;
        std::replace(n.begin(), n.end(), '.', '_');
        return n;
    });

class CiblesHostiles : public test::DossierTemporaire {};

TEST_F(CiblesHostiles, DossierTubeEtPeripheriqueRefusesSansAttendre) {
    std::filesystem::create_directory(Chemin("dossier.ply"));
    ASSERT_EQ(::mkfifo(Chemin("tube.obj").c_str(), 0600), 0);
    std::filesystem::create_symlink(Chemin("rien.stl"), Chemin("lien.stl"));
    const std::pair<std::filesystem::path, std::string> cas[] = {
        {Chemin("dossier.ply"), "c'est un dossier"},
        {Chemin("tube.obj"), "ce n'est pas un fichier ordinaire"},
        {Chemin("lien.stl"), "le fichier n'existe pas"},
    };
    for (const auto& [chemin, raison] : cas) {
        try {
            LireModele3D(chemin);
            ADD_FAILURE() << chemin;
        } catch (const ErreurImport& e) {
            EXPECT_EQ(e.Raison(), raison) << chemin;
        }
    }
}

TEST_F(CiblesHostiles, UnPeripheriqueAuNomDeModeleEstRefuse) {
    std::filesystem::create_symlink("/dev/zero", Chemin("zero.ply"));
    try {
        LireModele3D(Chemin("zero.ply"));
        FAIL();
    } catch (const ErreurImport& e) {
        EXPECT_EQ(e.Raison(), "ce n'est pas un fichier ordinaire");
    }
}

TEST_F(CiblesHostiles, UnFichierIlLisibleEstRefuse) {
    if (::geteuid() == 0) GTEST_SKIP() << "root lit tout";
    std::filesystem::copy_file(Modeles / "cube.obj", Chemin("ferme.obj"));
    std::filesystem::permissions(Chemin("ferme.obj"), std::filesystem::perms::none);
    try {
        LireModele3D(Chemin("ferme.obj"));
        FAIL();
    } catch (const ErreurImport& e) {
        EXPECT_EQ(e.Raison(), "accès refusé");
    }
}

// An OBJ naming a material library, a glTF naming an outside buffer: the
// reader opens no other file, even one that is there (here a named pipe,
// on which opening would wait for ever).
TEST_F(CiblesHostiles, AucunAutreFichierNEstOuvert) {
    ASSERT_EQ(::mkfifo(Chemin("matieres.mtl").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(Chemin("donnees.bin").c_str(), 0600), 0);
    Ecrire(Chemin("avec_mtl.obj"), [] {
        const std::string t =
            "mtllib matieres.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl rouge\nf 1 2 3\n";
        return std::vector<uint8_t>(t.begin(), t.end());
    }());
    const std::string gltf =
        R"({"asset":{"version":"2.0"},"buffers":[{"uri":"donnees.bin","byteLength":36}],)"
        R"("bufferViews":[{"buffer":0,"byteLength":36}],"accessors":[{"bufferView":0,"componentType":5126,)"
        R"("count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
        R"("nodes":[{"mesh":0}],"scenes":[{"nodes":[0]}],"scene":0})";
    Ecrire(Chemin("externe.gltf"), std::vector<uint8_t>(gltf.begin(), gltf.end()));

    const std::filesystem::path ancien = std::filesystem::current_path();
    std::filesystem::current_path(Dossier());
    const Modele3D m = LireModele3D(Chemin("avec_mtl.obj"));
    EXPECT_EQ(m.Triangles.size(), 1u);
    EXPECT_THROW(LireModele3D(Chemin("externe.gltf")), ErreurImport);
    std::filesystem::current_path(ancien);
}

// A binary PLY mesh cut inside its faces, whose rows have lists: the check
// walks the lists.
TEST(ControlePly, ListesDeFacesTronquees) {
    std::string entete =
        "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\nproperty float "
        "y\n"
        "property float z\nelement face 2\nproperty list uchar int vertex_indices\nend_header\n";
    std::vector<uint8_t> octets(entete.begin(), entete.end());
    const float sommets[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    octets.insert(octets.end(), reinterpret_cast<const uint8_t*>(sommets),
                  reinterpret_cast<const uint8_t*>(sommets) + sizeof sommets);
    for (int f = 0; f < 2; ++f) {
        octets.push_back(3);
        const int32_t indices[3] = {0, 1, 2};
        octets.insert(octets.end(), reinterpret_cast<const uint8_t*>(indices),
                      reinterpret_cast<const uint8_t*>(indices) + sizeof indices);
    }
    EXPECT_NO_THROW(ControlerPly(octets));
    EXPECT_EQ(DecoderModele3D(octets, "ply").Triangles.size(), 2u);
    for (size_t coupe = 1; coupe <= 13; coupe += 4) {
        const std::vector<uint8_t> court(octets.begin(), octets.end() - static_cast<long>(coupe));
        EXPECT_THROW(ControlerPly(court), ErreurLectureModele) << coupe;
    }
    // A forged count far beyond the file.
    std::string faux = entete;
    faux.replace(faux.find("vertex 3"), 8, "vertex 99999999999999999");
    std::vector<uint8_t> forge(faux.begin(), faux.end());
    forge.insert(forge.end(), octets.begin() + static_cast<long>(entete.size()), octets.end());
    EXPECT_THROW(ControlerPly(forge), ErreurLectureModele);
    for (const char* e :
         {"ply\nformat binary_little_endian 1.0\n", "plx\nend_header\n",
          "ply\nformat ascii 1.0\nelement vertex 1\nproperty quad x\nend_header\n0\n",
          "ply\nend_header\n"})
        EXPECT_THROW(ControlerPly(std::span(reinterpret_cast<const uint8_t*>(e), std::strlen(e))),
                     ErreurLectureModele)
            << e;
}

class ExportPly : public test::DossierTemporaire {};

TEST_F(ExportPly, TexteEtRelecture) {
    const std::vector<THoloObj> points{{0, 0, 0}, {200, 100, 7}, {200, 200, 200}};
    EcrirePly(Chemin("points.ply"), points);
    const std::vector<uint8_t> lu = Lire(Chemin("points.ply"));
    EXPECT_EQ(std::string(lu.begin(), lu.end()),
              "ply\nformat ascii 1.0\ncomment Zonaplot : points de la scène, +X à droite, +Y en "
              "haut, +Z vers le spectateur, centre du cube à l'origine\n"
              "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
              "end_header\n-100 100 100\n100 0 93\n100 -100 -100\n");
    // The usual readers take it: the model library gives the points in the
    // model's frame, the top of the front view up, the nearest depth toward
    // the viewer.
    const Modele3D relu = LireModele3D(Chemin("points.ply"));
    ASSERT_EQ(relu.Sommets.size(), 3u);
    EXPECT_EQ(relu.Sommets[0], (Sommet3D{-100, 100, 100}));
    EXPECT_EQ(relu.Sommets[1], (Sommet3D{100, 0, 93}));
    EXPECT_EQ(TextePly({}).find("element vertex 0\n") != std::string::npos, true);
}

// Exported, then imported again with room for every point: the same
// positions, for scenes that fill the cube along their longest side and are
// centred on the others, as an import leaves them.
TEST_F(ExportPly, LImportRendLesPointsExportes) {
    const std::vector<std::vector<THoloObj>> scenes{
        {{0, 100, 100}, {200, 100, 100}, {100, 0, 100}, {100, 200, 100}, {100, 100, 0},
         {100, 100, 200}, {30, 60, 170}, {180, 20, 5}},
        {{0, 100, 100}, {200, 100, 100}, {50, 80, 120}, {150, 120, 80}, {60, 90, 81}},
        {{100, 0, 60}, {100, 200, 140}, {90, 10, 100}, {110, 150, 61}},
        {{100, 100, 0}, {100, 100, 200}, {99, 101, 3}, {101, 99, 50}},
    };
    OptionsImport tous;
    tous.Points = PointsImportMax;
    for (const std::vector<THoloObj>& scene : scenes) {
        SCOPED_TRACE(scene.size());
        EcrirePly(Chemin("aller.ply"), scene);
        std::vector<THoloObj> retour = ImporterModele3D(Chemin("aller.ply"), tous).Points;
        std::vector<THoloObj> attendu = scene;
        const auto ordre = [](const THoloObj& a, const THoloObj& b) {
            return std::tie(a.Z, a.Y, a.X) < std::tie(b.Z, b.Y, b.X);
        };
        std::sort(attendu.begin(), attendu.end(), ordre);
        std::sort(retour.begin(), retour.end(), ordre);
        EXPECT_EQ(retour, attendu);
    }
}

TEST_F(ExportPly, CiblesHostiles) {
    const std::vector<THoloObj> points{{1, 2, 3}};
    EXPECT_THROW(EcrirePly("/dev/full", points), ErreurCreationFichier);
    EXPECT_THROW(EcrirePly(Dossier(), points), ErreurCreationFichier);
    EXPECT_THROW(EcrirePly(Chemin("absent/points.ply"), points), ErreurCreationFichier);
    // No temporary file left behind.
    EXPECT_EQ(Contenu(), std::vector<std::string>{});
    if (::geteuid() != 0) {
        Ecrire(Chemin("lecture_seule.ply"), {'x'});
        std::filesystem::permissions(Chemin("lecture_seule.ply"),
                                     std::filesystem::perms::owner_read);
        EXPECT_THROW(EcrirePly(Chemin("lecture_seule.ply"), points), ErreurCreationFichier);
        EXPECT_EQ(Lire(Chemin("lecture_seule.ply")), std::vector<uint8_t>{'x'});
    }
}

} // namespace
} // namespace zonaplot
