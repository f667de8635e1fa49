// zonaplot-calcul's viewing options: the laser, the beam and the print's
// model given to --reconstruction, read with a point or a comma, refused
// out of their ranges or without a reconstruction, and applied by the
// program as the core applies them.
#include "core/calcul.h"
#include "core/reconstruction/modele_plaque.h"
#include "core/reconstruction/niveaux_imprimes.h"
#include "core/reconstruction/reconstructeur.h"
#include "core/reconstruction/rendu_intensite.h"
#include "dossier_temporaire.h"
#include "files/bmp.h"
#include "options_ligne.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace zonaplot {
namespace {

using reconstruction::ModelePlaque;
using Arguments = std::vector<std::string>;

// Each list built here already has a scene, a BMP output and --reconstruction 1, so the viewing
// option under test is not refused for lack of a reconstruction.
Arguments Avec(Arguments suite) {
    Arguments a{"a.hol", "-o", "b.bmp", "--reconstruction", "1"};
    a.insert(a.end(), suite.begin(), suite.end());
    return a;
}

TEST(OptionsVue, ValeursLues) {
    const OptionsLigne o = AnalyserOptions(
        Avec({"--lambda-vue", "532", "--source-divergente", "2,5", "--plaque", "phase", "--engraissement", "0.2"}));
    // The wavelength is read in nanometres and stored in metres: 532 becomes 532e-9. The source
    // distance accepts a comma decimal: 2,5 becomes 2.5.
    EXPECT_DOUBLE_EQ(*o.Vue.Lambda, 532e-9);
    EXPECT_DOUBLE_EQ(*o.Vue.Source, 2.5);
    EXPECT_EQ(*o.Vue.Plaque, ModelePlaque::Phase);
    EXPECT_DOUBLE_EQ(*o.Vue.Engraissement, 0.2);
    // --plaque names ignore case and accents: Intensite and intensité both give Intensite, and
    // PHASE gives Phase.
    for (const auto& [nom, modele] : {std::pair{"amplitude", ModelePlaque::Amplitude},
                                      std::pair{"Intensite", ModelePlaque::Intensite},
                                      std::pair{"intensité", ModelePlaque::Intensite},
                                      std::pair{"PHASE", ModelePlaque::Phase}})
        EXPECT_EQ(*AnalyserOptions(Avec({"--plaque", nom})).Vue.Plaque, modele) << nom;
    // The ends of the ranges are allowed.
    EXPECT_DOUBLE_EQ(*AnalyserOptions(Avec({"--lambda-vue=200"})).Vue.Lambda, 200e-9);
    // The ranges include both ends: 200 and 2000 nm for the laser, 0.01 m for the source and 0,5
    // for the spread of the ink.
    EXPECT_DOUBLE_EQ(*AnalyserOptions(Avec({"--lambda-vue", "2000"})).Vue.Lambda, 2000e-9);
    EXPECT_DOUBLE_EQ(*AnalyserOptions(Avec({"--source-divergente", "0.01"})).Vue.Source, 0.01);
    EXPECT_DOUBLE_EQ(*AnalyserOptions(Avec({"--engraissement", "0,5"})).Vue.Engraissement, 0.5);
    // With none of the four viewing options, Vue.Donnee() is false.
    EXPECT_FALSE(AnalyserOptions(Avec({})).Vue.Donnee());
}

// Each message quotes the refused text back between « and ». Values out of range, words, inf, nan
// and fractions such as 1/4 are all refused with the same sentence for their option.
TEST(OptionsVue, Refus) {
    const std::string lambda = "--lambda-vue attend la longueur d'onde du laser qui éclaire la plaque, en "
                               "nanomètres, de 200 à 2000 (par exemple 405, 532 ou 650) : « ";
    const std::string source = "--source-divergente attend la distance en mètres entre la plaque et le "
                               "point d'où diverge le faisceau, de 0,01 à 100000 : « ";
    const std::string engraissement = "--engraissement attend la part d'un pixel dont l'encre de chaque "
                                      "point noir déborde de chaque côté, de 0 à 0,5 : « ";
    const std::vector<std::pair<Arguments, std::string>> table{
        {Avec({"--lambda-vue", "199.9"}), lambda + "199.9 »"},
        {Avec({"--lambda-vue", "2001"}), lambda + "2001 »"},
        {Avec({"--lambda-vue", "0.532e-6"}), lambda + "0.532e-6 »"},
        {Avec({"--lambda-vue", "vert"}), lambda + "vert »"},
        {Avec({"--lambda-vue", "inf"}), lambda + "inf »"},
        {Avec({"--source-divergente", "0"}), source + "0 »"},
        {Avec({"--source-divergente", "-2"}), source + "-2 »"},
        {Avec({"--source-divergente", "1e6"}), source + "1e6 »"},
        {Avec({"--source-divergente", "nan"}), source + "nan »"},
        {Avec({"--plaque", "film"}), "--plaque attend amplitude, intensite ou phase : « film »"},
        {Avec({"--engraissement", "-0.1"}), engraissement + "-0.1 »"},
        {Avec({"--engraissement", "0.6"}), engraissement + "0.6 »"},
        {Avec({"--engraissement", "1/4"}), engraissement + "1/4 »"},
        {Avec({"--plaque"}), "L'option --plaque attend une valeur"},
        // Nothing to view without a reconstruction.
        {{"a.hol", "-o", "b.bmp", "--lambda-vue", "532"},
         "--lambda-vue, --source-divergente, --plaque et --engraissement ne s'appliquent qu'à "
         "--reconstruction (l'hologramme calculé n'en dépend pas)"},
        {{"a.hol", "-o", "b.bmp", "--plaque", "phase"},
         "--lambda-vue, --source-divergente, --plaque et --engraissement ne s'appliquent qu'à "
         "--reconstruction (l'hologramme calculé n'en dépend pas)"},
    };
    // Here the message must match exactly, so these sentences are part of what the program prints.
    for (const auto& [arguments, message] : table) {
        try {
            AnalyserOptions(arguments);
            ADD_FAILURE() << message;
        } catch (const ErreurOption& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
}

// The program, run.
class VueLigne : public test::DossierTemporaire {
  protected:
    // The scene holds nine bytes read as three x, y, z points. Attendu computes from the same
    // three points, so the two pictures can be compared byte for byte.
    void SetUp() override {
        DossierTemporaire::SetUp();
        Ecrire(Chemin("scene.loh"), {50, 60, 0, 150, 80, 100, 100, 150, 200});
    }
    // Runs the program through the shell under timeout -s KILL 60, with the scene and
    // --taille-holo 160 always placed before the test's own arguments, each one single-quoted.
    // stderr goes to erreurs.txt, whose text is returned in erreurs. The result is the exit code,
    // or -1 when the program did not exit normally, for example when the timeout killed it.
    int Lancer(const Arguments& arguments, std::string& erreurs) {
        std::string commande = "timeout -s KILL 60 '" + std::string(ZONAPLOT_CALCUL) + "' '" +
                               Chemin("scene.loh").string() + "' --taille-holo 160";
        for (const std::string& a : arguments)
            commande += " '" + a + "'";
        commande += " 2> '" + Chemin("erreurs.txt").string() + "'";
        const int statut = std::system(commande.c_str());
        const auto o = Lire(Chemin("erreurs.txt"));
        erreurs.assign(o.begin(), o.end());
        return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
    }
    // What the core gives for that beam and print.
    std::vector<uint8_t> Attendu(double distance, double lambda, double source,
                                 reconstruction::Impression impression) {
        // Computes in-process the 160×160 hologram of the same points with the default settings.
        // It then reconstructs the hologram at the given distance and encodes the grey picture as
        // a BMP, which is the file the program should write.
        SaisieReglages s;
        s.CoteHolo = "160";
        ImageHolo holo(160, 160);
        EtatHologramme etat;
        SuiviCalcul suivi;
        CalculerHologramme({{50, 60, 0}, {150, 80, 100}, {100, 150, 200}}, s, SaisieCouleurs{}, etat, holo,
                           suivi);
        // The pixel pitch and the fallback wavelength come from the settings that the computation
        // filled into etat. A lambda of 0 keeps that wavelength, and a source of 0 is passed on
        // unchanged.
        reconstruction::Optique o{160, etat.Reglages.Pas, lambda > 0 ? lambda : etat.Reglages.Lambda};
        o.Source = source;
        reconstruction::Reconstructeur r;
        r.Charger(reconstruction::NiveauxImprimes(holo, 160), o, impression);
        std::vector<float> i;
        r.Intensite(distance, i);
        std::vector<uint8_t> gris(i.size());
        // The grey rendering uses the default Rendu, because none of these runs gives --contraste.
        reconstruction::RendreGris(i, {}, gris);
        return CoderBmpGris(160, 160, gris);
    }
};

TEST_F(VueLigne, LeFaisceauEtLaPlaqueChoisisSontCeuxDuCoeur) {
    struct Cas {
        Arguments options;
        double lambda, source;
        reconstruction::Impression impression;
        const char* compte;
    };
    // compte is the text the program must print on stderr about the beam and the print. The second
    // row shows 632,8 nm as the laser when --lambda-vue is absent, and source 0 shows as a plane
    // wave.
    const Cas table[] = {
        {{"--lambda-vue", "532"}, 532e-9, 0, {}, "laser de vue 532 nm, onde plane, plaque en amplitude"},
        {{"--source-divergente", "3"}, 0, 3, {}, "laser de vue 632,8 nm, source divergente à 3 m"},
        {{"--plaque", "intensite"}, 0, 0, {ModelePlaque::Intensite, 0}, "plaque en intensité"},
        {{"--plaque", "phase", "--engraissement", "0,25", "--lambda-vue", "405"}, 405e-9, 0,
         {ModelePlaque::Phase, 0.25}, "laser de vue 405 nm, onde plane, plaque de phase, engraissement 0,25 pixel"},
    };
    // defaut is the picture with no viewing option. Each case must differ from it, so an option
    // the program ignored would fail the check even if the core gave the same result.
    const auto defaut = Attendu(1.2, 0, 0, {});
    for (const Cas& c : table) {
        Arguments a{"--reconstruction", "1.2", "-o", Chemin("vue.bmp").string()};
        a.insert(a.end(), c.options.begin(), c.options.end());
        std::string erreurs;
        ASSERT_EQ(Lancer(a, erreurs), 0) << erreurs;
        const auto attendu = Attendu(1.2, c.lambda, c.source, c.impression);
        EXPECT_EQ(Lire(Chemin("vue.bmp")), attendu) << c.compte;
        EXPECT_NE(attendu, defaut) << c.compte;
        EXPECT_NE(erreurs.find(c.compte), std::string::npos) << erreurs;
        // Each run must also report the ratio of peak to mean of its picture on stderr.
        EXPECT_NE(erreurs.find("pic / moyenne de l'image : "), std::string::npos) << erreurs;
    }
}

// Named, the defaults give the picture given without them, bit for bit.
TEST_F(VueLigne, LesValeursParDefautNommeesNeChangentRien) {
    // Naming 632.8 nm, amplitude and an engraissement of 0 must give the same bytes as naming
    // nothing, and both must equal the core's default picture.
    std::string erreurs;
    ASSERT_EQ(Lancer({"--reconstruction", "1.2", "-o", Chemin("sans.bmp").string()}, erreurs), 0) << erreurs;
    ASSERT_EQ(Lancer({"--reconstruction", "1.2", "-o", Chemin("avec.bmp").string(), "--lambda-vue", "632.8",
                      "--plaque", "amplitude", "--engraissement", "0"},
                     erreurs),
              0)
        << erreurs;
    EXPECT_EQ(Lire(Chemin("sans.bmp")), Lire(Chemin("avec.bmp")));
    EXPECT_EQ(Lire(Chemin("sans.bmp")), Attendu(1.2, 0, 0, {}));
}

// Refused before anything is computed: nothing is written.
TEST_F(VueLigne, RefusSansRienEcrire) {
    // vue.bmp first gets known bytes, so a refused run that wrote to it would show. Exit code 2 is
    // the refusal: once for a wavelength under 200 nm, once for --plaque without --reconstruction.
    Ecrire(Chemin("vue.bmp"), {1, 2, 3});
    std::string erreurs;
    EXPECT_EQ(Lancer({"--reconstruction", "1", "--lambda-vue", "100", "-o", Chemin("vue.bmp").string()}, erreurs), 2);
    EXPECT_NE(erreurs.find("--lambda-vue attend"), std::string::npos) << erreurs;
    EXPECT_EQ(Lancer({"--plaque", "phase", "-o", Chemin("vue.bmp").string()}, erreurs), 2);
    EXPECT_NE(erreurs.find("ne s'appliquent qu'à --reconstruction"), std::string::npos) << erreurs;
    EXPECT_EQ(Lire(Chemin("vue.bmp")), (std::vector<uint8_t>{1, 2, 3}));
}

} // namespace
} // namespace zonaplot
