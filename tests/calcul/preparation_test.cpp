/*
 * Checks how Preparer turns a scene and parsed command-line options into a CalculPrepare. The
 * points pass through unchanged. The settings start from the document's fields when the scene is a
 * DocumentHol, or from start values when it is a ListeObjets, and each option given on the command
 * line then overrides its own setting. The chosen mode decides which extent is kept, and document
 * texts are converted from Latin-1 to UTF-8. DecimalAvecPoint and AvecPointFinal, text helpers
 * used on the way, are tested at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/document_hol.h"
#include "options_ligne.h"
#include "preparation.h"

namespace zonaplot {
namespace {

// Always supplies a scene name and "-o image.bmp" so that AnalyserOptions accepts the line, and
// each test appends only what it varies. A value the parser refuses surfaces here as ErreurOption,
// before Preparer is ever called.
OptionsLigne Options(std::vector<std::string> supplement = {}) {
    std::vector<std::string> arguments{"scene.hol", "-o", "image.bmp"};
    arguments.insert(arguments.end(), supplement.begin(), supplement.end());
    return AnalyserOptions(arguments);
}

// A document in "Rayon (pix)" mode with colour inversion, whose TailleZ is written with a comma.
// CoteHolo and TailleObjet are stored as numbers but come out as texts in the prepared settings.
DocumentHol DocumentRayon() {
    return DocumentHol{
        .Options = BitsOptions::Limiter | BitsOptions::RayonPix | BitsOptions::InverserCouleurs,
        .CoteHolo = 128,
        .TailleObjet = 70,
        .TailleZ = "0,25",
        .PositionZ = "2",
        .Etendue = "40",
        .Points = {{1, 2, 3}, {4, 5, 6}},
    };
}

TEST(Preparer, UneListeGardeLesReglagesDuDemarrage) {
    // A list carries no settings, so everything but the points comes from the start values. The
    // extent "6" is the one the nb-lambdas mode starts with.
    const CalculPrepare c = Preparer(ListeObjets{{{7, 8, 9}}}, Options());
    EXPECT_EQ(c.Points, (std::vector<THoloObj>{{7, 8, 9}}));
    const SaisieReglages defaut;
    EXPECT_EQ(c.Reglages.ResImp, defaut.ResImp);
    EXPECT_EQ(c.Reglages.TailleZ, defaut.TailleZ);
    EXPECT_EQ(c.Reglages.CoteHolo, defaut.CoteHolo);
    EXPECT_EQ(c.Reglages.Lambda, defaut.Lambda);
    EXPECT_EQ(c.Reglages.Etendue, "6");
    EXPECT_TRUE(c.Reglages.Limiter && c.Reglages.NbLambdas);
    EXPECT_FALSE(c.Reglages.RayonPix || c.Reglages.TailleMinLambda || c.Reglages.FondBlanc ||
                 c.Reglages.InverserCouleurs);
    EXPECT_FALSE(c.Couleurs.NoirBlanc);
    EXPECT_EQ(c.Couleurs.Couleur1, 0);
    EXPECT_EQ(c.Couleurs.Couleur2, 1);
}

TEST(Preparer, LeDocumentPuisLesOptions) {
    const CalculPrepare doc = Preparer(DocumentRayon(), Options());
    EXPECT_EQ(doc.Points, DocumentRayon().Points);
    EXPECT_EQ(doc.Reglages.CoteHolo, "128");
    EXPECT_EQ(doc.Reglages.TailleObjet, "70");
    EXPECT_EQ(doc.Reglages.TailleZ, "0.25") << "la virgule est lue";
    EXPECT_EQ(doc.Reglages.Etendue, "40");
    EXPECT_TRUE(doc.Reglages.RayonPix);
    EXPECT_TRUE(doc.Reglages.InverserCouleurs);

    // Four options override their four settings while TailleObjet, which no option names, keeps
    // the document's 70.
    const CalculPrepare opt = Preparer(DocumentRayon(), Options({"--taille-holo", "64", "--taille-z", "0.5",
                                                                 "--etendue", "12", "--sans-limite"}));
    EXPECT_EQ(opt.Reglages.CoteHolo, "64");
    EXPECT_EQ(opt.Reglages.TailleZ, "0.5");
    EXPECT_EQ(opt.Reglages.Etendue, "12");
    EXPECT_FALSE(opt.Reglages.Limiter);
    EXPECT_EQ(opt.Reglages.TailleObjet, "70") << "ce que l'option ne touche pas reste celui du document";
}

TEST(Preparer, LeModeChoisiPrendSaValeurRetenue) {
    // From the start values.
    const std::vector<std::pair<std::string, std::string>> depart{
        {"nb-lambdas", "6"}, {"rayon-pix", "80"}, {"taille-min-lambda", "2"}};
    // With a list, the mode alone picks the extent: 6 for nb-lambdas, 80 for rayon-pix and 2 for
    // taille-min-lambda.
    for (const auto& [mode, valeur] : depart) {
        EXPECT_EQ(Preparer(ListeObjets{}, Options({"--mode", mode})).Reglages.Etendue, valeur) << mode;
    }
    // After a document that switched to "Rayon (pix)": Nb lambdas remembers 6,
    // the current mode keeps the stored extent.
    EXPECT_EQ(Preparer(DocumentRayon(), Options({"--mode", "nb-lambdas"})).Reglages.Etendue, "6");
    EXPECT_EQ(Preparer(DocumentRayon(), Options({"--mode", "rayon-pix"})).Reglages.Etendue, "40");
    const CalculPrepare avecValeur =
        Preparer(DocumentRayon(), Options({"--mode", "taille-min-lambda", "--etendue", "1,5"}));
    EXPECT_EQ(avecValeur.Reglages.Etendue, "1.5");
    EXPECT_TRUE(avecValeur.Reglages.TailleMinLambda);
    EXPECT_FALSE(avecValeur.Reglages.RayonPix || avecValeur.Reglages.NbLambdas);
}

TEST(Preparer, LeModeChoisiSurChaqueSorteDeDocument) {
    // What the help of --etendue says, for a document of each mode and for
    // one that chooses none.
    struct Cas {
        uint8_t BitMode;
        std::string Mode;
        std::string Etendue;
    };
    // The document's extent of 40 is kept only when the requested mode matches its mode bit.
    // Otherwise the mode's own value is used. Nb-lambdas gets 6 after a document in another mode,
    // but 2 when the document has no mode bit at all.
    const std::vector<Cas> table{
        {0, "nb-lambdas", "2"},
        {0, "rayon-pix", "80"},
        {0, "taille-min-lambda", "2"},
        {BitsOptions::NbLambdas, "nb-lambdas", "40"},
        {BitsOptions::NbLambdas, "rayon-pix", "80"},
        {BitsOptions::NbLambdas, "taille-min-lambda", "2"},
        {BitsOptions::RayonPix, "nb-lambdas", "6"},
        {BitsOptions::RayonPix, "rayon-pix", "40"},
        {BitsOptions::TailleMinLambda, "nb-lambdas", "6"},
        {BitsOptions::TailleMinLambda, "taille-min-lambda", "40"},
    };
    for (const Cas& c : table) {
        DocumentHol document = DocumentRayon();
        // Keeps Limiter and replaces the other bits of DocumentRayon, including RayonPix and
        // InverserCouleurs, with the case's bit alone.
        document.Options = static_cast<uint8_t>(BitsOptions::Limiter | c.BitMode);
        EXPECT_EQ(Preparer(document, Options({"--mode", c.Mode})).Reglages.Etendue, c.Etendue)
            << "bit " << int(c.BitMode) << ", " << c.Mode;
    }
}

TEST(Preparer, LesNegationsEteignentCeQueLeDocumentAllume) {
    DocumentHol document = DocumentRayon();
    // Adds FondBlanc so that every flag the three negations target starts switched on.
    document.Options |= BitsOptions::FondBlanc;
    const CalculPrepare avant = Preparer(document, Options());
    EXPECT_TRUE(avant.Reglages.InverserCouleurs && avant.Reglages.FondBlanc && avant.Reglages.Limiter);
    const CalculPrepare apres =
        Preparer(document, Options({"--sans-inversion", "--sans-fond-blanc", "--sans-limite"}));
    EXPECT_FALSE(apres.Reglages.InverserCouleurs || apres.Reglages.FondBlanc || apres.Reglages.Limiter);
}

TEST(Preparer, LesTextesDuDocumentSontLusEnLatin1) {
    DocumentHol document = DocumentRayon();
    // Each of these bytes above 0x7F is a single Latin-1 byte. The expected texts show each one
    // turned into a two-byte UTF-8 sequence, while ASCII bytes stay as they are.
    document.TailleZ = "0\xE9";
    document.Etendue = "\xB5m";
    const CalculPrepare c = Preparer(document, Options());
    EXPECT_EQ(c.Reglages.TailleZ, "0\xC3\xA9");
    EXPECT_EQ(c.Reglages.Etendue, "\xC2\xB5m");
    // Options come as UTF-8 already; one that is not a number is refused
    // with the command line, before the document is read.
    EXPECT_THROW(Options({"--taille-z", "0\xC3\xA9"}), ErreurOption);
}

TEST(DecimalAvecPoint, VirguleOuPointMaisJamaisUnTexteIncorrectModifie) {
    // A comma becomes a point in texts that then read as numbers, with surrounding spaces and the
    // exponent kept. Texts with more than one separator or with letters come back unchanged, as
    // does the empty text.
    const std::vector<std::pair<std::string, std::string>> table{
        {"0,5", "0.5"}, {"0.5", "0.5"}, {"632,8", "632.8"}, {" -1,5e3 ", " -1.5e3 "},
        {"6", "6"},     {"1,2,3", "1,2,3"}, {"a,b", "a,b"}, {"", ""}, {"1.5,2", "1.5,2"},
    };
    for (const auto& [texte, attendu] : table) EXPECT_EQ(DecimalAvecPoint(texte), attendu) << texte;
}

TEST(AvecPointFinal, AjouteLePointSeulementSIlManque) {
    // A message without a final point gets one, and one that already ends with a point is returned
    // as it is.
    EXPECT_EQ(AvecPointFinal("Il s'est produit une erreur fichier"), "Il s'est produit une erreur fichier.");
    EXPECT_EQ(AvecPointFinal("Déjà fini."), "Déjà fini.");
}

} // namespace
} // namespace zonaplot
