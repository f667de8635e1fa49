// "Imprimer": the hologram goes through the real print path into a PDF file,
// which pdftoppm turns back into dots at the print resolution; each image
// pixel must be one dot, at the offset from the printable area's top left.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>

#include "outils_fenetres.h"
#include "reference_hologramme.h"
#include "ui/impression/impression.h"
#include "ui/principal/barre_etat.h"

namespace zonaplot::ui::test {
namespace {

const std::vector<THoloObj> Points = {{100, 100, 100}, {60, 130, 20}, {150, 70, 180}};
constexpr int Cote = 60;
constexpr int Resolution = 150;

// The printer set-up: chooses a PDF file as the printer, with margins that
// make the printable area start away from the paper's corner.
class DialoguesPdf : public DialoguesAnnules {
public:
    bool ConfigurerImprimante(QWidget*, QPrinter& imprimante) override {
        ++appels;
        imprimanteVue = &imprimante;
        if (!accepter) return false;
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        imprimante.setOutputFileName(fichier);
        imprimante.setPageSize(QPageSize(QPageSize::A4));
        imprimante.setPageMargins(QMarginsF(10, 15, 10, 15), QPageLayout::Millimeter);
        return true;
    }
    bool accepter = true;
    QString fichier;
    int appels = 0;
    QPrinter* imprimanteVue = nullptr;
};

// The page as a printer at `ppp` dots per inch would print it.
QImage Rasteriser(const QString& pdf, int ppp) {
    const QString base = QFileInfo(pdf).absolutePath() + QStringLiteral("/page");
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QString::number(ppp), QStringLiteral("-png"),
                    QStringLiteral("-singlefile"), pdf, base});
    if (!pdftoppm.waitForFinished(30000) || pdftoppm.exitCode() != 0) {
        ADD_FAILURE() << "pdftoppm (poppler-utils) failed: "
                      << pdftoppm.readAllStandardError().toStdString();
        return {};
    }
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QRgb EnRgb(Couleur c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Every pixel of the taille x taille square of `image` is the dot at
// (dx + x, dy + y) from the printable area's top left; a dot that falls off
// the printable area is lost (the paper stays white there).
void VerifierPage(const QString& pdf, const QPrinter& imprimante, const ImageHolo& image,
                  int taille, int dx, int dy) {
    ASSERT_EQ(imprimante.resolution(), Resolution);
    const QImage page = Rasteriser(pdf, Resolution);
    ASSERT_FALSE(page.isNull());
    const QRect papier = imprimante.paperRect(QPrinter::DevicePixel).toRect();
    const QRect zone = imprimante.pageRect(QPrinter::DevicePixel).toRect();
    // The paper's last row or column may be rounded the other way.
    ASSERT_LE(std::abs(page.width() - papier.width()), 1);
    ASSERT_LE(std::abs(page.height() - papier.height()), 1);
    const QPoint origine = zone.topLeft() - papier.topLeft();
    ASSERT_GT(origine.x(), 0) << "the margins must move the printable area";

    int differences = 0;
    int perdus = 0;
    for (int y = 0; y < taille; ++y) {
        for (int x = 0; x < taille; ++x) {
            const QPoint point(dx + x, dy + y);
            const bool imprimable = QRect(QPoint(0, 0), zone.size()).contains(point);
            const QPoint surPapier = origine + point;
            if (!page.rect().contains(surPapier)) continue;
            const QRgb attendu = imprimable ? EnRgb(image.Pixel(x, y)) : qRgb(255, 255, 255);
            if (!imprimable) ++perdus;
            if (page.pixel(surPapier) != attendu && ++differences <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " on dot " << surPapier.x() << ","
                              << surPapier.y();
        }
    }
    EXPECT_EQ(differences, 0);
    if (dx < 0 || dy < 0) {
        EXPECT_GT(perdus, 0);
    }
}

class Imprimer : public FenetresTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        pdf.fichier = dossier.filePath(QStringLiteral("hologramme.pdf"));
        fenetres = CreerFenetres(messagerie, pdf, FabriqueLimitee(CoteMaxTest));
        f = fenetres.F.get();
        f->show();
        Activer();
        RemplacerPoints(*f, Points);
        for (auto [champ, texte] : {std::pair{f->edCoteHolo, QString::number(Cote)},
                                    std::pair{f->edResImp, QString::number(Resolution)}}) {
            Saisir(champ, texte);
            Valider(champ);
        }
    }
    void Decaler(int dx, int dy) {
        f->edDecalX->setText(QString::number(dx));
        f->edDecalY->setText(QString::number(dy));
    }
    QString Etape() const { return f->StatusBar->Texte(TF::PanneauEtape); }
    bool PdfEcrit() const { return QFileInfo::exists(pdf.fichier); }
    ImageHolo ReferenceNoirBlanc() const {
        SaisieReglages saisie;
        saisie.CoteHolo = std::to_string(Cote);
        saisie.ResImp = std::to_string(Resolution);
        SaisieCouleurs couleurs;
        couleurs.NoirBlanc = true;
        return reference::CalculerReference(Points, saisie, couleurs).Image;
    }
    void ComparerAReference() {
        const ImageHolo attendu = ReferenceNoirBlanc();
        int differences = 0;
        for (int y = 0; y < Cote; ++y)
            for (int x = 0; x < Cote; ++x)
                differences += fenetres.FHolo->Image().Pixel(x, y) != attendu.Pixel(x, y);
        EXPECT_EQ(differences, 0);
    }

    QTemporaryDir dossier;
    DialoguesPdf pdf;
};

// The image was computed in 256 levels (after "Calculer") or never: printing
// computes it in black and white first; that completed computation enables
// the hologram commands as "Calculer" does.
class ImprimerApresCouleurs : public Imprimer, public ::testing::WithParamInterface<bool> {};

TEST_P(ImprimerApresCouleurs, CalculeEnNoirBlancPuisImprimePixelPourPixel) {
    const bool calculeAvant = GetParam();
    if (calculeAvant) {
        Cliquer(f->btnCalculer);
        ASSERT_FALSE(f->Modele().etat.Couleurs.HoloNoirBlanc);
    }
    const bool montrerAvant = f->btnMontrer->isEnabled();
    ASSERT_EQ(montrerAvant, calculeAvant);
    Decaler(10, 20);

    Cliquer(f->btnImprimer);
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();

    EXPECT_TRUE(f->rbNoirBlanc->isChecked());
    EXPECT_FALSE(f->rb256niv->isChecked());
    EXPECT_FALSE(f->cbCouleur1->isEnabled()) << "the colour mode's rules ran as on a click";
    EXPECT_TRUE(f->Modele().etat.Couleurs.HoloNoirBlanc);
    EXPECT_EQ(f->Modele().etat.ResImp, Resolution);
    EXPECT_TRUE(Etape().startsWith(QString::fromUtf8("Terminé")));
    EXPECT_TRUE(fenetres.FHolo->isVisible());
    ComparerAReference();
    for (QObject* commande :
         std::initializer_list<QObject*>{f->btnMontrer, f->miMontrer, f->miEnregHolo, f->miReconstruction})
        EXPECT_TRUE(commande->property("enabled").toBool()) << commande->objectName().toStdString();
    EXPECT_TRUE(f->plReglages->isEnabled());
    EXPECT_TRUE(f->AucunControleActif());

    ASSERT_TRUE(PdfEcrit());
    VerifierPage(pdf.fichier, *pdf.imprimanteVue, fenetres.FHolo->Image(), Cote, 10, 20);
}

INSTANTIATE_TEST_SUITE_P(Imprimer, ImprimerApresCouleurs, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Apres256Niveaux" : "SansCalculAvant");
                         });

// "Miroir" prints the image turned left to right; the image itself stays.
TEST_F(Imprimer, MiroirRetourneLaPageImprimee) {
    f->cbMiroir->setChecked(true);
    Decaler(10, 20);
    Cliquer(f->btnImprimer);
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();
    ComparerAReference();
    ImageHolo tourne(Cote, Cote);
    for (int y = 0; y < Cote; ++y)
        for (int x = 0; x < Cote; ++x) tourne.FixerPixel(Cote - 1 - x, y, fenetres.FHolo->Image().Pixel(x, y));
    ASSERT_TRUE(PdfEcrit());
    VerifierPage(pdf.fichier, *pdf.imprimanteVue, tourne, Cote, 10, 20);
}

// Printing's own computation stops as "Calculer" does: nothing is printed,
// the image stays.
TEST_F(Imprimer, UnCalculDImpressionArreteNImprimeRien) {
    Cliquer(f->btnCalculer);
    const std::vector<Couleur> avant = fenetres.FHolo->Image().Pixels();
    QObject::connect(f->ProgressBar, &QProgressBar::valueChanged, f, [&](int v) {
        if (v == 10) QTest::keyClick(f, Qt::Key_Escape);
    });
    Cliquer(f->btnImprimer);
    EXPECT_TRUE(messagerie.erreurs.isEmpty());
    EXPECT_FALSE(PdfEcrit());
    EXPECT_EQ(Etape(), "Interrompu");
    EXPECT_EQ(fenetres.FHolo->Image().Pixels(), avant);
    EXPECT_FALSE(f->Modele().etat.Couleurs.HoloNoirBlanc);
    EXPECT_FALSE(f->miArreterCalcul->isEnabled());
}

TEST_F(Imprimer, UneSecondeImpressionNeCalculeRienEtGardeLAncienCote) {
    Cliquer(f->btnImprimer);
    ASSERT_TRUE(f->Modele().etat.Couleurs.HoloNoirBlanc);
    QFile::remove(pdf.fichier);

    // A side changed since is not computed: the old square is printed.
    Saisir(f->edCoteHolo, "40");
    Valider(f->edCoteHolo);
    f->StatusBar->FixerTexte(TF::PanneauEtape, QStringLiteral("repère"));
    const ImageHolo avant = fenetres.FHolo->Image();
    Decaler(-7, -4);  // a negative offset loses the dots off the printable area

    f->miImprimer->trigger();
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();
    // Printed without a computation: the status bar goes from the mark
    // straight to the document printed.
    EXPECT_EQ(Etape(), QString::fromUtf8("Imprimé : Sans titre")) << "nothing was computed";
    EXPECT_EQ(f->Modele().etat.TailleHolo, Cote);
    EXPECT_EQ(fenetres.FHolo->Image().Pixels(), avant.Pixels());
    EXPECT_EQ(pdf.appels, 2);
    ASSERT_TRUE(PdfEcrit());
    VerifierPage(pdf.fichier, *pdf.imprimanteVue, avant, Cote, -7, -4);
}

TEST_F(Imprimer, UnDialogueAnnuleNImprimeNiNeCalculeRien) {
    pdf.accepter = false;
    QTest::mouseClick(f->edDecalX, Qt::LeftButton);
    ASSERT_TRUE(f->edDecalX->hasFocus());

    Cliquer(f->btnImprimer);
    EXPECT_EQ(pdf.appels, 1);
    EXPECT_FALSE(PdfEcrit());
    EXPECT_FALSE(f->rbNoirBlanc->isChecked());
    EXPECT_FALSE(f->Modele().etat.Couleurs.HoloNoirBlanc);
    EXPECT_EQ(Etape(), QString());
    EXPECT_TRUE(messagerie.erreurs.isEmpty());
    EXPECT_TRUE(f->AucunControleActif()) << "the focus is released";
}

TEST_F(Imprimer, UnDecalageNonEntierMontreLErreurDeConversion) {
    for (QLineEdit* champ : {f->edDecalX, f->edDecalY}) {
        SCOPED_TRACE(champ->objectName().toStdString());
        messagerie.erreurs.clear();
        Decaler(0, 0);
        // Typed while the field keeps the focus: the flat button does not take it.
        Saisir(champ, "1.5");
        Cliquer(f->btnImprimer);
        ASSERT_EQ(messagerie.erreurs.size(), 1);
        // The field is named, with what it expects.
        EXPECT_TRUE(messagerie.erreurs[0].startsWith(QString::fromUtf8("« 1.5 » n'est pas une valeur entière correcte. « %1 » de")
                                                         .arg(champ == f->edDecalX ? "X" : "Y")))
            << messagerie.erreurs[0].toStdString();
        EXPECT_FALSE(PdfEcrit());
        EXPECT_FALSE(f->rbNoirBlanc->isChecked());
        EXPECT_FALSE(f->Modele().etat.Couleurs.HoloNoirBlanc);
        EXPECT_EQ(Etape(), QString()) << "nothing computed";
        EXPECT_TRUE(champ->hasFocus()) << "the focus is not released";
    }
}

TEST_F(Imprimer, UneErreurDuCalculNImprimeRien) {
    Saisir(f->edResImp, "0");  // the pixel pitch divides by the resolution
    Valider(f->edResImp);
    Cliquer(f->btnImprimer);
    ASSERT_EQ(messagerie.erreurs.size(), 1);
    EXPECT_EQ(messagerie.erreurs[0].toStdString(),
              "Division par zéro en virgule flottante. « Résolution (ppp) » vaut 0 ; il faut un entier d'au moins 1 "
              "(points par pouce).");
    EXPECT_FALSE(PdfEcrit());
    EXPECT_TRUE(f->rbNoirBlanc->isChecked()) << "the mode stays switched";
    EXPECT_FALSE(f->CalculEnCours());
    EXPECT_TRUE(f->plReglages->isEnabled());
}

TEST_F(Imprimer, UneImpressionImpossibleEstSignalee) {
    pdf.fichier = dossier.filePath(QStringLiteral("absent/hologramme.pdf"));
    Cliquer(f->btnImprimer);
    ASSERT_EQ(messagerie.erreurs.size(), 1);
    EXPECT_EQ(messagerie.erreurs[0],
              QString::fromUtf8("Impossible de créer le fichier %1. Son dossier n'existe pas.").arg(pdf.fichier));
}

// A "Calculer" that fails changes nothing that printing reads: the colour
// mode and the resolution are those of the image shown.
TEST_F(Imprimer, ApresUnEchecEnNoirBlancLImpressionCalculeEncore) {
    RemplacerPoints(*f, {{100, 100, 100}, {60, 130, 20}, {150, 70, 0}});
    Cliquer(f->btnCalculer);  // 256 levels
    ASSERT_TRUE(messagerie.erreurs.isEmpty());
    Cliquer(f->rbNoirBlanc);
    Saisir(f->edEchPZ, "0");  // the point at the plate: depth 0
    Valider(f->edEchPZ);
    Cliquer(f->btnCalculer);
    ASSERT_EQ(messagerie.erreurs.size(), 1);
    EXPECT_FALSE(f->Modele().etat.Couleurs.HoloNoirBlanc);

    // The grey image is not printed: printing computes, and fails the same way.
    Cliquer(f->btnImprimer);
    ASSERT_EQ(messagerie.erreurs.size(), 2);
    EXPECT_EQ(messagerie.erreurs[1].toStdString(),
              "Division par zéro en virgule flottante. « Position Z (m) » vaut 0 ; il faut une distance positive, "
              "pour que chaque point soit devant l'hologramme.");
    EXPECT_FALSE(PdfEcrit());
}

TEST_F(Imprimer, ApresUnEchecLaResolutionResteCelleDeLImage) {
    RemplacerPoints(*f, {{100, 100, 100}, {60, 130, 20}, {150, 70, 0}});
    Cliquer(f->btnImprimer);  // computed in black and white at the test's resolution
    ASSERT_TRUE(messagerie.erreurs.isEmpty());
    QFile::remove(pdf.fichier);
    const ImageHolo avant = fenetres.FHolo->Image();

    for (auto [champ, texte] : {std::pair{f->edResImp, "300"}, std::pair{f->edEchPZ, "0"}}) {
        Saisir(champ, texte);
        Valider(champ);
    }
    Cliquer(f->btnCalculer);
    ASSERT_EQ(messagerie.erreurs.size(), 1);

    // Printed as computed: one pixel per dot at the resolution it was made for.
    Cliquer(f->btnImprimer);
    ASSERT_EQ(messagerie.erreurs.size(), 1) << messagerie.erreurs.join(' ').toStdString();
    EXPECT_EQ(fenetres.FHolo->Image().Pixels(), avant.Pixels());
    ASSERT_TRUE(PdfEcrit());
    VerifierPage(pdf.fichier, *pdf.imprimanteVue, avant, Cote, 0, 0);
}

// The PDF engine says nothing of a failed write: a file that cannot be
// written whole is reported as a failed save is, and nothing half-written
// is left in place of an older file.
TEST_F(Imprimer, UnFichierQuiNePeutEtreEcritEstSignale) {
    pdf.fichier = QStringLiteral("/dev/full");  // every write fails: no space left
    Cliquer(f->btnImprimer);
    ASSERT_EQ(messagerie.erreurs.size(), 1);
    EXPECT_EQ(messagerie.erreurs[0], QString::fromUtf8("Impossible de créer le fichier /dev/full. Le disque est plein."));
    EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/full")).exists());
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile()) << "the device stays a device";
    EXPECT_EQ(pdf.imprimanteVue->outputFileName(), pdf.fichier) << "the printer keeps the chosen file";

    // Printed again to a file that can be written, the whole document is there.
    messagerie.erreurs.clear();
    pdf.fichier = dossier.filePath(QStringLiteral("hologramme.pdf"));
    Cliquer(f->btnImprimer);
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();
    VerifierPage(pdf.fichier, *pdf.imprimanteVue, fenetres.FHolo->Image(), Cote, 0, 0);
}

TEST_F(Imprimer, RienPendantUnCalcul) {
    bool essaye = false;
    QTimer::singleShot(0, f, [&] {
        essaye = f->CalculEnCours();
        f->miImprimer->trigger();
    });
    Cliquer(f->btnCalculer);
    ASSERT_TRUE(essaye);
    EXPECT_EQ(pdf.appels, 0);
    EXPECT_FALSE(PdfEcrit());
    EXPECT_FALSE(f->rbNoirBlanc->isChecked());
}

// The printing function alone: an asymmetric pattern, a side beyond the
// image (printed white), at a resolution the printer did not have.
TEST(ImprimerHologramme, UnPixelParPointAuDecalage) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    ImageHolo image(30, 30, Blanc);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if ((x * 7 + y * 3) % 5 < 2 || (x < 4 && y < 10)) image.FixerPixel(x, y, Noir);
    DialoguesPdf pdf;
    pdf.fichier = dossier.filePath(QStringLiteral("motif.pdf"));
    QPrinter imprimante;
    ASSERT_TRUE(pdf.ConfigurerImprimante(nullptr, imprimante));

    ImprimerHologramme(imprimante, image, 36, Resolution, 3, 5);
    VerifierPage(pdf.fichier, imprimante, image, 36, 3, 5);
}

} // namespace
} // namespace zonaplot::ui::test
