// zonaplot-calcul with a 3D model as its scene: the import options, and the
// real program giving the scene that the import module gives (the window
// imports through the same module).
#include "dossier_temporaire.h"
#include "files/document_hol.h"
#include "import/importation.h"
#include "options_ligne.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace zonaplot {
namespace {

// The folder of test models, given by the ZONAPLOT_MODELES macro.
const std::filesystem::path Modeles = ZONAPLOT_MODELES;

TEST(OptionsImportLigne, LuesEtRefusees) {
    const OptionsLigne o =
        AnalyserOptions({"m.ply", "--points", "500", "--rotation=90,-180,270", "--miroir-z",
                         "--faces-visibles", "--scene-sortie", "s.hol"});
    EXPECT_EQ(o.Import.Points, 500);
    // Degrees are divided by 90 and keep their sign, with no reduction modulo 4: -180 becomes -2,
    // and 360 below becomes 4.
    EXPECT_EQ(o.Import.QuartsDeTour, (std::array<int, 3>{1, -2, 3}));
    EXPECT_TRUE(o.Import.MiroirZ);
    EXPECT_TRUE(o.Import.FacesVisibles);
    // --scene-sortie alone is enough: no image is then asked for.
    EXPECT_EQ(o.SceneSortie, "s.hol");
    EXPECT_TRUE(o.Sortie.empty());
    // Without import options, the defaults apply. An upper-case .STL extension is still read as a
    // model.
    EXPECT_EQ(AnalyserOptions({"m.STL", "-o", "i.bmp"}).Import, OptionsImport{});

    // Degrees, as the window shows them, become quarter turns.
    const std::vector<std::pair<std::string, std::array<int, 3>>> degres{
        {"90,0,0", {1, 0, 0}},
        {"0,-90,360", {0, -1, 4}},
        {"270,180,-270", {3, 2, -3}},
        {"-360,0,+90", {-4, 0, 1}},
    };
    for (const auto& [texte, quarts] : degres)
        EXPECT_EQ(AnalyserOptions({"m.ply", "-o", "i.bmp", "--rotation", texte}).Import.QuartsDeTour,
                  quarts)
            << texte;

    // The shared start of every --rotation message; the refused text follows in « ».
    const std::string rotation =
        "--rotation attend trois angles en degrés, multiples de 90 (0, 90, 180 ou 270, négatifs "
        "admis), séparés par des virgules, par exemple 0,90,0 : ";
    // Each row gives arguments that must be refused and the exact ErreurOption message. They cover
    // a count outside 1..65535, angles that are not three integers, angles that are not multiples
    // of 90, angles beyond ±360 such as 450 and -1000, import options given for a .hol scene, and
    // a missing image.
    const std::vector<std::pair<std::vector<std::string>, std::string>> table{
        {{"m.ply", "-o", "i.bmp", "--points", "0"},
         "--points attend un nombre de points entre 1 et 65535 : « 0 »"},
        {{"m.ply", "-o", "i.bmp", "--points", "65536"},
         "--points attend un nombre de points entre 1 et 65535 : « 65536 »"},
        {{"m.ply", "-o", "i.bmp", "--rotation", "1,2"}, rotation + "« 1,2 »"},
        {{"m.ply", "-o", "i.bmp", "--rotation", "1,2,3,4"}, rotation + "« 1,2,3,4 »"},
        {{"m.ply", "-o", "i.bmp", "--rotation", "1,,3"}, rotation + "« 1,,3 »"},
        {{"m.ply", "-o", "i.bmp", "--rotation", "a,b,c"}, rotation + "« a,b,c »"},
        // Quarter turns and angles the window does not offer.
        {{"m.ply", "-o", "i.bmp", "--rotation", "0,1,0"}, rotation + "« 0,1,0 »"},
        {{"m.ply", "-o", "i.bmp", "--rotation", "45,0,0"}, rotation + "« 45,0,0 »"},
        {{"m.ply", "-o", "i.bmp", "--rotation", "0,0,450"}, rotation + "« 0,0,450 »"},
        {{"m.ply", "-o", "i.bmp", "--rotation", "-1000,0,0"}, rotation + "« -1000,0,0 »"},
        {{"m.ply", "-o", "i.bmp", "--rotation", "90.0,0,0"}, rotation + "« 90.0,0,0 »"},
        {{"s.hol", "-o", "i.bmp", "--faces-visibles"},
         "--points, --rotation, --miroir-z, --faces-visibles et --garder-points-isoles ne "
         "s'appliquent qu'à un modèle 3D "
         "(.ply, .obj, .stl, .off, .gltf, .glb, .xyz, .txt, .csv)"},
        {{"m.obj"}, "Il manque l'image à écrire : -o IMAGE.bmp"},
    };
    for (const auto& [arguments, message] : table) {
        try {
            AnalyserOptions(arguments);
            // Reached only when AnalyserOptions accepted arguments it should have refused.
            ADD_FAILURE() << message;
        } catch (const ErreurOption& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
}

class ProgrammeImport : public test::DossierTemporaire {
  protected:
    // Runs the built program through the shell with stderr sent to a file. It returns the exit
    // code, or -1 when the program did not exit normally.
    int Lancer(const std::vector<std::string>& arguments, std::string& erreurs) {
        // timeout kills a run that hangs after 60 seconds, so the test fails instead of stalling.
        std::string commande = "timeout -s KILL 60 '" + std::string(ZONAPLOT_CALCUL) + "'";
        for (const std::string& a : arguments)
            commande += " '" + a + "'";
        commande += " 2> '" + Chemin("erreurs.txt").string() + "'";
        const int statut = std::system(commande.c_str());
        const std::vector<uint8_t> e = Lire(Chemin("erreurs.txt"));
        erreurs.assign(e.begin(), e.end());
        // Removed so that Contenu() afterwards lists only what the program wrote.
        std::filesystem::remove(Chemin("erreurs.txt"));
        return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
    }
};

TEST_F(ProgrammeImport, LaSceneEcriteEstCelleDuModuleDImport) {
    OptionsImport o;
    o.Points = 321;
    o.QuartsDeTour = {0, 1, 0};
    o.FacesVisibles = true;
    // The expected scene, computed in-process with the same choices: "0,90,0" is the {0, 1, 0} set
    // above.
    const ResultatImport attendu = ImporterModele3D(Modeles / "sphere.stl", o);
    std::string erreurs;
    ASSERT_EQ(Lancer({(Modeles / "sphere.stl").string(), "--points", "321", "--rotation", "0,90,0",
                      "--faces-visibles", "--scene-sortie", Chemin("scene.hol").string()},
                     erreurs),
              0)
        << erreurs;
    // The only line on stderr: the points kept, out of the positions available.
    EXPECT_EQ(erreurs, "Modèle importé : 321 points (sur " +
                           std::to_string(attendu.PositionsDisponibles) + " positions)\n");
    const DocumentHol document = LireDocument(Chemin("scene.hol"));
    // The written scene holds the same points as the module's result, in the same order.
    EXPECT_EQ(document.Points, attendu.Points);
    // The settings of a fresh start travel with it.
    EXPECT_EQ(document.CoteHolo, 300);
    EXPECT_EQ(document.TailleObjet, 60);

    // And the hologram of the imported scene.
    ASSERT_EQ(Lancer({(Modeles / "triedre.csv").string(), "--taille-holo", "64", "-o",
                      Chemin("holo.bmp").string()},
                     erreurs),
              0)
        << erreurs;
    // Only checks that an image was written.
    EXPECT_TRUE(std::filesystem::is_regular_file(Chemin("holo.bmp")));
}

// Hidden faces asked for a cloud: the points are all there, and the user
// is told the option did nothing.
TEST_F(ProgrammeImport, FacesVisiblesSurUnNuageSignalees) {
    std::string erreurs;
    ASSERT_EQ(Lancer({(Modeles / "triedre.xyz").string(), "--faces-visibles", "--scene-sortie",
                      Chemin("scene.hol").string()},
                     erreurs),
              0)
        << erreurs;
    // The warning comes before the usual import line. All 36 points are kept.
    EXPECT_EQ(erreurs, "--faces-visibles est sans effet : le modèle est un nuage de points, qui "
                       "n'a pas de faces\nModèle importé : 36 points (sur 36 positions)\n");
    OptionsImport o;
    o.FacesVisibles = true;
    // The flag is set only when the option was asked for and the model is a cloud.
    EXPECT_TRUE(ImporterModele3D(Modeles / "triedre.xyz", o).FacesVisiblesIgnorees);
    EXPECT_FALSE(ImporterModele3D(Modeles / "sphere.stl", o).FacesVisiblesIgnorees);
    o.FacesVisibles = false;
    EXPECT_FALSE(ImporterModele3D(Modeles / "triedre.xyz", o).FacesVisiblesIgnorees);
}

// A cloud with one stray point: left out by default, and said; kept on
// request, with a warning that it frames the model.
TEST_F(ProgrammeImport, PointsIsolesIgnoresOuGardes) {
    const std::string nuage = (Modeles / "nuage_isole.xyz").string();
    OptionsImport o;
    // Set to the maximum so that the count reported reflects the cloud itself.
    o.Points = 65535;
    std::string erreurs;
    ASSERT_EQ(Lancer({nuage, "--points", "65535", "--scene-sortie", Chemin("a.hol").string()}, erreurs), 0)
        << erreurs;
    // IgnorerPointsIsoles is true by default, so this matches the first run.
    const ResultatImport sans = ImporterModele3D(Modeles / "nuage_isole.xyz", o);
    EXPECT_EQ(erreurs, "Modèle importé : " + std::to_string(sans.Points.size()) + " points (sur " +
                           std::to_string(sans.PositionsDisponibles) +
                           " positions), 1 point isolé ignoré\n");
    EXPECT_EQ(LireDocument(Chemin("a.hol")).Points, sans.Points);

    // --garder-points-isoles is the same as IgnorerPointsIsoles = false.
    o.IgnorerPointsIsoles = false;
    ASSERT_EQ(Lancer({nuage, "--points", "65535", "--garder-points-isoles", "--scene-sortie",
                      Chemin("b.hol").string()},
                     erreurs),
              0)
        << erreurs;
    const ResultatImport avec = ImporterModele3D(Modeles / "nuage_isole.xyz", o);
    // With the stray kept, the line no longer mentions an ignored point. A warning about the
    // framing follows it.
    EXPECT_EQ(erreurs, "Modèle importé : " + std::to_string(avec.Points.size()) + " points (sur " +
                           std::to_string(avec.PositionsDisponibles) +
                           " positions)\nAttention : l'essentiel du modèle occupe moins d'un dixième "
                           "du cube ; des points éloignés agrandissent sans doute le cadrage\n");
    EXPECT_EQ(LireDocument(Chemin("b.hol")).Points, avec.Points);
}

TEST_F(ProgrammeImport, UnModeleIlLisibleNEcritRien) {
    std::string erreurs;
    // A truncated PLY makes the program end with code 1.
    EXPECT_EQ(Lancer({(Modeles / "casse_tronque.ply").string(), "--scene-sortie",
                      Chemin("scene.hol").string(), "-o", Chemin("holo.bmp").string()},
                     erreurs),
              1);
    EXPECT_EQ(
        erreurs,
        "Le modèle 3D « casse_tronque.ply » n'a pas pu être lu : fichier PLY tronqué : il s'arrête "
        "avant la fin des éléments annoncés.\n");
    // Neither the scene nor the image was written, and Lancer already removed erreurs.txt, so the
    // folder is empty.
    EXPECT_EQ(Contenu(), std::vector<std::string>{});
}

} // namespace
} // namespace zonaplot
