/*
 * Checks AnalyserOptions, which turns the argument list of zonaplot-calcul into an OptionsLigne or
 * throws ErreurOption with a message for the user. Each test passes a vector of strings and then
 * reads fields. Settings such as Resolution or Lambda are kept as the typed text, and they stay
 * empty unless given. Modes, levels, page, contrast and depth are parsed. For flags, the last of
 * an option and its negation wins. The refusal tables compare the whole message, or only a
 * fragment of it for the reconstruction options, so any change of wording in the parser must be
 * made here too.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "options_ligne.h"

namespace zonaplot {
namespace {

using Arguments = std::vector<std::string>;

// Every setting is given once, mixing the separate-value form and the --name=value form. The
// textual settings come back exactly as typed, comma decimals such as 532,5 included.
TEST(AnalyserOptions, ToutesLesOptions) {
    const OptionsLigne o = AnalyserOptions(
        {"scene.hol", "-o", "image.bmp", "--resolution", "1200", "--lambda=532,5", "--taille-z", "0.7",
         "--position-z", "-1", "--taille-holo", "512", "--taille-objet", "40", "--etendue", "3,5",
         "--mode", "rayon-pix", "--sans-limite", "--inverser", "--fond-blanc", "--noir-blanc",
         "--couleurs", "rouge,Turquoise", "--threads", "3", "--progression"});
    EXPECT_FALSE(o.Aide);
    EXPECT_EQ(o.Scene, "scene.hol");
    EXPECT_EQ(o.Sortie, "image.bmp");
    EXPECT_EQ(o.Resolution, "1200");
    EXPECT_EQ(o.Lambda, "532,5");
    EXPECT_EQ(o.TailleZ, "0.7");
    EXPECT_EQ(o.PositionZ, "-1");
    EXPECT_EQ(o.TailleHolo, "512");
    EXPECT_EQ(o.TailleObjet, "40");
    EXPECT_EQ(o.Etendue, "3,5");
    EXPECT_EQ(o.Mode, ModeEtendue::RayonPix);
    EXPECT_EQ(o.Limiter, false);
    EXPECT_EQ(o.Inverser, true);
    EXPECT_EQ(o.FondBlanc, true);
    EXPECT_TRUE(o.NoirBlanc);
    // Colour names match without regard to case, and each gives its place in the list that the
    // refusal message shows (Noir 0, Blanc 1, Rouge 2 … Turquoise 7): rouge gives 2 and Turquoise
    // gives 7.
    EXPECT_EQ(o.Couleur1, 2);
    EXPECT_EQ(o.Couleur2, 7);
    // --threads 3 gives Fils 3. When the option is absent, Fils is 0, as the next test shows.
    EXPECT_EQ(o.Fils, 3);
    EXPECT_TRUE(o.Progression);
}

// Page, legend and mirror are taken with a PDF output, and the extension matches without regard to
// case (h.PDF). Each refused line puts one of them on a non-PDF output, gives an unknown page size
// (B5) or leaves out the value. The streamed a.back() names the failing case.
TEST(AnalyserOptions, OptionsDesSorties) {
    const OptionsLigne pdf = AnalyserOptions({"scene.hol", "-o", "h.PDF", "--page=letter", "--sans-legende", "--miroir"});
    EXPECT_EQ(pdf.Page, PagePdf::Letter);
    EXPECT_FALSE(pdf.Legende);
    EXPECT_TRUE(pdf.Miroir);
    const OptionsLigne png = AnalyserOptions({"scene.hol", "-o", "h.png"});
    // When they are not named, Page stays nullopt, Legende is true and Miroir is false.
    EXPECT_EQ(png.Page, std::nullopt);
    EXPECT_TRUE(png.Legende);
    EXPECT_FALSE(png.Miroir);
    for (const Arguments& a : {Arguments{"s.hol", "-o", "h.tif", "--page", "A4"},
                               Arguments{"s.hol", "-o", "h", "--sans-legende"},
                               Arguments{"s.hol", "-o", "h.pdf", "--page", "B5"},
                               Arguments{"s.hol", "-o", "h.pdf", "--page"},
                               Arguments{"s.hol", "-o", "h.png", "--reconstruction", "1", "--miroir"}})
        EXPECT_THROW(AnalyserOptions(a), ErreurOption) << a.back();
}

// With only the scene and -o, which may come in either order, nothing is set: every optional field
// is empty, every flag is false and Fils is 0.
TEST(AnalyserOptions, ParDefautRienNeRemplaceLesReglages) {
    const OptionsLigne o = AnalyserOptions({"-o", "x.bmp", "liste.loh"});
    EXPECT_EQ(o.Scene, "liste.loh");
    // These fields are optionals, so the || chain tests whether each one holds a value, not what
    // the value is. A Limiter holding false would still make this check fail.
    EXPECT_FALSE(o.Resolution || o.Lambda || o.TailleZ || o.PositionZ || o.TailleHolo || o.TailleObjet ||
                 o.Etendue || o.Mode || o.Limiter || o.Couleur1 || o.Couleur2);
    EXPECT_FALSE(o.Inverser || o.FondBlanc || o.NoirBlanc || o.Progression);
    EXPECT_EQ(o.Fils, 0);
    // The last of an option and its negation wins.
    EXPECT_EQ(AnalyserOptions({"a.hol", "-o", "b.bmp", "--sans-limite", "--limiter"}).Limiter, true);
    // --sans-inversion cancels the earlier --inverser, and --sans-fond-blanc alone sets FondBlanc
    // to false, not just empty.
    const OptionsLigne sans =
        AnalyserOptions({"a.hol", "-o", "b.bmp", "--inverser", "--sans-inversion", "--sans-fond-blanc"});
    EXPECT_EQ(sans.Inverser, false);
    EXPECT_EQ(sans.FondBlanc, false);
    // After --, options are no longer parsed, so an argument that starts with a dash is taken as
    // the scene.
    EXPECT_EQ(AnalyserOptions({"-o", "b.bmp", "--", "-scene.hol"}).Scene, "-scene.hol");
}

// --niveaux values ignore case and accents (Étirés, écrêtés, ECRETES). Only ecretes takes an
// optional :K, which is stored in Sigmas. Without :K, Sigmas stays nullopt instead of getting a
// default value.
TEST(AnalyserOptions, NiveauxEtLeurK) {
    struct Cas {
        std::string valeur;
        ReglesNiveaux regle;
        std::optional<int> sigmas;
    };
    for (const Cas& c : {Cas{"normalises", ReglesNiveaux::Normalises, std::nullopt},
                         Cas{"etires", ReglesNiveaux::Etires, std::nullopt},
                         Cas{"Étirés", ReglesNiveaux::Etires, std::nullopt},
                         Cas{"ecretes", ReglesNiveaux::Ecretes, std::nullopt},
                         Cas{"ECRETES:1", ReglesNiveaux::Ecretes, 1}, Cas{"écrêtés:6", ReglesNiveaux::Ecretes, 6}}) {
        const OptionsLigne o = AnalyserOptions({"a.hol", "-o", "b.bmp", "--niveaux", c.valeur});
        EXPECT_EQ(o.Niveaux, c.regle) << c.valeur;
        EXPECT_EQ(o.Sigmas, c.sigmas) << c.valeur;
    }
    // The --niveaux=value form splits the K off in the same way: ecretes:4 gives Sigmas 4.
    EXPECT_EQ(AnalyserOptions({"a.hol", "-o", "b.bmp", "--niveaux=ecretes:4"}).Sigmas, 4);
    const OptionsLigne sans = AnalyserOptions({"a.hol", "-o", "b.bmp"});
    EXPECT_FALSE(sans.Niveaux || sans.Sigmas);
}

// --help or -h sets Aide even after an option that would otherwise throw as unknown. With only
// --help, Aide is set even though the scene and -o are missing.
TEST(AnalyserOptions, AidePartout) {
    EXPECT_TRUE(AnalyserOptions({"--help"}).Aide);
    EXPECT_TRUE(AnalyserOptions({"--option-inconnue", "-h"}).Aide);
    // The help text lists the modes in the same words as the refusal message for an unknown
    // --mode.
    EXPECT_NE(TexteAide().find("nb-lambdas, rayon-pix ou taille-min-lambda"), std::string::npos);
}

// Each argument list has one rule to break. K must be a whole number from 1 to 6, so 0, 7, 2.5 and
// an empty K are all refused. Flags take no =value. --threads must be from 0 to 1024. Settings
// kept as text are still checked: integers for the sizes and resolution, one decimal number with a
// comma or a point for the others, so 1,2,3 is refused.
TEST(AnalyserOptions, LignesIncorrectes) {
    const std::vector<std::pair<Arguments, std::string>> table{
        {{}, "Il manque le fichier de scène (.hol ou .loh)"},
        {{"a.hol"}, "Il manque l'image à écrire : -o IMAGE.bmp"},
        {{"a.hol", "b.hol", "-o", "c.bmp"}, "Un seul fichier de scène est attendu : « b.hol » en trop"},
        {{"a.hol", "-o", "c.bmp", "--vitesse"}, "Option inconnue : --vitesse"},
        {{"a.hol", "-o", "c.bmp", "--inverser=oui"}, "Option inconnue : --inverser=oui"},
        {{"a.hol", "-o"}, "L'option -o attend une valeur"},
        {{"a.hol", "-o", "c.bmp", "--mode", "pixels"},
         "Mode inconnu : « pixels » (nb-lambdas, rayon-pix ou taille-min-lambda)"},
        {{"a.hol", "-o", "c.bmp", "--couleurs", "Noir"},
         "--couleurs attend deux couleurs séparées par une virgule, par exemple Noir,Blanc"},
        {{"a.hol", "-o", "c.bmp", "--couleurs", "Noir,Rose"},
         "Couleur inconnue : « Rose » (Noir, Blanc, Rouge, Vert, Bleu, Jaune, Violet ou Turquoise)"},
        {{"a.hol", "-o", "c.bmp", "--niveaux", "contraste"},
         "--niveaux attend normalises, etires ou ecretes[:K] (K entier de 1 à 6) : « contraste »"},
        {{"a.hol", "-o", "c.bmp", "--niveaux", "ecretes:0"},
         "--niveaux attend normalises, etires ou ecretes[:K] (K entier de 1 à 6) : « ecretes:0 »"},
        {{"a.hol", "-o", "c.bmp", "--niveaux", "ecretes:7"},
         "--niveaux attend normalises, etires ou ecretes[:K] (K entier de 1 à 6) : « ecretes:7 »"},
        {{"a.hol", "-o", "c.bmp", "--niveaux", "ecretes:2.5"},
         "--niveaux attend normalises, etires ou ecretes[:K] (K entier de 1 à 6) : « ecretes:2.5 »"},
        {{"a.hol", "-o", "c.bmp", "--niveaux", "ecretes:"},
         "--niveaux attend normalises, etires ou ecretes[:K] (K entier de 1 à 6) : « ecretes: »"},
        {{"a.hol", "-o", "c.bmp", "--niveaux", "etires:3"},
         "--niveaux : seul « ecretes » prend un nombre d'écarts-types : « etires:3 »"},
        {{"a.hol", "-o", "c.bmp", "--niveaux"}, "L'option --niveaux attend une valeur"},
        {{"a.hol", "-o", "c.bmp", "--threads", "-2"}, "--threads attend un nombre de fils entre 0 et 1024 : « -2 »"},
        {{"a.hol", "-o", "c.bmp", "--threads", "deux"},
         "--threads attend un nombre de fils entre 0 et 1024 : « deux »"},
        // A setting's value must read as the computation will read it.
        {{"a.hol", "-o", "c.bmp", "--resolution", "abc"}, "--resolution attend un nombre entier : « abc »"},
        {{"a.hol", "-o", "c.bmp", "--taille-holo=1.5"}, "--taille-holo attend un nombre entier : « 1.5 »"},
        {{"a.hol", "-o", "c.bmp", "--taille-objet", ""}, "--taille-objet attend un nombre entier : «  »"},
        {{"a.hol", "-o", "c.bmp", "--lambda", "six"},
         "--lambda attend un nombre décimal, avec une virgule ou un point : « six »"},
        {{"a.hol", "-o", "c.bmp", "--position-z", "1,2,3"},
         "--position-z attend un nombre décimal, avec une virgule ou un point : « 1,2,3 »"},
        {{"a.hol", "-o", "c.bmp", "--taille-z", "0.5m"},
         "--taille-z attend un nombre décimal, avec une virgule ou un point : « 0.5m »"},
        {{"a.hol", "-o", "c.bmp", "--etendue", "x"},
         "--etendue attend un nombre décimal, avec une virgule ou un point : « x »"},
    };
    // A list that parses without throwing is reported through ADD_FAILURE with the message it
    // should have produced. Any other exception type escapes the try and fails the test.
    for (const auto& [arguments, message] : table) {
        try {
            AnalyserOptions(arguments);
            ADD_FAILURE() << message;
        } catch (const ErreurOption& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
}

// The reconstruction's contrast and depth: the window's curves and ranges,
// each depth in the formats that hold it.
TEST(AnalyserOptions, ContrasteEtProfondeurDeLaReconstruction) {
    // Every case starts from a scene with --reconstruction 1.25, because --contraste and
    // --profondeur are refused without it. avec copies that base and appends the arguments of the
    // case.
    const Arguments base{"a.hol", "--reconstruction", "1.25"};
    const auto avec = [&](Arguments plus) {
        Arguments a = base;
        a.insert(a.end(), plus.begin(), plus.end());
        return a;
    };
    using reconstruction::Contraste;
    struct Accepte {
        Arguments arguments;
        Contraste mode;
        double gamma, decades;
        int profondeur;
    };
    // gamma with no :G gives 0.5, gamma:0,3 reads a comma decimal, and log with no :D gives 3
    // decades. Depth is 8 unless named. Cases with no --contraste expect the values of a default
    // Rendu.
    for (const Accepte& c : std::vector<Accepte>{
             {{"-o", "x.png", "--contraste", "lineaire"}, Contraste::Lineaire, 0.5, 3, 8},
             {{"-o", "x.png", "--contraste", "gamma"}, Contraste::Gamma, 0.5, 3, 8},
             {{"-o", "x.png", "--contraste", "gamma:0,3", "--profondeur", "16"}, Contraste::Gamma, 0.3, 3, 16},
             {{"-o", "x.tif", "--contraste=log:6", "--profondeur=16"}, Contraste::Logarithmique, 0.5, 6, 16},
             {{"-o", "x.tif", "--profondeur", "32"}, Contraste::Lineaire, 0.5, 3, 32},
             {{"-o", "x.pdf", "--contraste", "log"}, Contraste::Logarithmique, 0.5, 3, 8},
         }) {
        const OptionsLigne o = AnalyserOptions(avec(c.arguments));
        // With no --contraste, Contraste is empty, and value_or falls back to a
        // default-constructed Rendu. The expected Lineaire, 0.5 and 3 of those rows are therefore
        // Rendu's own defaults, not parser output.
        const reconstruction::Rendu r = o.Contraste.value_or(reconstruction::Rendu{});
        EXPECT_EQ(r.Mode, c.mode) << c.arguments.back();
        EXPECT_DOUBLE_EQ(r.Gamma, c.gamma);
        EXPECT_DOUBLE_EQ(r.Decades, c.decades);
        EXPECT_EQ(o.Profondeur, c.profondeur);
    }
    EXPECT_FALSE(AnalyserOptions(avec({"-o", "x.png"})).Contraste.has_value());
    // G must be from 0.1 to 1, D must be a whole number of decades from 1 to 8, and lineaire takes
    // no parameter. Depth 16 needs PNG or TIFF, and depth 32 needs TIFF with no contrast. Both
    // options need --reconstruction.
    const std::vector<std::pair<Arguments, std::string>> refus{
        {avec({"-o", "x.png", "--contraste", "fort"}),
         "--contraste attend lineaire, gamma[:G] (G de 0,1 à 1, 0,5 par défaut) ou log[:D] (D décades de 1 à 8, "
         "3 par défaut) : « fort »"},
        {avec({"-o", "x.png", "--contraste", "gamma:2"}), "« gamma:2 »"},
        {avec({"-o", "x.png", "--contraste", "log:0.5"}), "« log:0.5 »"},
        {avec({"-o", "x.png", "--contraste", "lineaire:2"}), "« lineaire:2 »"},
        {avec({"-o", "x.png", "--profondeur", "12"}), "--profondeur attend 8, 16 ou 32 (bits par pixel) : « 12 »"},
        {avec({"-o", "x.bmp", "--profondeur", "16"}), "--profondeur 16 s'écrit en PNG ou en TIFF (.png, .tif)"},
        {avec({"-o", "x.pdf", "--profondeur", "16"}), "--profondeur 16 s'écrit en PNG ou en TIFF (.png, .tif)"},
        {avec({"-o", "x.png", "--profondeur", "32"}), "--profondeur 32 (l'intensité en flottants) s'écrit en TIFF (.tif)"},
        {avec({"-o", "x.tif", "--profondeur", "32", "--contraste", "gamma"}),
         "--contraste ne s'applique pas à --profondeur 32 : le TIFF garde l'intensité elle-même"},
        {{"a.hol", "-o", "x.png", "--contraste", "log"}, "--contraste ne s'applique qu'à --reconstruction"},
        {{"a.hol", "-o", "x.png", "--profondeur", "16"}, "--profondeur ne s'applique qu'à --reconstruction"},
    };
    for (const auto& [arguments, message] : refus) {
        try {
            AnalyserOptions(arguments);
            ADD_FAILURE() << message;
        } catch (const ErreurOption& e) {
            // The check looks for a fragment of the message, so rows such as « gamma:2 » only
            // check that the refused value is quoted back. The first row carries the full wording.
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace zonaplot
