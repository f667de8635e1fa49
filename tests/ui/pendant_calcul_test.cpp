// While a computation runs its rows let events through: the commands that
// would replace the scene, use the image being written or open a dialog are
// locked until it ends, whichever command started it, and a modal window
// that holds the rows back is said in the status bar.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "outils_fenetres.h"
#include "ui/principal/barre_etat.h"

namespace zonaplot::ui::test {
namespace {

const std::vector<THoloObj> Points = {{100, 100, 100}, {60, 130, 20}, {150, 70, 180}};

// Every dialog answers as a user going on would (a file to open, a name to
// save under, printing to a PDF file) and counts the requests.
class DialoguesComptes : public DialoguesScriptes {
public:
    std::optional<QString> NomOuvrir(QWidget* parent, const DemandeFichier& demande) override {
        ++appels;
        nomsOuvrir.push_back(aOuvrir);
        return DialoguesScriptes::NomOuvrir(parent, demande);
    }
    std::optional<QString> NomEnregistrer(QWidget*, const DemandeFichier&) override {
        ++appels;
        return std::nullopt;
    }
    std::optional<ChoixEnregistrement> NomEtTypeEnregistrer(QWidget*, const DemandeFichier&) override {
        ++appels;
        return std::nullopt;
    }
    bool ConfigurerImprimante(QWidget*, QPrinter& imprimante) override {
        ++appels;
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        imprimante.setOutputFileName(pdf);
        return true;
    }
    ReponseEnregistrer DemanderEnregistrer(QWidget*, const QString&) override {
        ++appels;
        return ReponseEnregistrer::Non;
    }
    int appels = 0;
    QString aOuvrir;
    QString pdf;
};

// One command of the menus, as the user reaches it.
struct Commande {
    const char* nom;
    std::function<QAction*(TF&)> action;
};

const std::vector<Commande>& CommandesVerrouillees() {
    static const std::vector<Commande> commandes = {
        {"Nouveau", [](TF& f) { return f.miNouveau; }},
        {"Ouvrir", [](TF& f) { return f.miOuvrir; }},
        {"Importer", [](TF& f) { return f.miImporterModele; }},
        {"Recent", [](TF& f) { return f.findChild<QAction*>(QStringLiteral("miRecent1")); }},
        {"Enregistrer", [](TF& f) { return f.miEnregistrer; }},
        {"EnregistrerSous", [](TF& f) { return f.miEnregistrerSous; }},
        {"EnregistrerHolo", [](TF& f) { return f.miEnregHolo; }},
        {"ExporterPoints", [](TF& f) { return f.miExporterPoints; }},
        {"Annuler", [](TF& f) { return f.miAnnuler; }},
        {"Retablir", [](TF& f) { return f.miRetablir; }},
        {"Montrer", [](TF& f) { return f.miMontrer; }},
        {"Imprimer", [](TF& f) { return f.miImprimer; }},
        {"Calculer", [](TF& f) { return f.miCalculer; }},
        {"Reconstruction", [](TF& f) { return f.miReconstruction; }},
        {"Apropos", [](TF& f) { return f.miApropos; }},
    };
    return commandes;
}

// The computation is started by "Calculer" or by "Imprimer" (which computes
// in black and white first).
class PendantLeCalcul : public FenetresTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        dialoguesComptes.pdf = dossier.filePath(QStringLiteral("page.pdf"));
        CreerAvec(dialoguesComptes);
        // A document on disk, which "Ouvrir" and the recent list would read.
        RemplacerPoints(*f, {{10, 10, 10}});
        autre = dossier.filePath(QStringLiteral("autre.hol"));
        f->EcrireFichier(autre);
        dialoguesComptes.aOuvrir = autre;
        ASSERT_NE(f->findChild<QAction*>(QStringLiteral("miRecent1")), nullptr);

        // The scene of this test: two steps that can be taken back, one
        // taken back (so "Rétablir" has one), unsaved.
        f->RemplacerPointsScene({{1, 2, 3}}, QStringLiteral("un"));
        f->RemplacerPointsScene(Points, QStringLiteral("deux"));
        f->RemplacerPointsScene({{4, 5, 6}}, QStringLiteral("trois"));
        f->miAnnuler->trigger();
        ASSERT_EQ(f->Modele().scene().Objets(), Points);
        // A first hologram, then a longer computation with other settings.
        Cliquer(f->btnCalculer);
        ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();
        Saisir(f->edCoteHolo, QString::number(CoteMaxTest));
        Valider(f->edCoteHolo);
        Cliquer(f->cbEpsilon);
        ASSERT_TRUE(f->Modele().Modifie);
    }
    // Starts the computation; `pendant` runs once inside it, at a row.
    void Calculer(std::function<void()> pendant) {
        QTimer::singleShot(0, f, [this, pendant = std::move(pendant)] {
            ASSERT_TRUE(f->CalculEnCours());
            pendant();
        });
        if (GetParam()) {
            Cliquer(f->btnImprimer);
        } else {
            Cliquer(f->btnCalculer);
        }
        ASSERT_FALSE(f->CalculEnCours());
    }
    // Picks the command in its menu with the mouse, as a user would: the
    // menu opens, the click lands on the item, the menu goes.
    void ChoisirDansLeMenu(QAction* action) {
        QMenu* menu = nullptr;
        for (QAction* titre : f->menuBar()->actions())
            if (titre->menu() != nullptr && titre->menu()->actions().contains(action)) menu = titre->menu();
        ASSERT_NE(menu, nullptr) << action->objectName().toStdString();
        // A command that opened a modal window would hold the test: it is
        // closed after a while, the test failing on the dialog's count.
        QTimer::singleShot(2000, f, [] {
            if (QWidget* modale = QApplication::activeModalWidget()) modale->close();
        });
        menu->popup(f->mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        const QRect place = menu->actionGeometry(action);
        ASSERT_FALSE(place.isEmpty());
        QTest::mouseClick(menu, Qt::LeftButton, {}, place.center());
        menu->close();
    }

    QTemporaryDir dossier;
    DialoguesComptes dialoguesComptes;
    QString autre;
};

TEST_P(PendantLeCalcul, LesCommandesSontVerrouilleesJusquALaFin) {
    std::vector<bool> avant;
    for (const Commande& c : CommandesVerrouillees()) avant.push_back(c.action(*f)->isEnabled());
    const std::vector<THoloObj> scene = f->Modele().scene().Objets();
    const int appelsAvant = dialoguesComptes.appels + (GetParam() ? 1 : 0);  // the printer set-up

    std::vector<std::string> actives;
    int appelsPendant = -1;
    QString etapePendant;
    bool holoMontre = false;
    Calculer([&] {
        for (const Commande& c : CommandesVerrouillees()) {
            QAction* action = c.action(*f);
            if (action->isEnabled()) actives.push_back(c.nom);
            ChoisirDansLeMenu(action);
        }
        // The keys and the flat buttons.
        f->setFocus();
        QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(f, Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(f, Qt::Key_S, Qt::ControlModifier);
        for (QPushButton* bouton : {f->btnCalculer, f->btnImprimer, f->btnMontrer}) {
            if (bouton->isEnabled()) actives.push_back(bouton->objectName().toStdString());
            Cliquer(bouton);
        }
        appelsPendant = dialoguesComptes.appels;
        etapePendant = f->StatusBar->Texte(TF::PanneauEtape);
        holoMontre = fenetres.FHolo->isVisible();
        // An edit of the scene stays possible: it may enable commands,
        // which the lock keeps disabled until the end.
        AjouterPointSelectionne(*f, {7, 8, 9});
        for (const Commande& c : CommandesVerrouillees())
            if (c.action(*f)->isEnabled()) actives.push_back(std::string(c.nom) + " after an edit");
    });

    EXPECT_TRUE(actives.empty()) << ::testing::PrintToString(actives);
    EXPECT_EQ(appelsPendant, appelsAvant) << "no dialog was asked for";
    EXPECT_EQ(etapePendant, QStringLiteral("Calcul"));
    EXPECT_FALSE(holoMontre);
    EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();
    // The scene is the one computed, with the point added meanwhile.
    std::vector<THoloObj> attendue = scene;
    attendue.push_back({7, 8, 9});
    EXPECT_EQ(f->Modele().scene().Objets(), attendue);

    // Once the computation is over every command is as it was, the hologram
    // commands enabled by the completed computation.
    EXPECT_TRUE(f->Modele().etat.TailleHolo == CoteMaxTest);
    size_t i = 0;
    for (const Commande& c : CommandesVerrouillees())
        EXPECT_EQ(c.action(*f)->isEnabled(), avant[i++]) << c.nom;
    for (QPushButton* bouton : {f->btnCalculer, f->btnImprimer, f->btnMontrer})
        EXPECT_TRUE(bouton->isEnabled()) << bouton->objectName().toStdString();
    EXPECT_TRUE(f->StatusBar->Texte(TF::PanneauEtape).startsWith(QString::fromUtf8("Terminé")));
}

// As a user met it: "Ouvrir" chosen during the computation opened
// another document, whose name the hologram then carried.
TEST_P(PendantLeCalcul, OuvrirPendantLeCalculNOuvrePasUnAutreDocument) {
    const std::vector<THoloObj> scene = f->Modele().scene().Objets();
    Calculer([&] { ChoisirDansLeMenu(f->miOuvrir); });
    EXPECT_TRUE(dialoguesComptes.ouvertures.empty());
    EXPECT_EQ(f->Modele().scene().Objets(), scene);
    EXPECT_NE(f->NomDocument(), autre);
    EXPECT_TRUE(f->miEnregHolo->isEnabled());
    // Chosen now, it opens.
    ChoisirDansLeMenu(f->miOuvrir);
    EXPECT_EQ(f->NomDocument(), autre);
    EXPECT_EQ(f->Modele().scene().Objets(), (std::vector<THoloObj>{{10, 10, 10}}));
}

// A computation that fails unlocks the commands as well.
TEST_P(PendantLeCalcul, UnEchecDeverrouilleLesCommandes) {
    // The pixel pitch divides by the resolution.
    Saisir(f->edResImp, "0");
    Valider(f->edResImp);
    if (GetParam()) {
        Cliquer(f->btnImprimer);
    } else {
        Cliquer(f->btnCalculer);
    }
    ASSERT_EQ(messagerie.erreurs.size(), 1);
    EXPECT_EQ(f->StatusBar->Texte(TF::PanneauEtape), QString::fromUtf8("Échec"));
    EXPECT_FALSE(f->CalculEnCours());
    for (const Commande& c : CommandesVerrouillees()) {
        EXPECT_TRUE(c.action(*f)->isEnabled()) << c.nom;
    }
    EXPECT_TRUE(f->plReglages->isEnabled());
    EXPECT_TRUE(f->btnCalculer->isEnabled());
}

// A modal window opened from a row (here a message box, as an error box
// would be) holds the rows back: the status bar says so while it is open and
// the computation goes on once it is closed.
TEST_P(PendantLeCalcul, UneFenetreModaleMetLeCalculEnPause) {
    QString etapeOuverte;
    QString etapeApres;
    bool apresVu = false;
    Calculer([&] {
        QMessageBox boite(QMessageBox::Information, QStringLiteral("Zonaplot"), QStringLiteral("Une question"),
                          QMessageBox::Ok, f);
        QTimer::singleShot(400, &boite, [&] {
            etapeOuverte = f->StatusBar->Texte(TF::PanneauEtape);
            boite.accept();
        });
        boite.exec();
        // The next row says the computation goes on.
        QObject::connect(f->ProgressBar, &QProgressBar::valueChanged, f, [&] {
            if (apresVu || !f->CalculEnCours()) return;
            apresVu = true;
            etapeApres = f->StatusBar->Texte(TF::PanneauEtape);
        });
    });
    EXPECT_EQ(etapeOuverte, QStringLiteral("En pause"));
    ASSERT_TRUE(apresVu);
    EXPECT_EQ(etapeApres, QStringLiteral("Calcul"));
    EXPECT_TRUE(f->StatusBar->Texte(TF::PanneauEtape).startsWith(QString::fromUtf8("Terminé")));
    EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Commandes, PendantLeCalcul, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Imprimer" : "Calculer");
                         });

} // namespace
} // namespace zonaplot::ui::test
