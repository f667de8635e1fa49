/*
 * Tests for naming rules and list decoding: ExtensionFichier takes a file's extension and
 * EstListeObjets decides from it whether the file is an object list. DecoderListe turns list bytes
 * into points. LireFichierScene picks, from the name alone, whether to read a list or a document,
 * and LireListe refuses an empty, absent or oversized list in its own way.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "dossier_temporaire.h"
#include "files/choix_fichier.h"
#include "files/erreurs_fichier.h"
#include "files/liste_objets.h"

namespace zonaplot {
namespace {

// The table expects the extension to run from the last dot to the end, with case kept, and to be
// empty when a '/', '\\' or ':' comes after that dot: "x.loh:flux" gives "", while "fin." gives
// ".".
TEST(ExtensionFichier, DuDernierPointSaufSiUnSeparateurSuit) {
    const std::vector<std::pair<std::string, std::string>> table{
        {"scene.loh", ".loh"},        {"scene.LOH", ".LOH"},
        {"a.b.loh", ".loh"},          {"scene", ""},
        {"dossier.loh/scene", ""},    {"C:\\x.loh\\scene", ""},
        {"x.loh:flux", ""},           {"/tmp/scene.hol", ".hol"},
        {"fin.", "."},                {".loh", ".loh"},
    };
    for (const auto& [nom, extension] : table) EXPECT_EQ(ExtensionFichier(nom), extension) << nom;
}

// Only the exact lowercase ".loh" ending makes a list, so uppercase, mixed case, a trailing blank
// or a later extension are all refused.
TEST(ExtensionFichier, SeulExactementPointLohEstUneListe) {
    EXPECT_TRUE(EstListeObjets("a.loh"));
    for (const char* nom : {"a.LOH", "a.Loh", "a.hol", "a", "a.loh.hol", "a.lo", "a.loh "})
        EXPECT_FALSE(EstListeObjets(nom)) << nom;
}

// Bytes are taken three at a time as one point, and a remainder of one or two bytes is dropped:
// seven bytes give two points, and five bytes give one.
TEST(DecoderListe, TailleDiviseeParTrois) {
    const std::vector<uint8_t> sept{100, 100, 100, 1, 2, 3, 9};
    EXPECT_EQ(DecoderListe(sept), (std::vector<THoloObj>{{100, 100, 100}, {1, 2, 3}}));
    EXPECT_TRUE(DecoderListe({}).empty());
    EXPECT_EQ(DecoderListe(std::vector<uint8_t>{255, 201, 0, 7, 8}), (std::vector<THoloObj>{{255, 201, 0}}));
}

using LectureScene = test::DossierTemporaire;

// Seven bytes under "liste.loh" decode to two points, with the seventh dropped, while the same
// bytes under any other name go the document way and fail.
TEST_F(LectureScene, LaBrancheDependDuNomSeulement) {
    const std::vector<uint8_t> liste{10, 20, 30, 40, 50, 60, 70};
    for (const char* nom : {"liste.loh", "liste.LOH", "liste.hol", "liste"}) Ecrire(Chemin(nom), liste);

    const FichierScene lue = LireFichierScene(Chemin("liste.loh"));
    ASSERT_TRUE(std::holds_alternative<ListeObjets>(lue));
    EXPECT_EQ(std::get<ListeObjets>(lue).Points, (std::vector<THoloObj>{{10, 20, 30}, {40, 50, 60}}));
    // The same bytes under another name are a document, which does not begin with "H1".
    for (const char* nom : {"liste.LOH", "liste.hol", "liste"})
        EXPECT_THROW(LireFichierScene(Chemin(nom)), Efichier) << nom;

    // A valid document under "doc.LOH" is still read as a document, since only a lowercase ".loh"
    // chooses the list branch.
    const std::vector<uint8_t> document{'H', '1', 0x0A, 0x2C, 0x01, 0x3C, 0, 0, 0, 1, '1', 1, '1', 1, '6', 0, 0};
    Ecrire(Chemin("doc.LOH"), document);
    ASSERT_TRUE(std::holds_alternative<DocumentHol>(LireFichierScene(Chemin("doc.LOH"))));
}

// An empty list is read as no points rather than an error, while a missing file throws Efichier.
TEST_F(LectureScene, ListeVideAbsenteOuTropGrande) {
    Ecrire(Chemin("vide.loh"), {});
    EXPECT_TRUE(LireListe(Chemin("vide.loh")).empty());
    EXPECT_THROW(LireListe(Chemin("absente.loh")), Efichier);

    // A sparse file just over the bound is refused before it is read.
    const auto grande = Chemin("grande.loh");
    Ecrire(grande, {1, 2, 3});
    // Growing the file to one byte past TailleMaxLoh leaves it sparse, so the refusal is tested
    // without writing that much data.
    std::filesystem::resize_file(grande, TailleMaxLoh + 1);
    EXPECT_THROW(LireListe(grande), Efichier);
}

} // namespace
} // namespace zonaplot
