// The program's start: window order, the main window's layout, defaults,
// command states, menus, and the simple commands "Nouveau", "Quitter",
// "Montrer".
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>

#include <cstdlib>

#include "outils_fenetres.h"
#include "ui/apropos/boite_apropos.h"
#include "ui/principal/barre_etat.h"
#include "ui/principal/vue_ortho.h"

namespace zonaplot::ui::test {
namespace {

using Demarrage = FenetresTest;

// Checks that CreerFenetres builds the hologram and about windows next to the main one. The main
// window's FHolo and AboutBox must be the very objects the Fenetres struct owns, so a command that
// shows f->FHolo is what the later tests see through fenetres.FHolo.
TEST_F(Demarrage, LesTroisFenetresExistentEtSeulLaPrincipaleEstVisible) {
    EXPECT_EQ(f->objectName(), "F");
    EXPECT_EQ(f->windowTitle(), "Zonaplot - Calcul et impression d'un hologramme");
    EXPECT_EQ(QCoreApplication::applicationName(), "Zonaplot");
    ASSERT_NE(fenetres.FHolo, nullptr);
    ASSERT_NE(fenetres.AboutBox, nullptr);
    EXPECT_EQ(f->FHolo, fenetres.FHolo.get());
    EXPECT_EQ(f->AboutBox, fenetres.AboutBox.get());
    EXPECT_FALSE(fenetres.FHolo->isVisible());
    EXPECT_FALSE(fenetres.AboutBox->isVisible());
    EXPECT_EQ(fenetres.FHolo->windowTitle(), "Hologramme");
    EXPECT_EQ(fenetres.AboutBox->windowTitle(), "A propos");
    // The model's TailleMax must equal CoteMaxTest, the limit the test windows are built with.
    EXPECT_EQ(f->Modele().TailleMax, CoteMaxTest);
}

// Equal minimum and maximum sizes are how the test detects that the window cannot be resized. The
// client area must stay exactly 632 by 434.
TEST_F(Demarrage, ZoneClienteFixeDe632Sur434) {
    QWidget* client = f->centralWidget();
    EXPECT_EQ(client->size(), QSize(632, 434));
    EXPECT_EQ(f->minimumSize(), f->maximumSize()) << "the window is not resizable";
    EXPECT_FALSE(f->windowFlags() & Qt::WindowMaximizeButtonHint);
}

// A designed rectangle, in the coordinates of the control's parent. In the label table a largeur
// of 0 means only the left edge is checked, and hauteur is not read there.
struct Place {
    const char* nom;
    int x, y, largeur, hauteur;
};

TEST_F(Demarrage, ChaqueControleEstASaPlace) {
    const Place places[] = {
        {"plSaisieHolo", 0, 0, 632, 245}, {"Shape1", 23, 22, 203, 203},    {"ImageXY", 24, 23, 201, 201},
        {"Shape3", 411, 22, 203, 203},    {"ImageZY", 412, 23, 201, 201},  {"Shape9", 124, 12, 1, 10},
        {"Shape4", 124, 225, 1, 10},      {"Shape6", 13, 123, 10, 1},      {"Shape7", 226, 123, 10, 1},
        {"Shape2", 512, 12, 1, 10},       {"Shape5", 512, 225, 1, 10},     {"Shape8", 401, 123, 10, 1},
        {"Shape10", 614, 123, 10, 1},
        {"gbSelection", 249, 107, 136, 108}, {"edSelX", 10, 39, 33, 21},   {"edSelY", 52, 39, 33, 21},
        {"edSelZ", 93, 39, 33, 21},       {"edSelZf", 82, 77, 44, 21},     {"plReglages", 0, 245, 632, 170},
        {"gbCouleur", 15, 7, 165, 76},    {"rbNoirBlanc", 10, 22, 72, 17}, {"rb256niv", 86, 23, 62, 17},
        {"cbCouleur1", 10, 45, 69, 21},   {"cbCouleur2", 86, 45, 69, 21},  {"gbMateriel", 15, 87, 165, 74},
        {"edLambda", 111, 15, 38, 21},    {"edResImp", 111, 44, 38, 21},   {"gbEchelleZ", 192, 7, 138, 154},
        {"edEchTZ", 92, 28, 32, 21},      {"edEchPZ", 92, 59, 32, 21},     {"edEchXY", 92, 90, 32, 21},
        {"edCoteHolo", 91, 121, 33, 21},  {"cbEpsilon", 351, 5, 94, 17},   {"gbEpsilon", 342, 7, 126, 101},
        {"rbPix", 10, 20, 77, 17},        {"rbVar", 10, 35, 78, 17},       {"rbTminL", 10, 50, 103, 17},
        {"edEpsilon", 78, 73, 32, 21},    {"gbOptions", 341, 111, 127, 50}, {"cbFondBl", 10, 10, 77, 17},
        {"cbPhiPi", 10, 28, 106, 17},     {"gbDecalImpr", 480, 7, 137, 58}, {"edDecalX", 29, 27, 32, 21},
        {"edDecalY", 90, 27, 32, 21},     {"bvMontrer", 480, 77, 70, 43},  {"btnMontrer", 482, 79, 66, 39},
        {"bvImprimer", 548, 77, 70, 43},  {"btnImprimer", 550, 79, 66, 39}, {"bvCalculer", 480, 118, 138, 43},
        {"btnCalculer", 482, 120, 134, 39}, {"StatusBar", 0, 415, 632, 19}, {"ProgressBar", 245, 417, 265, 17},
    };
    for (const Place& p : places) {
        // Controle returns null for a name it does not find, and the loop then skips that entry
        // without a failure.
        QWidget* c = Controle(p.nom);
        if (c == nullptr) continue;
        // Check boxes and radio buttons (abstract buttons that are not push buttons) keep their
        // position and height but may be wider, for a caption in another font. For example
        // rbNoirBlanc must sit at (10, 22), be 17 high and at least 72 wide.
        if (qobject_cast<QAbstractButton*>(c) != nullptr && qobject_cast<QPushButton*>(c) == nullptr) {
            EXPECT_EQ(c->pos(), QPoint(p.x, p.y)) << p.nom;
            EXPECT_EQ(c->height(), p.hauteur) << p.nom;
            EXPECT_GE(c->width(), p.largeur) << p.nom;
        } else {
            // Every other control, push buttons included, must match its rectangle exactly,
            // relative to its parent widget as QWidget::geometry is.
            EXPECT_EQ(c->geometry(), QRect(p.x, p.y, p.largeur, p.hauteur)) << p.nom;
        }
    }
    // The delete button and its bevel may grow about their centre, so that
    // the caption for the most points fits in another font than the designed one.
    for (const Place& p : {Place{"bvSupprimer", 249, 31, 136, 49}, Place{"sbSupprimer", 251, 33, 132, 45}}) {
        QWidget* c = Controle(p.nom);
        if (c == nullptr) continue;
        const QRect concue(p.x, p.y, p.largeur, p.hauteur);
        EXPECT_EQ(c->y(), p.y) << p.nom;
        EXPECT_EQ(c->height(), p.hauteur) << p.nom;
        EXPECT_GE(c->width(), p.largeur) << p.nom;
        // QRect::center rounds down: the designed bevel gives (249 + 384) / 2 = 316. If it grows
        // by 5 to x 247 and width 141, the centre becomes (247 + 387) / 2 = 317, so a tolerance of
        // 1 absorbs odd growth.
        EXPECT_LE(std::abs(c->geometry().center().x() - concue.center().x()), 1) << p.nom;
    }
    const Place etiquettes[] = {
        {"lbEtiqX", 8, 106, 0, 0},  {"lbEtiqY1", 129, 5, 0, 0}, {"lbEtiqZ", 396, 106, 0, 0},
        {"lbEtiqY2", 517, 5, 0, 0}, {"lbSelX", 24, 21, 0, 0},   {"lbSelY", 66, 21, 0, 0},
        {"lbSelZ", 106, 21, 0, 0},  {"lbSelZf", 47, 80, 0, 0},  {"lbLambda", 9, 18, 0, 0},
        {"lbResImp", 18, 47, 0, 0}, {"lbEpsilon", 27, 76, 0, 0}, {"lbDecalX", 14, 30, 0, 0},
        {"lbDecalY", 75, 30, 0, 0}, {"lbEchTZ", 29, 31, 58, 0}, {"lbEchPZ", 17, 62, 70, 0},
        {"lbTaille", 13, 94, 74, 0}, {"lbCoteHolo", 11, 126, 76, 0},
    };
    // A caption may need more room in another font than the designed one:
    // its box then grows, a right-aligned label toward the left.
    for (const Place& p : etiquettes) {
        QWidget* c = Controle(p.nom);
        if (c == nullptr) continue;
        EXPECT_EQ(c->y(), p.y) << p.nom;
        if (p.largeur > 0) {
            // QRect::right is x + width - 1, so the right edge stays fixed while the box widens
            // leftward. For lbEchTZ that edge is 29 + 58 - 1 = 86.
            EXPECT_EQ(c->geometry().right(), p.x + p.largeur - 1) << p.nom;
            EXPECT_GE(c->width(), p.largeur) << p.nom;
        } else {
            EXPECT_EQ(c->x(), p.x) << p.nom;
        }
    }
    // The check box that titles the emission group lies above it.
    EXPECT_EQ(Controle("cbEpsilon")->parentWidget(), Controle("plReglages"));
}

// Checks the default texts, captions, check states and lists that the settings and selection
// controls show at start.
TEST_F(Demarrage, LegendesEtValeursParDefaut) {
    const std::pair<const char*, const char*> textes[] = {
        {"edResImp", "600"}, {"edEchTZ", "0.5"},  {"edEchPZ", "1"},    {"edCoteHolo", "300"},
        {"edEchXY", "60"},   {"edLambda", "632.8"}, {"edEpsilon", "6"}, {"edDecalX", "0"},
        {"edDecalY", "0"},   {"edSelX", ""},      {"edSelY", ""},      {"edSelZ", ""}, {"edSelZf", ""},
    };
    // The four selection fields start empty; the settings fields hold their default values.
    for (const auto& [nom, texte] : textes) EXPECT_EQ(Champ(nom)->text(), texte) << nom;
    for (const char* nom : {"edEchTZ", "edEchPZ", "edEpsilon"}) EXPECT_EQ(Champ(nom)->maxLength(), 6) << nom;
    EXPECT_TRUE(Champ("edSelZf")->isReadOnly());

    // The delete caption starts with three spaces and counts 0 points while the scene is empty.
    const std::pair<const char*, const char*> legendes[] = {
        {"sbSupprimer", "   Supprimer (0 pts)"}, {"rbNoirBlanc", "Noir blanc"}, {"rb256niv", "256 niv."},
        {"cbEpsilon", "Limiter émission"},      {"rbPix", "Rayon (pix)"},      {"rbVar", "Nb lambdas"},
        {"rbTminL", "Taille min lambda"},       {"cbFondBl", "Fond blanc"},    {"cbPhiPi", "Inverser couleurs"},
        {"btnMontrer", "Montrer"},              {"btnImprimer", "Imprimer"},   {"btnCalculer", "Calculer"},
    };
    // fromUtf8 is needed because several captions hold accented letters in the UTF-8 source.
    for (const auto& [nom, texte] : legendes)
        EXPECT_EQ(Controle<QAbstractButton>(nom)->text(), QString::fromUtf8(texte)) << nom;
    EXPECT_EQ(Controle<QGroupBox>("gbSelection")->title(), QString::fromUtf8("Sélection "));
    EXPECT_EQ(Controle<QGroupBox>("gbCouleur")->title(), QString::fromUtf8("Couleurs écran "));
    EXPECT_EQ(Controle<QGroupBox>("gbEchelleZ")->title(), "Echelles ");
    EXPECT_EQ(Controle<QGroupBox>("gbDecalImpr")->title(), QString::fromUtf8("Décalage impression (pix) "));
    EXPECT_EQ(Controle<QLabel>("lbCoteHolo")->text(), "Taille holo (pix) :");
    EXPECT_EQ(Controle<QLabel>("lbResImp")->text(), QString::fromUtf8("Résolution (ppp) :"));

    const std::pair<const char*, bool> coches[] = {
        {"rbNoirBlanc", false}, {"rb256niv", true}, {"cbEpsilon", true}, {"rbPix", false},
        {"rbVar", true},        {"rbTminL", false}, {"cbFondBl", false}, {"cbPhiPi", false},
    };
    for (const auto& [nom, coche] : coches) EXPECT_EQ(Controle<QAbstractButton>(nom)->isChecked(), coche) << nom;
    // "Fond blanc" starts unchecked and disabled.
    EXPECT_FALSE(Controle("cbFondBl")->isEnabled());

    const QStringList couleurs = {"Noir", "Blanc", "Rouge", "Vert", "Bleu", "Jaune", "Violet", "Turquoise"};
    for (const char* nom : {"cbCouleur1", "cbCouleur2"}) {
        auto* liste = Controle<QComboBox>(nom);
        QStringList items;
        for (int i = 0; i < liste->count(); ++i) items << liste->itemText(i);
        EXPECT_EQ(items, couleurs) << nom;
        EXPECT_FALSE(liste->isEditable());
    }
    // Index 0 is "Noir" and index 1 is "Blanc" in the colour list just checked.
    EXPECT_EQ(Controle<QComboBox>("cbCouleur1")->currentIndex(), 0);
    EXPECT_EQ(Controle<QComboBox>("cbCouleur2")->currentIndex(), 1);

    auto* barre = Controle<TBarreEtat>("StatusBar");
    const QStringList panneaux = {"X :", "0", "Y :", "0", "Z :", "0", "", ""};
    // The expected list has eight entries, read by panel index i, with the coordinate panels
    // starting at "0".
    for (int i = 0; i < TBarreEtat::NbPanneaux; ++i) EXPECT_EQ(barre->Texte(i), panneaux[i]) << i;
    auto* progression = Controle<QProgressBar>("ProgressBar");
    EXPECT_EQ(progression->minimum(), 0);
    EXPECT_EQ(progression->maximum(), 100);
    EXPECT_EQ(progression->value(), 0);
}

// Samples every fifth pixel, 41 by 41 points, of each 201 by 201 view. The alpha byte is masked
// off so only the colour is compared.
TEST_F(Demarrage, LesVuesSontBlanchesEtMontrentLeurRasterPixelPourPixel) {
    for (const char* nom : {"ImageXY", "ImageZY"}) {
        const QImage image = Controle(nom)->grab().toImage();
        ASSERT_EQ(image.size(), QSize(201, 201)) << nom;
        for (int y = 0; y < 201; y += 5)
            for (int x = 0; x < 201; x += 5) ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << nom;
    }
    // 0x00BBGGRR in the raster: yellow is 0x00FFFF.
    RemplacerPoints(*f, {{0, 199, 3}, {0, 0, 200}});
    // Redraws before grabbing, so the images reflect the replaced points.
    f->RafraichirVues();
    const QImage cote = Controle("ImageZY")->grab().toImage();
    EXPECT_EQ(cote.pixel(200, 0) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(cote.pixel(3, 199) & 0xFFFFFF, 0x000000u);
    // The pixel just right of a point stays white, so a point is drawn as a single pixel.
    EXPECT_EQ(cote.pixel(4, 199) & 0xFFFFFF, 0xFFFFFFu);
    // The selection mark is yellow: 0x00FFFF in the raster, 0xFFFF00 as QRgb.
    f->Modele().editeur.ChoisirPoint(Vue::ZY, 3, 199);
    f->RafraichirVues();
    const QImage marque = Controle("ImageZY")->grab().toImage();
    EXPECT_EQ(marque.pixel(3, 197) & 0xFFFFFF, 0xFFFF00u);
}

// Checks the menu items' captions, enabled states and order, and that a shortcut fires only while
// its item is enabled.
TEST_F(Demarrage, MenusLegendesEtRaccourci) {
    struct Article {
        const char* nom;
        const char* legende;
        bool actif;
    };
    const Article articles[] = {
        {"miNouveau", "&Nouveau", true},
        {"miOuvrir", "&Ouvrir ...", true},
        {"miEnregistrer", "&Enregistrer", false},
        {"miEnregistrerSous", "Enregistrer &sous ...", false},
        {"miEnregHolo", "Enregistrer &hologramme ...", false},
        {"miQuitter", "&Quitter", true},
        {"miMontrer", "&Montrer holo", false},
        {"miImprimer", "&Imprimer", false},
        {"miCalculer", "&Calculer", false},
        {"miRubrAide", "Rubriques d'&aide", true},
        {"miApropos", "A &propos ...", true},
    };
    for (const Article& a : articles) {
        auto* action = Controle<QAction>(a.nom);
        // Names Controle cannot find are skipped without a failure.
        if (action == nullptr) continue;
        EXPECT_EQ(action->text(), QString::fromUtf8(a.legende)) << a.nom;
        EXPECT_EQ(action->isEnabled(), a.actif) << a.nom;
    }
    EXPECT_EQ(Controle<QMenu>("miFichier")->title(), "&Fichier");
    EXPECT_EQ(Controle<QMenu>("miActions")->title(), "Ac&tions");
    EXPECT_EQ(Controle<QMenu>("miAide")->title(), "&Aide");
    EXPECT_EQ(Controle<QAction>("miEnregistrer")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QStringList ordre;
    for (QAction* a : Controle<QMenu>("miFichier")->actions()) ordre << a->objectName();
    // The order also holds the separators miN2 and miN1 and two items that the caption table does
    // not check.
    EXPECT_EQ(ordre, QStringList({"miNouveau", "miOuvrir", "miImporterModele", "miEnregistrer", "miEnregistrerSous", "miN2",
                                  "miEnregHolo", "miExporterPoints", "miN1", "miQuitter"}));

    // A disabled item's shortcut does nothing.
    QSignalSpy declenchements(Controle<QAction>("miEnregistrer"), &QAction::triggered);
    // Ctrl+S is sent while "&Enregistrer" is disabled, so the spy must stay at zero.
    QTest::keyClick(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(declenchements.count(), 0);
    f->miEnregistrer->setEnabled(true);
    QTest::keyClick(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(declenchements.count(), 1) << "the shortcut works once enabled";
}

// The command groups of the state table: Calculer, Imprimer, Enregistrer,
// Sous, Montrer, Holo, Sélection, plReglages.
struct EtatsCommandes {
    // One flag per command group. VerifierEtats compares each flag with both the button and the
    // menu item where the group has both.
    bool calculer, imprimer, enregistrer, sous, montrer, holo, selection, reglages;
};

// A control's own state: the buttons inside the settings panel keep theirs
// while the whole panel is disabled.
bool Actif(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

// `calcul`: a computation runs, which locks "&Nouveau", "&Ouvrir ..." and
// "A &propos ..." too.
void VerifierEtats(const TF& f, const EtatsCommandes& e, const char* moment, bool calcul = false) {
    // Tags every failure below with the moment being checked, since the same assertions run at
    // several points of a test.
    SCOPED_TRACE(moment);
    // Buttons are read through Actif and menu items through isEnabled. Qt sets WA_ForceDisabled
    // only on a widget disabled in its own right, not on one disabled through its parent.
    EXPECT_EQ(Actif(f.btnCalculer), e.calculer);
    EXPECT_EQ(f.miCalculer->isEnabled(), e.calculer);
    EXPECT_EQ(Actif(f.btnImprimer), e.imprimer);
    EXPECT_EQ(f.miImprimer->isEnabled(), e.imprimer);
    EXPECT_EQ(f.miEnregistrer->isEnabled(), e.enregistrer);
    EXPECT_EQ(f.miEnregistrerSous->isEnabled(), e.sous);
    EXPECT_EQ(Actif(f.btnMontrer), e.montrer);
    EXPECT_EQ(f.miMontrer->isEnabled(), e.montrer);
    EXPECT_EQ(f.miEnregHolo->isEnabled(), e.holo);
    EXPECT_EQ(Actif(f.gbSelection), e.selection);
    EXPECT_EQ(Actif(f.sbSupprimer), e.selection);
    EXPECT_EQ(Actif(f.plReglages), e.reglages);
    // "&Quitter" and "Rubriques d'&aide" must stay enabled in every state.
    for (QAction* toujours : {f.miQuitter, f.miRubrAide})
        EXPECT_TRUE(toujours->isEnabled()) << toujours->objectName().toStdString();
    // "&Nouveau", "&Ouvrir ..." and "A &propos ..." are disabled exactly while a computation runs.
    for (QAction* horsCalcul : {f.miNouveau, f.miOuvrir, f.miApropos})
        EXPECT_EQ(horsCalcul->isEnabled(), !calcul) << horsCalcul->objectName().toStdString();
}

// Follows the command states from start, through a computation and its end, to "Nouveau".
TEST_F(Demarrage, EtatsDesCommandesDuDemarrageAuNouveau) {
    // At start only the settings panel is enabled.
    VerifierEtats(*f, {false, false, false, false, false, false, false, true}, "start");

    AjouterPointSelectionne(*f, {100, 100, 100});
    AjouterPointSelectionne(*f, {120, 90, 60});

    // While the computation runs the settings panel and the commands that
    // wait for its end are disabled; the selection stays live.
    bool vuPendant = false;
    // A zero timer fires only when events are processed, so these checks see the states of a
    // running computation. vuPendant proves it fired before Cliquer returned.
    QTimer::singleShot(0, f, [&] {
        vuPendant = true;
        VerifierEtats(*f, {false, false, false, false, false, false, true, false}, "Calculer running", true);
        // Actif reports the button's own state, but isEnabled is false because its parent panel is
        // disabled.
        EXPECT_FALSE(f->btnCalculer->isEnabled()) << "its panel is disabled";
    });
    Cliquer(f->btnCalculer);
    EXPECT_TRUE(vuPendant);
    EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();
    // After a successful computation every group is enabled.
    VerifierEtats(*f, {true, true, true, true, true, true, true, true}, "Calculer ended");

    // "Nouveau" disables everything but the settings, keeps the settings and
    // leaves the hologram window as it was.
    Activer();
    Saisir(f->edEchXY, "55");
    Valider(f->edEchXY);
    // Set directly, without validation, to check that "Nouveau" clears the selection fields.
    f->edSelX->setText("-3");
    ASSERT_TRUE(fenetres.FHolo->isVisible());
    // Marks the file as named so the test can see "Nouveau" reset it.
    f->Modele().FichierNomme = true;
    // The point (100, 100, 100) makes pixel (100, 100) black in the XY raster before "Nouveau"
    // clears it.
    ASSERT_EQ(f->Modele().editeur.ImageXY().Pixel(100, 100), Noir);
    f->miNouveau->trigger();
    VerifierEtats(*f, {false, false, false, false, false, false, false, true}, "Nouveau");
    EXPECT_EQ(f->Modele().scene().NbObjets(), 0);
    EXPECT_FALSE(f->Modele().scene().ASelection());
    EXPECT_FALSE(f->Modele().FichierNomme);
    EXPECT_FALSE(f->Modele().etat.Couleurs.HoloNoirBlanc);
    EXPECT_EQ(f->Modele().editeur.ImageXY().Pixel(100, 100), Blanc);
    EXPECT_EQ(f->sbSupprimer->text(), "   Supprimer (0 pts)");
    EXPECT_EQ(f->edSelX->text(), "");
    // The validated setting 55 survives "Nouveau".
    EXPECT_EQ(f->edEchXY->text(), "55");
    EXPECT_TRUE(fenetres.FHolo->isVisible());
    EXPECT_TRUE(f->AucunControleActif());
}

// A resolution of 0 makes Calculer report exactly one error. Showing and saving the hologram stay
// disabled and its window stays hidden, while the other groups become enabled.
TEST_F(Demarrage, CalculerEnErreurNeChangeQueLePanneau) {
    AjouterPointSelectionne(*f, {100, 100, 100});
    f->edResImp->setText("0");
    Cliquer(f->btnCalculer);
    ASSERT_EQ(messagerie.erreurs.size(), 1);
    VerifierEtats(*f, {true, true, true, true, false, false, true, true}, "Calculer failed");
    EXPECT_FALSE(fenetres.FHolo->isVisible());
}

// Shows that both the button and the menu item bring back a hidden hologram window.
TEST_F(Demarrage, MontrerRameneLaFenetreHologramme) {
    AjouterPointSelectionne(*f, {100, 100, 100});
    Cliquer(f->btnCalculer);
    ASSERT_TRUE(fenetres.FHolo->isVisible());
    fenetres.FHolo->hide();
    // Gives the activation back to the main window after hiding the hologram window, before
    // clicking.
    Activer();
    Cliquer(f->btnMontrer);
    EXPECT_TRUE(fenetres.FHolo->isVisible());
    fenetres.FHolo->hide();
    f->miMontrer->trigger();
    EXPECT_TRUE(fenetres.FHolo->isVisible());
}

TEST_F(Demarrage, QuitterTermineLaBoucleDeMessages) {
    bool horsDelai = false;
    // The trigger runs once exec starts its loop.
    QTimer::singleShot(0, f, [this] { f->miQuitter->trigger(); });
    // A five-second guard exits with code 1, so a quit that does not end the loop fails instead of
    // blocking. exec must return 0.
    QTimer::singleShot(5000, f, [&] {
        horsDelai = true;
        QCoreApplication::exit(1);
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(horsDelai);
}

// Uses a French default locale, so decimal fields show a comma both in their defaults and in the
// settings read back.
TEST(DemarrageLocale, DecimalesAvecLeSeparateurDeLUtilisateur) {
    // The previous default locale is kept and restored at the end, so later tests do not inherit
    // the French one.
    const QLocale avant;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    {
        MessagerieEnregistree messagerie;
        DialoguesAnnules dialogues;
        Fenetres fenetres = CreerFenetres(messagerie, dialogues, FabriqueLimitee(300));
        EXPECT_EQ(fenetres.F->Separateur(), ',');
        EXPECT_EQ(fenetres.F->edEchTZ->text(), "0,5");
        EXPECT_EQ(fenetres.F->edLambda->text(), "632,8");
        EXPECT_EQ(fenetres.F->LireSaisieReglages().Separateur, ',');
    }
    QLocale::setDefault(avant);
}

} // namespace
} // namespace zonaplot::ui::test
