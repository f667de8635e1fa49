// Stopping a computation (Esc, "Arrêter le calcul") and the hologram's
// exports in PNG, TIFF and PDF with "Miroir", read back by libpng, libtiff
// and poppler.
#include "files/bmp.h"
#include "files/document_hol.h"
#include "lecteurs_independants.h"
#include "outils_fenetres.h"
#include "reference_hologramme.h"
#include "ui/principal/barre_etat.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>

namespace zonaplot::ui::test {
namespace {

using zonaplot::test::ImageLue;

// Four points shared by both fixtures. The stop test's reference image is computed from this same
// list, so its pixel count compares like with like.
const std::vector<THoloObj> Points = {{100, 100, 100}, {60, 130, 20}, {150, 70, 180}, {101, 99, 0}};

// ---- Stopping ---------------------------------------------------------------

enum class Passe { Normalisation, Image };
enum class Moyen { Echap, EchapDansFHolo, Menu };

struct CasArret {
    const char* nom;
    Passe passe;
    Moyen moyen;
};

// SetUp runs one full computation and records the hologram window's pixels, size and position. It
// then enters a larger side, so the test's own computation runs longer. The test checks that a
// stopped run leaves every recorded value as it was.
class Arreter : public FenetresTest, public ::testing::WithParamInterface<CasArret> {
  protected:
    void SetUp() override {
        FenetresTest::SetUp();
        RemplacerPoints(*f, Points);
        Cliquer(f->btnCalculer);
        // Without a clean first computation there is no image to compare the stopped run against.
        ASSERT_TRUE(messagerie.erreurs.isEmpty());
        image = fenetres.FHolo->Image().Pixels();
        taille = fenetres.FHolo->size();
        position = fenetres.FHolo->pos();
        // A longer computation, with a normalisation (limited emission, 256
        // levels, several points).
        Saisir(f->edCoteHolo, QString::number(CoteMaxTest));
        Valider(f->edCoteHolo);
    }
    // The progress handler reads this stage panel so that it counts only the updates of the
    // targeted pass.
    QString Etape() const { return f->StatusBar->Texte(TF::PanneauEtape); }
    std::vector<Couleur> image;
    QSize taille;
    QPoint position;
};

TEST_P(Arreter, LImageEtLEtatRestentCeuxDuDernierCalcul) {
    const CasArret& cas = GetParam();
    // The normalisation pass shows "Préparation" in the stage panel, and the image pass shows
    // "Calcul".
    const QString etapeVisee =
        cas.passe == Passe::Normalisation ? QString::fromUtf8("Préparation") : "Calcul";
    EXPECT_FALSE(f->miArreterCalcul->isEnabled()) << "only while a computation runs";
    // `lignes` counts progress updates in the targeted stage. `lignesApres` stays -1 until the
    // stop is sent, then counts the updates that still arrive.
    int lignes = 0, lignesApres = -1;
    bool actifPendant = false;
    QObject::connect(f->ProgressBar, &QProgressBar::valueChanged, f, [&](int v) {
        // Updates to value 0, and updates made during another stage, are not counted.
        if (v == 0 || Etape() != etapeVisee) return;
        ++lignes;
        if (lignesApres >= 0) ++lignesApres;
        // The stop is sent once, on the 20th counted update. Updates 1 to 19 only count, the 20th
        // sets `lignesApres` to 0 and stops, and a 21st would raise it to 1.
        if (lignes != 20 || lignesApres >= 0) return;
        lignesApres = 0;
        actifPendant = f->miArreterCalcul->isEnabled();
        switch (cas.moyen) {
        case Moyen::Echap:
            QTest::keyClick(f, Qt::Key_Escape);
            break;
        case Moyen::EchapDansFHolo:
            QTest::keyClick(fenetres.FHolo.get(), Qt::Key_Escape);
            break;
        case Moyen::Menu:
            f->miArreterCalcul->trigger();
            break;
        }
    });
    // The handler fires while this click's computation runs, so the stop happens inside this call.
    Cliquer(f->btnCalculer);
    // If the stage never reached 20 updates, nothing was stopped, and the checks below would prove
    // nothing.
    ASSERT_EQ(lignesApres >= 0, true) << "the stage was reached";
    EXPECT_TRUE(actifPendant);
    // At most one more progress update may follow the stop request.
    EXPECT_LE(lignesApres, 1);
    EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();
    EXPECT_EQ(Etape(), "Interrompu");
    EXPECT_EQ(f->ProgressBar->value(), 0);
    EXPECT_TRUE(f->plReglages->isEnabled());
    EXPECT_FALSE(f->CalculEnCours());
    EXPECT_FALSE(f->miArreterCalcul->isEnabled());
    // The window's image, size and position are exactly those of the first computation.
    EXPECT_EQ(fenetres.FHolo->Image().Pixels(), image);
    EXPECT_EQ(fenetres.FHolo->size(), taille);
    EXPECT_EQ(fenetres.FHolo->pos(), position);
    EXPECT_TRUE(fenetres.FHolo->isVisible());
    // The model still holds the first computation's side, not the larger side entered in SetUp.
    EXPECT_EQ(f->Modele().etat.TailleHolo, 300);
    EXPECT_FALSE(f->Modele().etat.Couleurs.HoloNoirBlanc);
    EXPECT_TRUE(f->miEnregHolo->isEnabled());

    // The next computation gives the image of one never stopped.
    QObject::disconnect(f->ProgressBar, nullptr, f, nullptr);
    Cliquer(f->btnCalculer);
    ASSERT_TRUE(messagerie.erreurs.isEmpty());
    SaisieReglages saisie;
    saisie.CoteHolo = std::to_string(CoteMaxTest);
    // The reference is computed apart from the window, from the same points and side with default
    // colours.
    const auto attendu = reference::CalculerReference(Points, saisie, SaisieCouleurs{});
    int differences = 0;
    // Every pixel is compared and the differences are counted, so a failure shows how many pixels
    // differ.
    for (int y = 0; y < CoteMaxTest; ++y)
        for (int x = 0; x < CoteMaxTest; ++x)
            differences += fenetres.FHolo->Image().Pixel(x, y) != attendu.Image.Pixel(x, y);
    EXPECT_EQ(differences, 0);
    EXPECT_TRUE(Etape().startsWith(QString::fromUtf8("Terminé")));
}

// Five cases are instantiated, each named after its `nom` field. Esc sent to the hologram window
// is tested only during the image pass.
INSTANTIATE_TEST_SUITE_P(
    Passes, Arreter,
    ::testing::Values(CasArret{"NormalisationEchap", Passe::Normalisation, Moyen::Echap},
                      CasArret{"NormalisationMenu", Passe::Normalisation, Moyen::Menu},
                      CasArret{"ImageEchap", Passe::Image, Moyen::Echap},
                      CasArret{"ImageEchapDansFHolo", Passe::Image, Moyen::EchapDansFHolo},
                      CasArret{"ImageMenu", Passe::Image, Moyen::Menu}),
    [](const auto& info) { return std::string(info.param.nom); });

// Esc keeps its usual meaning while nothing is computed: it clears the
// selection.
TEST_F(FenetresTest, EchapSansCalculGardeSonSens) {
    RemplacerPoints(*f, Points);
    ASSERT_FALSE(f->miArreterCalcul->isEnabled());
    QStringList ordre;
    // A separator has no object name, so it appears as "" in the list.
    for (QAction* a : f->miActions->actions())
        ordre << a->objectName();
    // The levels' submenu follows the reconstruction; "Réglages par défaut"
    // after a separator closes the menu.
    EXPECT_EQ(ordre, QStringList({"miMontrer", "miImprimer", "miCalculer", "miArreterCalcul", "miReconstruction",
                                  "miNiveauxMenu", "", "miReglagesDefaut"}));
    EXPECT_EQ(f->miArreterCalcul->text(), QString::fromUtf8("Arrêter le calcul"));
    EXPECT_EQ(f->miArreterCalcul->shortcut(), QKeySequence(Qt::Key_Escape));
    int touches = 0;
    // Counts the Esc presses that the window reports through its key signal.
    QObject::connect(f, &TF::ToucheFenetre, f, [&](int t) { touches += t == Qt::Key_Escape; });
    f->LibererFocus();
    QTest::keyClick(f, Qt::Key_Escape);
    // While the stop item is disabled, a single Esc press reaches the window's own key handling
    // exactly once.
    EXPECT_EQ(touches, 1);
}

// ---- Exports -------------------------------------------------------------------

class DialoguesExport : public DialoguesAnnules {
  public:
    // Each request is stored so tests can inspect it, and the answer comes from `Prendre` over the
    // queue that `Exporter_` fills.
    std::optional<ChoixEnregistrement>
    NomEtTypeEnregistrer(QWidget*, const DemandeFichier& demande) override {
        demandes.push_back(demande);
        return Prendre(choix);
    }
    // Returns `nomDocument`, which stays empty until a test sets it.
    std::optional<QString> NomEnregistrer(QWidget*, const DemandeFichier&) override {
        return nomDocument;
    }
    // Records the options the dialog would open with, then answers with `pdf`. Resetting `pdf`
    // stands for the user cancelling.
    std::optional<ChoixPdf> OptionsPdf(QWidget*, const ChoixPdf& initial) override {
        initiaux.push_back(initial);
        return pdf;
    }
    std::deque<ChoixEnregistrement> choix;
    std::vector<DemandeFichier> demandes;
    // Defaults to `ChoixPdf{}`, so PDF exports go ahead unless a test changes this.
    std::optional<ChoixPdf> pdf = ChoixPdf{};
    std::vector<ChoixPdf> initiaux;
    std::optional<QString> nomDocument;
};

class Exporter : public FenetresTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        CreerAvec(scripte);
        RemplacerPoints(*f, Points);
        // Side 75 and print resolution 1200 are the values that the size, resolution and caption
        // checks rely on.
        for (auto [champ, texte] :
             {std::pair{f->edCoteHolo, "75"}, std::pair{f->edResImp, "1200"}}) {
            Saisir(champ, texte);
            Valider(champ);
        }
    }
    void Calculer(bool noirBlanc) {
        // The cast gives both branches of the conditional a single pointer type.
        Cliquer(noirBlanc ? static_cast<QWidget*>(f->rbNoirBlanc) : f->rb256niv);
        Cliquer(f->btnCalculer);
        ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();
    }
    QString Nom(const QString& n) const { return dossier.filePath(n); }
    std::filesystem::path Chemin(const QString& n) const { return Nom(n).toStdString(); }
    // The type index is read by the tests as 0 BMP, 1 PNG, 2 TIFF and 3 PDF.
    void Exporter_(const QString& nom, int type) {
        scripte.choix.push_back({Nom(nom), type});
        f->miEnregHolo->trigger();
    }
    // The file holds the window's image, turned when `miroir`.
    void Comparer(const ImageLue& lue, bool miroir) const {
        ASSERT_EQ(lue.Largeur, 75);
        ASSERT_EQ(lue.Hauteur, 75);
        int differences = 0;
        for (int y = 0; y < 75; ++y)
            for (int x = 0; x < 75; ++x)
                differences +=
                    lue.Pixel(x, y) != fenetres.FHolo->Image().Pixel(miroir ? 74 - x : x, y);
        EXPECT_EQ(differences, 0);
    }
    QTemporaryDir dossier;
    DialoguesExport scripte;
};

TEST_F(Exporter, ParTypeAvecLExtensionDuType) {
    Calculer(false);
    // A 256-level grey image: PNG in grey with the resolution.
    Exporter_("holo", 1);
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();
    const zonaplot::test::PngLu png = zonaplot::test::LirePngLibpng(Chemin("holo.png"));
    // A libpng colour type of 0 means a grey image.
    EXPECT_EQ(png.Couleur, 0);
    // 1200 dpi divided by 0.0254 metres per inch gives 47244.09, stored as 47244 pixels per metre.
    EXPECT_EQ(png.ParMetreX, 47244u);
    Comparer(png.Image, false);
    // The type decides, not the name's extension.
    Exporter_("autre.png", 2);
    EXPECT_EQ(zonaplot::test::LireTiffLibtiff(Chemin("autre.png")).Bits, 8);
    Exporter_("defaut.png", 0);
    EXPECT_EQ(LireBmp(Chemin("defaut.png")).Largeur(), 75);

    // Black and white, turned: a 1-bit TIFF in Group 4.
    Calculer(true);
    f->cbMiroir->setChecked(true);
    Exporter_("nb", 2);
    const zonaplot::test::TiffLu tiff = zonaplot::test::LireTiffLibtiff(Chemin("nb.tif"));
    EXPECT_EQ(tiff.Bits, 1);
    // Compression 4 is Group 4, as the comment above states.
    EXPECT_EQ(tiff.Compression, 4);
    EXPECT_EQ(tiff.ResolutionX, 1200.0f);
    Comparer(tiff.Image, true);
    // The window's image is not turned: the computation is the same.
    const std::vector<Couleur> fenetre = fenetres.FHolo->Image().Pixels();
    // With no extension given, type 0 writes "nb.bmp".
    Exporter_("nb", 0);
    const ImageHolo bmp = LireBmp(Chemin("nb.bmp"));
    Comparer({bmp.Largeur(), bmp.Hauteur(), bmp.Pixels()}, true);
    EXPECT_EQ(fenetres.FHolo->Image().Pixels(), fenetre);
    // The first save request's filter has eight '|'-separated parts.
    EXPECT_EQ(scripte.demandes.front().Filtre.split('|').size(), 8);
}

// A page too small for the image is refused with a message, never grown:
// no file is written.
TEST_F(Exporter, PdfPlusGrandQueLaPageRefuse) {
    // 75 pixels at 5 dpi come to 15 inches, more than an A4 page.
    Saisir(f->edResImp, "5"); // 75 pixels at 5 dpi: 15 inches
    Valider(f->edResImp);
    f->cbEpsilon->setChecked(false); // every point over the whole plate
    Calculer(false);
    // The user asks for A4 with a caption.
    scripte.pdf = ChoixPdf{PagePdf::A4, true};
    Exporter_("grand.pdf", 3);
    // Exactly one message is shown, and it names the page.
    ASSERT_EQ(messagerie.erreurs.size(), 1);
    EXPECT_TRUE(messagerie.erreurs[0].contains(QString::fromUtf8("ne tient pas sur une page A4")))
        << messagerie.erreurs[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(Nom("grand.pdf")));
}

TEST_F(Exporter, PdfAvecSesOptions) {
    Calculer(true);
    // A3 without a caption.
    scripte.pdf = ChoixPdf{PagePdf::A3, false};
    Exporter_("holo", 3);
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();
    double largeur = 0, hauteur = 0;
    zonaplot::test::TaillePagePdf(Chemin("holo.pdf"), largeur, hauteur);
    // The page size is in points: 297 mm / 25.4 * 72 gives about 841.89, and 420 mm gives about
    // 1190.55.
    EXPECT_NEAR(largeur, 297 / 25.4 * 72, 0.01);
    EXPECT_NEAR(hauteur, 420 / 25.4 * 72, 0.01);
    const auto images = zonaplot::test::ListerImagesPdf(Chemin("holo.pdf"));
    // The hologram is the page's only image. It is kept at 1 bit, without interpolation, at the
    // print resolution.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].Bits, 1);
    EXPECT_EQ(images[0].Interp, "no");
    EXPECT_EQ(images[0].PpiX, 1200);
    Comparer(zonaplot::test::ExtraireImagePdf(Chemin("holo.pdf"), dossier.path().toStdString()),
             false);
    // Without a caption, the page carries no "ppp" text.
    EXPECT_EQ(
        zonaplot::test::Sortie("pdftotext " + zonaplot::test::Guillemets(Chemin("holo.pdf")) + " -")
            .find("ppp"),
        std::string::npos);
    // The dialog starts from the last choice; by default A4 with a caption
    // naming the document.
    ASSERT_EQ(scripte.initiaux.size(), 1u);
    // The first time it opens, the dialog offers A4 with a caption.
    EXPECT_EQ(scripte.initiaux[0].Page, PagePdf::A4);
    EXPECT_TRUE(scripte.initiaux[0].Legende);
    scripte.pdf = ChoixPdf{};
    // The document is saved under this name so that the caption can name it.
    scripte.nomDocument = Nom("scène.hol");
    f->miEnregistrerSous->trigger();
    Exporter_("legende.pdf", 3);
    // The second time it opens, the dialog starts from the previous choice, A3.
    EXPECT_EQ(scripte.initiaux.back().Page, PagePdf::A3);
    const std::string texte = zonaplot::test::Sortie(
        "pdftotext " + zonaplot::test::Guillemets(Chemin("legende.pdf")) + " -");
    EXPECT_NE(texte.find("scène.hol"), std::string::npos) << texte;
    EXPECT_NE(texte.find("75 × 75 pixels à 1200 ppp"), std::string::npos) << texte;
    EXPECT_NE(texte.find("632"), std::string::npos) << texte;

    // Cancelling the PDF options writes nothing.
    scripte.pdf.reset();
    Exporter_("annule", 3);
    EXPECT_FALSE(QFileInfo::exists(Nom("annule.pdf")));
    EXPECT_TRUE(messagerie.erreurs.isEmpty());
}

// For each of types 1 to 3, a file in a folder that does not exist gives exactly one error. The
// error list is cleared after each type so the count is per type.
TEST_F(Exporter, UnFichierImpossibleEstSignale) {
    Calculer(false);
    for (int type : {1, 2, 3}) {
        Exporter_("absent/holo", type);
        ASSERT_EQ(messagerie.erreurs.size(), 1) << type;
        EXPECT_TRUE(
            messagerie.erreurs[0].startsWith(QString::fromUtf8("Impossible de créer le fichier ")))
            << messagerie.erreurs[0].toStdString();
        messagerie.erreurs.clear();
    }
}

// "Miroir" is off at start and travels in no document.
TEST_F(Exporter, MiroirNEstPasDansLeDocument) {
    EXPECT_FALSE(f->cbMiroir->isChecked());
    EXPECT_EQ(f->cbMiroir->text(), "Miroir");
    scripte.nomDocument = Nom("sans.hol");
    f->miEnregistrerSous->trigger();
    f->cbMiroir->setChecked(true);
    scripte.nomDocument = Nom("avec.hol");
    f->miEnregistrerSous->trigger();
    ASSERT_TRUE(messagerie.erreurs.isEmpty());
    const DocumentHol sans = LireDocument(Chemin("sans.hol"));
    const DocumentHol avec = LireDocument(Chemin("avec.hol"));
    // Equal options and equal file sizes show that the "Miroir" state is not written to the
    // document.
    EXPECT_EQ(sans.Options, avec.Options);
    EXPECT_EQ(std::filesystem::file_size(Chemin("sans.hol")),
              std::filesystem::file_size(Chemin("avec.hol")));
    // Opening a document leaves it as the user set it.
    f->OuvrirFichier(Nom("sans.hol"));
    EXPECT_TRUE(f->cbMiroir->isChecked());
}

} // namespace
} // namespace zonaplot::ui::test
