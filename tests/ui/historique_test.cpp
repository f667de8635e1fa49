// Undo and redo in the window, and the recent documents of "&Fichier": each
// kind of edit made with the mouse, the keys, the selection panel or a file,
// taken back with Ctrl+Z and done again with Ctrl+Y, must give back what the
// window showed (scene, selection, both views on screen, the controls).
#include "outils_fenetres.h"
#include "ui/principal/documents_recents.h"
#include "ui/principal/vue_ortho.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QUndoStack>
#include <deque>
#include <functional>
#include <random>

namespace zonaplot::ui::test {
namespace {

// What the window shows of the scene.
struct Vu {
    // The editor's own state (the points and the selection), compared with its own operator==,
    // then the two views grabbed from the screen, so a redraw that differs by one pixel makes two
    // Vu unequal.
    EtatEdition etat;
    QImage xy, zy;
    // Each entry is written as "name=value", so when two Vu differ the printed lists name the
    // control that changed.
    QStringList controles;
};

// Lets EXPECT_EQ compare two Vu; all four parts must match, images included.
bool operator==(const Vu& a, const Vu& b) {
    return a.etat == b.etat && a.xy == b.xy && a.zy == b.zy && a.controles == b.controles;
}

// gtest calls this to print a Vu when a comparison fails. It prints the point count, the selection
// and the controls but not the images, so two Vu that differ only on screen print alike.
void PrintTo(const Vu& v, std::ostream* os) {
    *os << v.etat.Objets.size() << " points, selection " << v.etat.Selection << ", "
        << v.controles.join(' ').toStdString();
}

class Historique : public FenetresTest {
public:
    void SetUp() override {
        // The tests save and open their files in this folder, so it must exist before the window
        // starts.
        ASSERT_TRUE(dossier.isValid());
        // No recent document from another test.
        QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                  QCoreApplication::applicationName())
            .remove(QStringLiteral("DocumentsRecents"));
        // The window is built only after the recent list is removed from the stored settings, so
        // it starts with none.
        Demarrer();
    }
    // The program starting (again): its windows, the settings as stored.
    void Demarrer() {
        // The scripted dialogs are a member, so what is queued in them, and the answer they give,
        // stays across a TearDown and Demarrer pair.
        CreerAvec(scripte);
        // Ecran grabs pixels from the screen, so the window must be shown before any Voir.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    }

    // Looked up by object name on each call, because Demarrer replaces the window and a kept
    // pointer would outlive it.
    QUndoStack* Pile() const { return f->findChild<QUndoStack*>(QStringLiteral("PileAnnulation")); }
    QString Nom(const QString& nom) const { return dossier.filePath(nom); }

    // Pending events are run first so that repaints reach the screen; then a square of
    // VueRaster::Cote on each side is grabbed at the view's offset inside the window.
    QImage Ecran(TVueOrtho* vue) {
        QCoreApplication::processEvents();
        const QPoint coin = vue->mapTo(f, QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(f->winId(), coin.x(), coin.y(), VueRaster::Cote, VueRaster::Cote)
            .toImage();
    }
    // Snapshot of everything the history must restore: the editor's state, both views as drawn,
    // the selection fields and whether the main controls are enabled.
    Vu Voir() {
        Vu v{f->Modele().editeur.Etat(), Ecran(f->ImageXY), Ecran(f->ImageZY), {}};
        v.controles << "edSelX=" + f->edSelX->text() << "edSelY=" + f->edSelY->text()
                    << "edSelZ=" + f->edSelZ->text() << "edSelZf=" + f->edSelZf->text()
                    << "sbSupprimer=" + f->sbSupprimer->text()
                    << QString("gbSelection=%1").arg(f->gbSelection->isEnabled())
                    << QString("sbSupprimerActif=%1").arg(f->sbSupprimer->isEnabled())
                    << QString("btnCalculer=%1").arg(f->btnCalculer->isEnabled())
                    << QString("btnImprimer=%1").arg(f->btnImprimer->isEnabled())
                    << QString("miEnregistrerSous=%1").arg(f->miEnregistrerSous->isEnabled());
        return v;
    }

    // If the cursor already sits on p, it is first moved one pixel off, so the view gets a real
    // move to p before the press.
    void Appuyer(TVueOrtho* vue, Qt::MouseButton bouton, QPoint p) {
        if (QCursor::pos() == vue->mapToGlobal(p)) QTest::mouseMove(vue, p + QPoint(1, 1));
        QTest::mouseMove(vue, p);
        QTest::mousePress(vue, bouton, {}, p);
    }
    // A plain move; the view takes it as a drag only because an earlier press left the button
    // down.
    void Glisser(TVueOrtho* vue, QPoint p) { QTest::mouseMove(vue, p); }
    void Relacher(TVueOrtho* vue, Qt::MouseButton bouton, QPoint p) {
        QTest::mouseRelease(vue, bouton, {}, p);
    }
    // Keys go to the window itself; DansUnChampLesTouchesEditentLeChamp sends them to a field
    // instead to show the difference.
    void Touche(Qt::Key touche, Qt::KeyboardModifiers mod = {}) { QTest::keyClick(f, touche, mod); }
    // Undo and redo are driven by their shortcuts, not by the actions, so the key bindings are
    // tested as well.
    void Annuler() { Touche(Qt::Key_Z, Qt::ControlModifier); }
    void Retablir() { Touche(Qt::Key_Y, Qt::ControlModifier); }

    // Three points, the middle one selected, a fresh history.
    void Trois() {
        // The two keypad + presses leave the middle point selected, and NouvelHistorique drops the
        // steps they made, so each case starts with an empty stack (Executer asserts exactly one
        // step).
        RemplacerPoints(*f, {{40, 50, 60}, {120, 130, 140}, {40, 50, 180}});
        Touche(Qt::Key_Plus, Qt::KeypadModifier);
        Touche(Qt::Key_Plus, Qt::KeypadModifier);
        f->NouvelHistorique();
    }
    // Three bytes per point, X, Y then Z, with no header; each coordinate is cut to one byte by
    // the cast, so the tests use small values such as {1, 2, 3}.
    void EcrireListe(const QString& nom, const std::vector<THoloObj>& points) {
        QFile fichier(nom);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        for (const THoloObj& p : points) {
            const char o[3] = {static_cast<char>(p.X), static_cast<char>(p.Y),
                               static_cast<char>(p.Z)};
            fichier.write(o, 3);
        }
    }
    void Ouvrir(const QString& nom) {
        // The name must be queued before the trigger, because the open dialog is asked for it
        // during the trigger.
        scripte.nomsOuvrir.push_back(nom);
        f->miOuvrir->trigger();
    }
    void EnregistrerSous(const QString& nom) {
        // Queued before the trigger, as for Ouvrir.
        scripte.nomsEnregistrer.push_back(nom);
        f->miEnregistrerSous->trigger();
    }
    QStringList ArticlesFichier() const {
        QStringList noms;
        // Separators count too: they are actions with names such as miN1, and the expected lists
        // include them.
        for (QAction* a : f->miFichier->actions())
            noms << a->objectName();
        return noms;
    }

    // The files written during a test live here until the fixture is destroyed.
    QTemporaryDir dossier;
    DialoguesScriptes scripte;
};

// ---- Undo and redo ---------------------------------------------------------

TEST_F(Historique, MenuEditionEntreFichierEtActions) {
    QStringList menus;
    for (QAction* a : f->menuBar()->actions())
        menus << a->text();
    // The menu titles, in the order the menu bar shows them.
    EXPECT_EQ(menus, QStringList({"&Fichier", "&Edition", "Ac&tions", "Affic&hage", "&Aide"}));
    // The Edition menu holds exactly these two actions, undo first.
    EXPECT_EQ(Controle<QMenu>("miEdition")->actions(),
              QList<QAction*>({Controle<QAction>("miAnnuler"), Controle<QAction>("miRetablir")}));
    EXPECT_EQ(f->miAnnuler->text(), "&Annuler");
    EXPECT_EQ(f->miRetablir->text(), "&Rétablir");
    // Both start disabled: a new window has an empty history.
    EXPECT_FALSE(f->miAnnuler->isEnabled());
    EXPECT_FALSE(f->miRetablir->isEnabled());
    EXPECT_EQ(f->miAnnuler->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Redo has two shortcuts, Ctrl+Y first; shortcut() would return only the first, so the whole
    // list is compared.
    EXPECT_EQ(f->miRetablir->shortcuts(),
              QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_Y),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
    // The menu items work from the mouse too.
    Appuyer(f->ImageXY, Qt::RightButton, {70, 80});
    // A right click adds one point as one step, so the actions take the count from 1 to 0 and back
    // to 1.
    Relacher(f->ImageXY, Qt::RightButton, {70, 80});
    f->miAnnuler->trigger();
    EXPECT_EQ(f->Modele().scene().NbObjets(), 0);
    f->miRetablir->trigger();
    EXPECT_EQ(f->Modele().scene().NbObjets(), 1);
}

// One kind of edit: edition makes it, texte is the step's name shown after "&Annuler " and
// "&Rétablir ", and depart, when set, runs after Trois and before the first snapshot.
struct CasFenetre {
    const char* nom;
    bool trois; // starts from three points, the middle one selected
    std::function<void(Historique&)> edition;
    const char* texte;
    // The edit leaves the scene as a file holds it (a point list opened).
    bool commeLeFichier = false;
    // Empty by default, so cases that need no preparation can leave it out of their braces.
    std::function<void(Historique&)> depart = {};
};

class EditionsFenetre : public Historique {
public:
    void Executer(const CasFenetre& c);
};

// Snapshot, edit, snapshot; then undo must give back the first snapshot and both redo shortcuts
// the second, with the menu labels and the modified flag following.
void EditionsFenetre::Executer(const CasFenetre& c) {
    if (c.trois) Trois();
    if (c.depart) c.depart(*this);
    const Vu avant = Voir();
    c.edition(*this);
    const Vu apres = Voir();
    // Without a change in the points, undo would match the first snapshot trivially.
    ASSERT_NE(apres.etat.Objets, avant.etat.Objets);
    // Drags and repeated keys must merge into a single step; any step made by depart was dropped
    // by NouvelHistorique.
    ASSERT_EQ(Pile()->count(), 1) << "one step";
    EXPECT_EQ(f->miAnnuler->text(), QStringLiteral("&Annuler %1").arg(QString::fromUtf8(c.texte)));
    // An ordinary edit marks the document modified; a point list opened leaves the scene as the
    // file holds it.
    EXPECT_EQ(f->Modele().Modifie, !c.commeLeFichier);

    Annuler();
    // Pixels included: both views must be drawn as they were.
    EXPECT_EQ(Voir(), avant) << "undone";
    EXPECT_FALSE(f->miAnnuler->isEnabled());
    EXPECT_EQ(f->miRetablir->text(),
              QStringLiteral("&Rétablir %1").arg(QString::fromUtf8(c.texte)));
    EXPECT_EQ(f->Modele().Modifie, c.commeLeFichier);
    Retablir();
    EXPECT_EQ(Voir(), apres) << "redone with Ctrl+Y";
    // Undone once more so that the second redo shortcut has a step to redo.
    Annuler();
    Touche(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Voir(), apres) << "redone with Ctrl+Shift+Z";
    // With nothing left to redo, the label has no step name.
    EXPECT_EQ(f->miRetablir->text(), "&Rétablir");
}

TEST_F(EditionsFenetre, ChaqueGenreDEditionDefaitEtRefait) {
    const CasFenetre cas[] = {
        {"AppuiDroitEtSonGlissement", false,
         [](Historique& t) {
             t.Appuyer(t.f->ImageXY, Qt::RightButton, {30, 30});
             t.Glisser(t.f->ImageXY, {60, 40});
             t.Glisser(t.f->ImageXY, {65, 45});
             t.Relacher(t.f->ImageXY, Qt::RightButton, {65, 45});
         },
         "l'ajout du point"},
        {"AppuiDroitSurUnPointExistant", true,
         [](Historique& t) {
             // In the ZY view x is Z and y is Y, so {60, 50} falls on the point {40, 50, 60}; the
             // right press still adds a point.
             t.Appuyer(t.f->ImageZY, Qt::RightButton, {60, 50});
             t.Relacher(t.f->ImageZY, Qt::RightButton, {60, 50});
         },
         "l'ajout du point"},
        {"GlissementDUnPoint", true,
         [](Historique& t) {
             // In the XY view {40, 50} is the point {40, 50, 60}; it is dragged to {118, 131}.
             t.Appuyer(t.f->ImageXY, Qt::LeftButton, {40, 50});
             t.Glisser(t.f->ImageXY, {100, 120});
             t.Glisser(t.f->ImageXY, {118, 131});
             t.Relacher(t.f->ImageXY, Qt::LeftButton, {118, 131});
         },
         "le déplacement du point"},
        {"TroisFoisFlecheGauche", true,
         [](Historique& t) {
             // Three presses of the same key merge into one move step.
             for (int i = 0; i < 3; ++i)
                 t.Touche(Qt::Key_Left);
         },
         "le déplacement du point"},
        {"PageBasDeux", true,
         [](Historique& t) {
             t.Touche(Qt::Key_PageDown);
             t.Touche(Qt::Key_PageDown);
         },
         "le déplacement du point"},
        {"ValeurSaisie", true,
         [](Historique& t) {
             // Typed into the Z field, then applied with Valider; -150 must differ from the
             // point's Z of 180 so that the points change.
             t.Saisir(t.f->edSelZ, "-150");
             t.Valider(t.f->edSelZ);
         },
         "la saisie de la coordonnée"},
        {"ToucheSuppr", true, [](Historique& t) { t.Touche(Qt::Key_Delete); },
         "la suppression du point"},
        {"BoutonSupprimerLeDernierPoint", false, [](Historique& t) { t.Cliquer(t.f->sbSupprimer); },
         "la suppression du point", false,
         [](Historique& t) {
             // One point added, then its step dropped, so the button deletes the only point in one
             // step.
             t.Appuyer(t.f->ImageXY, Qt::RightButton, {10, 20});
             t.Relacher(t.f->ImageXY, Qt::RightButton, {10, 20});
             t.f->NouvelHistorique();
         }},
        {"OuvrirUneListeDePoints", true,
         [](Historique& t) {
             // Two points written in the point list format, then opened; this is the case where
             // Modifie is reversed.
             t.EcrireListe(t.Nom("liste.loh"), {{1, 2, 3}, {4, 5, 6}});
             t.Ouvrir(t.Nom("liste.loh"));
         },
         "l'ouverture de la liste de points", true},
    };
    // Each case runs in a fresh window; the last Demarrer's window is closed by the fixture.
    for (const CasFenetre& c : cas) {
        SCOPED_TRACE(c.nom);
        Executer(c);
        TearDown();
        Demarrer();
    }
}

TEST_F(Historique, DansUnChampLesTouchesEditentLeChamp) {
    // One point added, so the window's history holds one step before the field is used.
    Appuyer(f->ImageXY, Qt::RightButton, {70, 80});
    Relacher(f->ImageXY, Qt::RightButton, {70, 80});
    ASSERT_EQ(Pile()->count(), 1);
    Saisir(f->edSelX, "12");
    // Sent to the field, not the window, so the field takes Ctrl+Z for its own text.
    QTest::keyClick(f->edSelX, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(f->edSelX->text(), "12") << "the field's own undo";
    EXPECT_EQ(f->Modele().scene().NbObjets(), 1);
    // The window's stack did not move: still one step, index 1.
    EXPECT_EQ(Pile()->index(), 1);
    QTest::keyClick(f->edSelX, Qt::Key_Y, Qt::ControlModifier);
    // Ctrl+Y and Ctrl+Shift+Z given to the field do not reach the window's stack either.
    QTest::keyClick(f->edSelX, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f->Modele().scene().NbObjets(), 1);
    EXPECT_EQ(Pile()->index(), 1);
    // Once the field is left (what it holds applied to the point), the keys
    // are the window's again.
    f->LibererFocus();
    // The number of steps depends on whether the field's text changed the point, so undo runs
    // until none is left; it ends with the point's addition undone.
    while (Pile()->canUndo())
        Annuler();
    EXPECT_EQ(f->Modele().scene().NbObjets(), 0);
}

TEST_F(Historique, UnAppuiPendantUnGlissementTermineLEtapeDuGlissement) {
    // A release lost (an error box took it): the next press starts a new step.
    Appuyer(f->ImageXY, Qt::RightButton, {30, 30});
    Relacher(f->ImageXY, Qt::RightButton, {30, 30});
    // Left press on that point and a drag: a move step is open.
    Appuyer(f->ImageXY, Qt::LeftButton, {30, 30});
    Glisser(f->ImageXY, {50, 50});
    // Ctrl+Z during the drag: the drag ends as a step, which is undone.
    Annuler();
    Relacher(f->ImageXY, Qt::LeftButton, {50, 50});
    // Two steps, the add and the move, with the move undone.
    EXPECT_EQ(f->Modele().scene().Objets(), (std::vector<THoloObj>{{30, 30, 100}}));
    EXPECT_EQ(Pile()->index(), 1);
    EXPECT_EQ(Pile()->count(), 2);
    // After the release, moving with no button held must not drag the point again.
    Glisser(f->ImageXY, {90, 90});
    EXPECT_EQ(f->Modele().scene().Objets(), (std::vector<THoloObj>{{30, 30, 100}}))
        << "no drag after undo";
}

TEST_F(Historique, UneToucheAuMilieuDUnGlissementEnFaitPartie) {
    Appuyer(f->ImageXY, Qt::RightButton, {30, 30});
    Relacher(f->ImageXY, Qt::RightButton, {30, 30});
    // A second point at {120, 120}, the one selected when the drag begins.
    Appuyer(f->ImageXY, Qt::RightButton, {120, 120});
    Relacher(f->ImageXY, Qt::RightButton, {120, 120});
    // Saved here, so the stack is clean with both points as they are.
    EnregistrerSous(Nom("avant.hol"));
    const std::vector<THoloObj> avant = f->Modele().scene().Objets();
    const int marches = Pile()->count();

    // Grab the selected point, pick the other one with keypad + before
    // moving, then drag and release: all of it is one step.
    Appuyer(f->ImageXY, Qt::LeftButton, {120, 120});
    Touche(Qt::Key_Plus, Qt::KeypadModifier);
    Glisser(f->ImageXY, {60, 90});
    Relacher(f->ImageXY, Qt::LeftButton, {60, 90});
    ASSERT_NE(f->Modele().scene().Objets(), avant);
    // Press, key, drag and release add one step, not two.
    EXPECT_EQ(Pile()->count(), marches + 1);
    Touche(Qt::Key_Escape);
    // The save was made before the moves, so the document is modified.
    EXPECT_TRUE(f->Modele().Modifie) << "the moves are not saved anywhere";

    Annuler();
    EXPECT_EQ(f->Modele().scene().Objets(), avant);
    // One undo returns to the saved index, so the document is clean again.
    EXPECT_FALSE(f->Modele().Modifie);
}

TEST_F(Historique, EtatPropreApresEnregistrementEtQuestion) {
    Appuyer(f->ImageXY, Qt::RightButton, {70, 80});
    Relacher(f->ImageXY, Qt::RightButton, {70, 80});
    EXPECT_TRUE(f->Modele().Modifie);
    EnregistrerSous(Nom("a.hol"));
    // Saving marks the stack clean at the current step.
    EXPECT_TRUE(Pile()->isClean());
    EXPECT_FALSE(f->Modele().Modifie);
    // Undone past the save: the scene no longer matches the file.
    Annuler();
    EXPECT_TRUE(f->Modele().Modifie) << "the saved point is gone";
    Retablir();
    EXPECT_FALSE(f->Modele().Modifie) << "back to the saved scene";

    // A setting is not in the history but still counts.
    Saisir(f->edEchXY, "70");
    f->LibererFocus();
    EXPECT_TRUE(f->Modele().Modifie);
    Annuler();
    Retablir();
    EXPECT_TRUE(f->Modele().Modifie);

    // "&Nouveau" asks, then starts a new history.
    dialogues.questions.clear();
    // No lets the new document go without saving the scene.
    scripte.reponse = ReponseEnregistrer::Non;
    f->miNouveau->trigger();
    EXPECT_EQ(scripte.questions.size(), 1);
    // Nouveau empties the history, so undo has nothing to offer.
    EXPECT_EQ(Pile()->count(), 0);
    EXPECT_FALSE(f->miAnnuler->isEnabled());
    EXPECT_FALSE(f->Modele().Modifie);

    // Undone back past a save, then a new edit: never clean again.
    Appuyer(f->ImageXY, Qt::RightButton, {10, 10});
    Relacher(f->ImageXY, Qt::RightButton, {10, 10});
    EnregistrerSous(Nom("b.hol"));
    Annuler();
    Appuyer(f->ImageXY, Qt::RightButton, {20, 20});
    Relacher(f->ImageXY, Qt::RightButton, {20, 20});
    Touche(Qt::Key_Delete);
    EXPECT_EQ(f->Modele().scene().NbObjets(), 0);
    EXPECT_TRUE(f->Modele().Modifie);
}

TEST_F(Historique, OuvrirUnDocumentRecommenceLHistorique) {
    Appuyer(f->ImageXY, Qt::RightButton, {70, 80});
    Relacher(f->ImageXY, Qt::RightButton, {70, 80});
    EnregistrerSous(Nom("doc.hol"));
    // Moving the point makes the scene modified, so opening asks; No lets the open go on without
    // saving.
    Touche(Qt::Key_Up);
    scripte.reponse = ReponseEnregistrer::Non;
    Ouvrir(Nom("doc.hol"));
    // The opened document starts a new, empty history with a bare undo label.
    EXPECT_EQ(Pile()->count(), 0);
    EXPECT_FALSE(f->Modele().Modifie);
    EXPECT_EQ(f->miAnnuler->text(), "&Annuler");

    // A point list is an edit: undone, the scene before it, not saved.
    const Vu avant = Voir();
    EcrireListe(Nom("l.loh"), {{9, 9, 9}});
    // The point list replaces the scene as one step and leaves it as the file holds it, so the
    // document is not modified.
    Ouvrir(Nom("l.loh"));
    EXPECT_FALSE(f->Modele().Modifie);
    // Undone, the scene of doc.hol comes back, which no longer matches the point list just opened,
    // so it counts as modified.
    Annuler();
    EXPECT_EQ(Voir(), avant);
    EXPECT_TRUE(f->Modele().Modifie);
}

// Twenty edits drawn with a fixed seed, made with the mouse, the keys and
// the selection panel: all undone give the window as it was before the
// first, all redone as it was after the last.
TEST_F(Historique, VingtEditionsAuHasardDansLaFenetre) {
    // A fixed seed gives the same draws on each run with a given standard library; the
    // distribution's output is not fixed by the C++ standard, so another library may draw other
    // edits.
    std::mt19937 hasard(18);
    // Inclusive at both ends: tirer(0, 5) gives one of six kinds.
    const auto tirer = [&](int a, int b) {
        return std::uniform_int_distribution<int>(a, b)(hasard);
    };
    Trois();
    const Qt::Key touches[] = {Qt::Key_Left, Qt::Key_Right,  Qt::Key_Up,
                               Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};
    // Stays empty until a draw makes a step; then it holds the window as it was just before that
    // draw.
    std::optional<Vu> debut;
    Vu fin;
    // Counts steps, not draws: a draw that makes no step, such as a selection change, is not
    // counted.
    while (Pile()->count() < 20) {
        TVueOrtho* vue = tirer(0, 1) == 0 ? f->ImageXY : f->ImageZY;
        const QPoint p(tirer(0, 200), tirer(0, 200));
        const Vu avant = Voir();
        const int etapes = Pile()->count();
        // One draw picks the kind: right-click add, drag of a point, keys, typed value, delete,
        // selection keys.
        switch (tirer(0, 5)) {
        case 0:
            Appuyer(vue, Qt::RightButton, p);
            Glisser(vue, QPoint(tirer(0, 200), tirer(0, 200)));
            // The release is at p, where the press was, whatever point the drag passed through.
            Relacher(vue, Qt::RightButton, p);
            break;
        case 1: {
            const Scene& s = f->Modele().scene();
            // With no point there is nothing to drag; the loop draws again.
            if (s.NbObjets() == 0) continue;
            const THoloObj q = s.Objets().at(static_cast<size_t>(tirer(0, s.NbObjets() - 1)));
            // The press lands on the point: in XY at (X, Y), in ZY at (Z, Y), so {40, 50, 180} is
            // pressed at (40, 50) or (180, 50).
            const QPoint depart(vue == f->ImageXY ? q.X : q.Z, q.Y);
            Appuyer(vue, Qt::LeftButton, depart);
            Glisser(vue, p);
            Relacher(vue, Qt::LeftButton, p);
            break;
        }
        case 2:
            // One to three keys, each drawn among the arrows and pages.
            for (int i = tirer(1, 3); i > 0; --i)
                Touche(touches[tirer(0, 5)]);
            break;
        case 3: {
            // The fields are disabled with no selection; typing into them would do nothing.
            if (!f->gbSelection->isEnabled()) continue;
            QLineEdit* champ =
                std::array{f->edSelX, f->edSelY, f->edSelZ}[static_cast<size_t>(tirer(0, 2))];
            // A value between -120 and 120, applied with Valider.
            Saisir(champ, QString::number(tirer(-120, 120)));
            Valider(champ);
            break;
        }
        case 4:
            Touche(Qt::Key_Delete);
            break;
        case 5:
            // Escape or +, both as keypad keys.
            Touche(tirer(0, 1) == 0 ? Qt::Key_Escape : Qt::Key_Plus, Qt::KeypadModifier);
            break;
        }
        // Applies any text left in a field and gives the keys back to the window before the step
        // count is read.
        f->LibererFocus();
        // Only the first draw that made a step sets the start, and each such draw refreshes the
        // end.
        if (Pile()->count() > etapes && !debut) debut = avant;
        if (Pile()->count() > etapes) fin = Voir();
    }
    // At least one step was made, or the comparisons below would mean nothing.
    ASSERT_TRUE(debut);
    while (Pile()->canUndo())
        Annuler();
    // All twenty steps undone: the window must be as it was before the first.
    EXPECT_EQ(Voir(), *debut);
    while (Pile()->canRedo())
        Retablir();
    EXPECT_EQ(Voir(), fin);
}

// ---- Recent documents --------------------------------------------------------

TEST_F(Historique, SixDocumentsRecentsQuiSurviventAuRedemarrage) {
    // With no recent document, the File menu holds only its fixed entries.
    EXPECT_EQ(ArticlesFichier(),
              QStringList({"miNouveau", "miOuvrir", "miImporterModele", "miEnregistrer",
                           "miEnregistrerSous", "miN2", "miEnregHolo", "miExporterPoints", "miN1",
                           "miQuitter"}));
    Appuyer(f->ImageXY, Qt::RightButton, {70, 80});
    Relacher(f->ImageXY, Qt::RightButton, {70, 80});
    // Seven saves against a list of six: doc1 falls out, leaving doc7 to doc2 from the top;
    // opening pts.loh puts it first and drops doc2; saving doc5 again moves it to the top without
    // a second entry, giving the order in attendus.
    for (int i = 1; i <= 7; ++i)
        EnregistrerSous(Nom(QStringLiteral("doc%1.hol").arg(i)));
    EcrireListe(Nom("pts.loh"), {{1, 1, 1}});
    Ouvrir(Nom("pts.loh"));
    // Saved again: back to the top, once.
    EnregistrerSous(Nom("doc5.hol"));

    // The recent entries sit between the separators miN1 and miN3, numbered from 1 at the top.
    const auto verifier = [&] {
        EXPECT_EQ(ArticlesFichier(),
                  QStringList({"miNouveau", "miOuvrir", "miImporterModele", "miEnregistrer",
                               "miEnregistrerSous", "miN2", "miEnregHolo", "miExporterPoints",
                               "miN1", "miRecent1", "miRecent2", "miRecent3",
                               "miRecent4", "miRecent5", "miRecent6", "miN3", "miQuitter"}));
        const char* attendus[] = {"doc5.hol", "pts.loh",  "doc7.hol",
                                  "doc6.hol", "doc4.hol", "doc3.hol"};
        for (int i = 0; i < 6; ++i) {
            QAction* a = f->findChild<QAction*>(QStringLiteral("miRecent%1").arg(i + 1));
            ASSERT_NE(a, nullptr);
            // The label is the number and the file name only; the tooltip carries the full path
            // with native separators.
            EXPECT_EQ(a->text(), QStringLiteral("&%1 %2").arg(i + 1).arg(attendus[i]));
            EXPECT_EQ(a->toolTip(), QDir::toNativeSeparators(Nom(attendus[i])));
        }
        EXPECT_TRUE(f->miFichier->toolTipsVisible());
    };
    verifier();
    // A restart: the window reads the list back from the settings, which SetUp cleared only once,
    // before the first start.
    TearDown();
    Demarrer();
    SCOPED_TRACE("after a restart");
    verifier();

    // Picked: opened as "&Ouvrir ..." opens it, and moved to the top.
    f->findChild<QAction*>(QStringLiteral("miRecent4"))->trigger();
    EXPECT_EQ(f->NomDocument(), Nom("doc6.hol"));
    EXPECT_TRUE(f->Modele().FichierNomme);
    // doc6.hol was saved with the single point added at {70, 80}, whose Z is 100.
    EXPECT_EQ(f->Modele().scene().Objets(), (std::vector<THoloObj>{{70, 80, 100}}));
    EXPECT_EQ(f->findChild<QAction*>(QStringLiteral("miRecent1"))->toolTip(),
              QDir::toNativeSeparators(Nom("doc6.hol")));
    EXPECT_TRUE(messagerie.erreurs.isEmpty());
}

TEST_F(Historique, DocumentRecentDisparuSignaleEtRetire) {
    Appuyer(f->ImageXY, Qt::RightButton, {70, 80});
    Relacher(f->ImageXY, Qt::RightButton, {70, 80});
    EnregistrerSous(Nom("parti.hol"));
    EnregistrerSous(Nom("reste.hol"));
    // parti.hol stays in the list after its file is removed.
    ASSERT_TRUE(QFile::remove(Nom("parti.hol")));
    // A dangling symbolic link is missing too.
    ASSERT_TRUE(QFile::link(Nom("nulle-part.hol"), Nom("lien.hol")));
    // Added straight to the stored list; AfficherRecents then rebuilds the menu from it.
    DocumentsRecents::Ajouter(Nom("lien.hol"));
    f->AfficherRecents();
    // An unsaved change, so a question would show if either missing file led to an attempt to open
    // it.
    Touche(Qt::Key_Down);
    const Vu avant = Voir();
    scripte.questions.clear();

    // Each entry is found by its tooltip, since the positions shift as entries are removed.
    for (const char* nom : {"lien.hol", "parti.hol"}) {
        SCOPED_TRACE(nom);
        QAction* article = nullptr;
        // If two entries had the same tooltip, the last one would be used.
        for (QAction* a : f->miFichier->actions())
            if (a->toolTip() == QDir::toNativeSeparators(Nom(nom))) article = a;
        ASSERT_NE(article, nullptr);
        messagerie.erreurs.clear();
        article->trigger();
        // Named, with the reason, after the usual sentence.
        EXPECT_EQ(messagerie.erreurs,
                  QStringList({QString::fromUtf8("Il s'est produit une erreur fichier. Le fichier « %1 » n'existe plus ; "
                                                 "il est retiré de la liste des documents récents.")
                                   .arg(Nom(nom))}));
        // Each missing file is reported, then dropped from the stored list.
        EXPECT_FALSE(DocumentsRecents::Liste().contains(Nom(nom)));
    }
    // Only reste.hol is left, so the menu has no second entry.
    EXPECT_EQ(DocumentsRecents::Liste(), QStringList({Nom("reste.hol")}));
    EXPECT_EQ(f->findChild<QAction*>(QStringLiteral("miRecent2")), nullptr);
    EXPECT_TRUE(scripte.questions.isEmpty()) << "nothing to save for a file that is not there";
    // The failed opens left the window and the document name as they were.
    EXPECT_EQ(Voir(), avant);
    EXPECT_EQ(f->NomDocument(), Nom("reste.hol"));

    // A name as long as a file name may be: cut in the menu, whole in the
    // tooltip and when opened.
    const QString longNom = QString(120, QLatin1Char('a')) + "&" + QString(125, QLatin1Char('z')) + ".hol";
    messagerie.erreurs.clear();
    EnregistrerSous(Nom(longNom));
    QAction* recent = f->findChild<QAction*>(QStringLiteral("miRecent1"));
    ASSERT_NE(recent, nullptr);
    // The label is cut to at most 60 characters, keeping the number, the start of the name and its
    // end.
    EXPECT_LE(recent->text().size(), 60);
    EXPECT_TRUE(recent->text().startsWith("&1 aaaa"));
    EXPECT_TRUE(recent->text().endsWith("zzzz.hol"));
    EXPECT_EQ(recent->toolTip(), QDir::toNativeSeparators(Nom(longNom)));
    // Opening uses the whole name from the list, not the cut label.
    recent->trigger();
    EXPECT_EQ(f->NomDocument(), Nom(longNom));
    EXPECT_TRUE(messagerie.erreurs.isEmpty());

    // One that exists but cannot be read is reported by the reading itself
    // and stays: it may be readable later.
    ASSERT_TRUE(QDir(dossier.path()).mkdir("dossier.hol"));
    DocumentsRecents::Ajouter(Nom("dossier.hol"));
    f->AfficherRecents();
    messagerie.erreurs.clear();
    scripte.reponse = ReponseEnregistrer::Non;
    // The folder was added last, so it is the first entry.
    f->findChild<QAction*>(QStringLiteral("miRecent1"))->trigger();
    EXPECT_EQ(messagerie.erreurs,
              QStringList({QString::fromUtf8("Il s'est produit une erreur fichier. Le fichier « %1 » est un dossier, "
                                             "pas un fichier.")
                               .arg(Nom("dossier.hol"))}));
    // An entry that exists but cannot be read stays in the list.
    EXPECT_TRUE(DocumentsRecents::Liste().contains(Nom("dossier.hol")));
}

} // namespace
} // namespace zonaplot::ui::test
