// "Calculer": the image that appears in the hologram window is the core's
// image for the settings shown, and the window, status bar and progress bar
// follow the computation.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "outils_fenetres.h"
#include "reference_hologramme.h"
#include "ui/principal/barre_etat.h"

namespace zonaplot::ui::test {
namespace {

const std::vector<THoloObj> Points = {{100, 100, 100}, {60, 130, 20}, {150, 70, 180}, {101, 99, 0}};

class Calculer : public FenetresTest {
protected:
    void AjouterPoints(const std::vector<THoloObj>& points) {
        RemplacerPoints(*f, points);
    }
    QString Etape() const { return f->StatusBar->Texte(TF::PanneauEtape); }
    // For the tests that answer a question; TearDown drops the windows
    // before it goes.
    DialoguesScriptes scripte;

    // The top-left taille x taille square of the window's image against the
    // reference image.
    void ComparerAvecReference(const SaisieReglages& saisie, const SaisieCouleurs& couleurs,
                               int taille) {
        const auto attendu = reference::CalculerReference(Points, saisie, couleurs);
        const ImageHolo& image = fenetres.FHolo->Image();
        ASSERT_EQ(attendu.Image.Largeur(), taille);
        int differences = 0;
        for (int y = 0; y < taille; ++y)
            for (int x = 0; x < taille; ++x)
                if (image.Pixel(x, y) != attendu.Image.Pixel(x, y)) ++differences;
        EXPECT_EQ(differences, 0);
    }
};

struct CasCalcul {
    const char* nom;
    // Changes the controls as a user would, and the expected settings likewise.
    std::function<void(Calculer&, TF&, SaisieReglages&, SaisieCouleurs&)> regler;
};

class CalculerCommeLeCoeur : public Calculer, public ::testing::WithParamInterface<CasCalcul> {};

TEST_P(CalculerCommeLeCoeur, ImageEgaleALaReference) {
    AjouterPoints(Points);
    SaisieReglages saisie;
    saisie.CoteHolo = "160";
    SaisieCouleurs couleurs;
    Saisir(f->edCoteHolo, "160");
    Valider(f->edCoteHolo);
    GetParam().regler(*this, *f, saisie, couleurs);

    Cliquer(f->btnCalculer);
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();
    ComparerAvecReference(saisie, couleurs, 160);

    EXPECT_TRUE(fenetres.FHolo->isVisible());
    EXPECT_EQ(fenetres.FHolo->size(), QSize(160, 160));
    EXPECT_EQ(f->Modele().etat.TailleHolo, 160);
    EXPECT_EQ(f->Modele().etat.Couleurs.HoloNoirBlanc, couleurs.NoirBlanc);
    EXPECT_TRUE(Etape().startsWith(QString::fromUtf8("Terminé ("))) << Etape().toStdString();
    EXPECT_TRUE(Etape().endsWith("s)"));
    EXPECT_EQ(f->ProgressBar->value(), 0);
    EXPECT_EQ(f->ProgressBar->maximum(), 160);
    EXPECT_TRUE(f->plReglages->isEnabled());
    EXPECT_FALSE(f->CalculEnCours());
}

INSTANTIATE_TEST_SUITE_P(
    Reglages, CalculerCommeLeCoeur,
    ::testing::Values(
        CasCalcul{"Defauts", [](Calculer&, TF&, SaisieReglages&, SaisieCouleurs&) {}},
        CasCalcul{"RayonPixEtCouleurs",
                  [](Calculer& t, TF& f, SaisieReglages& s, SaisieCouleurs& c) {
                      t.Cliquer(f.rbPix);
                      t.Saisir(f.edEpsilon, "45");
                      t.Valider(f.edEpsilon);
                      f.cbCouleur1->setCurrentIndex(2);
                      f.cbCouleur2->setCurrentIndex(4);
                      s.NbLambdas = false;
                      s.RayonPix = true;
                      s.Etendue = "45";
                      c.Couleur1 = 2;
                      c.Couleur2 = 4;
                  }},
        CasCalcul{"NoirBlancFondBlancInverse",
                  [](Calculer& t, TF& f, SaisieReglages& s, SaisieCouleurs& c) {
                      t.Cliquer(f.rbNoirBlanc);
                      t.Cliquer(f.cbFondBl);
                      t.Cliquer(f.cbPhiPi);
                      s.FondBlanc = true;
                      s.InverserCouleurs = true;
                      c.NoirBlanc = true;
                  }},
        CasCalcul{"SansLimiteTailleMinLambda",
                  [](Calculer& t, TF& f, SaisieReglages& s, SaisieCouleurs&) {
                      t.Cliquer(f.rbTminL);
                      t.Cliquer(f.cbEpsilon);
                      t.Saisir(f.edEchTZ, "0.2");
                      t.Valider(f.edEchTZ);
                      t.Saisir(f.edEchXY, "80");
                      t.Valider(f.edEchXY);
                      s.NbLambdas = false;
                      s.TailleMinLambda = true;
                      s.Etendue = "2";
                      s.Limiter = false;
                      s.TailleZ = "0.2";
                      s.TailleObjet = "80";
                  }}),
    [](const ::testing::TestParamInfo<CasCalcul>& info) { return std::string(info.param.nom); });

TEST_F(Calculer, NiveauxEcretesCommeLeCoeurEtLeurPartDansLaBarreDEtat) {
    scripte.sigmas.push_back(2);
    CreerAvec(scripte);
    std::vector<THoloObj> beaucoup;
    for (uint8_t i = 0; i < 60; ++i) beaucoup.push_back({uint8_t(i * 3), uint8_t(200 - i * 2), uint8_t(i * 3 % 201)});
    AjouterPoints(beaucoup);
    Saisir(f->edCoteHolo, "96");
    Valider(f->edCoteHolo);
    // Menus cannot be clicked offscreen: the item is triggered as a click does.
    f->miNiveauxEcretes->trigger();
    ASSERT_EQ(scripte.sigmasProposes.size(), 1u);
    Cliquer(f->btnCalculer);
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();

    SaisieReglages saisie;
    saisie.CoteHolo = "96";
    SaisieCouleurs couleurs;
    couleurs.Niveaux = ReglesNiveaux::Ecretes;
    couleurs.Sigmas = 2;
    ImageHolo attendue(96, 96);
    EtatHologramme etat;
    SuiviCalcul suivi;
    CalculerHologramme(beaucoup, saisie, couleurs, etat, attendue, suivi);
    ASSERT_GT(etat.Niveaux.Ecretes, 0);
    const ImageHolo& image = fenetres.FHolo->Image();
    int differences = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) differences += image.Pixel(x, y) != attendue.Pixel(x, y);
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(f->Modele().etat.Niveaux.Ecretes, etat.Niveaux.Ecretes);
    // The share of clipped pixels, after the time.
    EXPECT_TRUE(Etape().startsWith(QString::fromUtf8("Terminé ("))) << Etape().toStdString();
    EXPECT_TRUE(Etape().endsWith(QString::fromStdString(TexteNiveaux(etat.Niveaux, f->Separateur()))))
        << Etape().toStdString();
}

TEST_F(Calculer, UneErreurDeConversionEstMontreeEtLePanneauRevient) {
    AjouterPoints(Points);
    // Typed while the field keeps the focus: the flat button does not take it.
    Saisir(f->edResImp, "abc");
    Cliquer(f->btnCalculer);
    ASSERT_EQ(messagerie.erreurs.size(), 1);
    // The same words as the field says when it is left, naming it.
    EXPECT_EQ(messagerie.erreurs[0], QString::fromUtf8("« abc » n'est pas une valeur entière correcte. « Résolution "
                                                       "(ppp) » attend un nombre entier."));
    EXPECT_TRUE(f->plReglages->isEnabled());
    EXPECT_FALSE(f->btnMontrer->isEnabled());
    EXPECT_FALSE(f->CalculEnCours());
    // No stage was reached; the panel says the computation failed.
    EXPECT_EQ(Etape(), QString::fromUtf8("Échec"));
    EXPECT_TRUE(f->edResImp->hasFocus()) << "the field keeps the focus";
}

TEST_F(Calculer, UneDivisionParZeroArreteLeCalculAvantLImage) {
    AjouterPoints(Points);
    f->edEpsilon->setText("0.25");  // no disc covers any pixel: the normaliser is 0
    Cliquer(f->btnCalculer);
    ASSERT_EQ(messagerie.erreurs.size(), 1);
    // The fault first, then the value at fault and what it should be.
    EXPECT_EQ(messagerie.erreurs[0].toStdString(),
              "Division par zéro en virgule flottante. « Etendue » vaut 0.25 ; en mode « Nb lambdas », il faut une "
              "valeur supérieure à 0.25.");
    // Not the stage it stopped at ("Préparation"), which would read as if
    // it went on.
    EXPECT_EQ(Etape(), QString::fromUtf8("Échec"));
    EXPECT_TRUE(f->btnCalculer->isEnabled());
    EXPECT_TRUE(f->miNouveau->isEnabled());
    EXPECT_FALSE(fenetres.FHolo->isVisible());
    EXPECT_EQ(fenetres.FHolo->Image().Pixel(10, 10), Blanc);
}

TEST_F(Calculer, AucunCalculNeDemarreDansUnAutre) {
    AjouterPoints(Points);
    int tours = 0;
    bool imbriqueAbsent = true;
    std::function<void()> pendant = [&] {
        if (!f->CalculEnCours()) return;
        ++tours;
        f->miCalculer->trigger();
        Cliquer(f->btnCalculer);
        // A nested computation would have enabled the panel and finished.
        imbriqueAbsent = imbriqueAbsent && !f->plReglages->isEnabled() &&
                         !Etape().startsWith(QString::fromUtf8("Terminé"));
        if (tours < 3) QTimer::singleShot(0, f, pendant);
    };
    QTimer::singleShot(0, f, pendant);
    Cliquer(f->btnCalculer);
    EXPECT_GE(tours, 1);
    EXPECT_TRUE(imbriqueAbsent);
    EXPECT_TRUE(messagerie.erreurs.isEmpty());
    // The image is that of the one computation.
    SaisieReglages saisie;
    ComparerAvecReference(saisie, SaisieCouleurs{}, 300);
}

TEST_F(Calculer, LaFenetreHorsEcranRevientA10) {
    AjouterPoints(Points);
    fenetres.FHolo->move(-50, 0);
    Cliquer(f->btnCalculer);
    EXPECT_EQ(fenetres.FHolo->pos(), QPoint(10, 0));
    fenetres.FHolo->move(20, -7);
    Cliquer(f->btnCalculer);
    EXPECT_EQ(fenetres.FHolo->pos(), QPoint(20, 10));
}

TEST_F(Calculer, LesPointsAjoutesPendantLeCalculNeComptentPas) {
    AjouterPoints(Points);
    bool ajoute = false;
    QTimer::singleShot(0, f, [&] {
        AjouterPointSelectionne(*f, {10, 10, 10});
        ajoute = true;
    });
    Cliquer(f->btnCalculer);
    ASSERT_TRUE(ajoute);
    ComparerAvecReference(SaisieReglages{}, SaisieCouleurs{}, 300);
}

// The progress bar is empty after every computation, completed or not,
// whatever side the one before had: never the busy indicator (a 0..0 range)
// nor a range that a negative side left below 0.
TEST_F(Calculer, LaBarreDeProgressionEstVideApresChaqueCalcul) {
    AjouterPoints({{100, 100, 100}});
    struct Cas {
        const char* cote;
        bool reussi;
    };
    for (const Cas c : {Cas{"0", true}, Cas{"-1000", true}, Cas{"40", true}, Cas{"0", true}, Cas{"40", true}}) {
        SCOPED_TRACE(c.cote);
        Saisir(f->edCoteHolo, c.cote);
        Valider(f->edCoteHolo);
        ASSERT_EQ(f->edCoteHolo->text(), c.cote);
        Cliquer(f->btnCalculer);
        EXPECT_EQ(messagerie.erreurs.isEmpty(), c.reussi) << messagerie.erreurs.join(' ').toStdString();
        EXPECT_EQ(f->ProgressBar->minimum(), 0);
        EXPECT_GT(f->ProgressBar->maximum(), 0);
        EXPECT_EQ(f->ProgressBar->value(), 0);
    }
    EXPECT_EQ(f->ProgressBar->maximum(), 40);

    // A failure after the normalisation pass filled the bar: no disc covers
    // any pixel, the normaliser is 0.
    AjouterPoints(Points);
    f->edEpsilon->setText("0.25");
    QSignalSpy valeurs(f->ProgressBar, &QProgressBar::valueChanged);
    Cliquer(f->btnCalculer);
    ASSERT_EQ(messagerie.erreurs.size(), 1);
    ASSERT_FALSE(valeurs.isEmpty());
    EXPECT_EQ(valeurs.takeFirst()[0].toInt(), 1) << "the pass did run";
    EXPECT_EQ(f->ProgressBar->value(), 0);
}

// A computation that fails leaves the hologram window, its image and the
// state of the image it shows as the last completed computation left them.
TEST_F(Calculer, UnEchecLaisseLImageEtSonEtat) {
    AjouterPoints(Points);
    Cliquer(f->btnCalculer);
    ASSERT_TRUE(messagerie.erreurs.isEmpty());
    const std::vector<Couleur> image = fenetres.FHolo->Image().Pixels();
    const EtatCouleurs couleurs = f->Modele().etat.Couleurs;

    Cliquer(f->rbNoirBlanc);
    for (auto [champ, texte] : {std::pair{f->edResImp, "300"}, std::pair{f->edCoteHolo, "200"},
                                std::pair{f->edEchPZ, "0"}}) {
        Saisir(champ, texte);
        Valider(champ);
    }
    // The point at the plate is at depth 0.
    Cliquer(f->btnCalculer);
    ASSERT_EQ(messagerie.erreurs.size(), 1);
    EXPECT_EQ(messagerie.erreurs[0].toStdString(),
              "Division par zéro en virgule flottante. « Position Z (m) » vaut 0 ; il faut une distance positive, "
              "pour que chaque point soit devant l'hologramme.");
    const EtatHologramme& etat = f->Modele().etat;
    EXPECT_FALSE(etat.Couleurs.HoloNoirBlanc);
    EXPECT_EQ(etat.Couleurs.CoulRouge, couleurs.CoulRouge);
    EXPECT_EQ(etat.TailleHolo, 300);
    EXPECT_EQ(etat.ResImp, 600);
    EXPECT_EQ(fenetres.FHolo->Image().Pixels(), image);
    EXPECT_TRUE(fenetres.FHolo->isVisible());
    EXPECT_EQ(fenetres.FHolo->size(), QSize(300, 300));
}

// Closing the main window while a computation runs stops it at once: the
// window that shows the last completed image keeps it, the state stays, no
// message is shown, and the computation's rows stop.
class CalculerPuisFermer : public Calculer {
protected:
    void SetUp() override {
        Calculer::SetUp();
        AjouterPoints(Points);
        Cliquer(f->btnCalculer);
        ASSERT_TRUE(messagerie.erreurs.isEmpty());
        image = fenetres.FHolo->Image().Pixels();
        // A longer computation, with other settings.
        Saisir(f->edCoteHolo, QString::number(CoteMaxTest));
        Valider(f->edCoteHolo);
        Cliquer(f->cbEpsilon);
        Cliquer(f->rbNoirBlanc);
        Etape("repère");
    }
    void Etape(const char* texte) { f->StatusBar->FixerTexte(TF::PanneauEtape, texte); }
    // Rows reported in all, and after the stop was asked (-1 before).
    struct Compte {
        int lignes = 0;
        int apres = -1;
    } compte;
    // Counts the progress rows and runs `arret` at the 20th.
    void ArreterALaLigne20(std::function<void()> arret) {
        QObject::connect(f->ProgressBar, &QProgressBar::valueChanged, f,
                         [this, arret = std::move(arret)](int v) {
                             if (v == 0) return;
                             ++compte.lignes;
                             if (compte.apres >= 0) ++compte.apres;
                             if (compte.lignes == 20 && compte.apres < 0) {
                                 compte.apres = 0;
                                 arret();
                             }
                         });
    }
    // Rows reported after the close was asked.
    void VerifierArret(int lignesApres) {
        EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();
        EXPECT_LE(lignesApres, 1);
        EXPECT_FALSE(f->CalculEnCours());
        EXPECT_EQ(fenetres.FHolo->Image().Pixels(), image);
        EXPECT_EQ(fenetres.FHolo->size(), QSize(300, 300));
        EXPECT_TRUE(fenetres.FHolo->isVisible()) << "shown as before";
        const EtatHologramme& etat = f->Modele().etat;
        EXPECT_EQ(etat.TailleHolo, 300);
        EXPECT_FALSE(etat.Couleurs.HoloNoirBlanc);
        EXPECT_EQ(f->ProgressBar->value(), 0);
        EXPECT_FALSE(Calculer::Etape().startsWith(QString::fromUtf8("Terminé")));
    }
    std::vector<Couleur> image;
};

TEST_F(CalculerPuisFermer, LaFermetureArreteLeCalcul) {
    ArreterALaLigne20([this] { f->close(); });
    Cliquer(f->btnCalculer);
    ASSERT_EQ(compte.lignes, 20 + compte.apres);
    VerifierArret(compte.apres);
    EXPECT_TRUE(f->plReglages->isEnabled());
}

TEST_F(CalculerPuisFermer, QuitterDansLaBoucleDuProgrammeArreteLeCalcul) {
    // "&Quitter" asks the running loop to end; Qt closes the windows first.
    ArreterALaLigne20([this] { f->miQuitter->trigger(); });
    QTimer::singleShot(0, f, [&] { Cliquer(f->btnCalculer); });
    // Never left hanging if the loop were not ended.
    QTimer garde;
    garde.setSingleShot(true);
    QObject::connect(&garde, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    garde.start(60000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    ASSERT_EQ(compte.lignes, 20 + compte.apres);
    VerifierArret(compte.apres);
    EXPECT_FALSE(f->isVisible());
}

} // namespace
} // namespace zonaplot::ui::test
