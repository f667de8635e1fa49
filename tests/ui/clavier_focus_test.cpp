// Keys reach the main window's own handler only while no control has the
// focus; the focus is released by the window's handlers.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>

#include "outils_fenetres.h"

namespace zonaplot::ui::test {
namespace {

using ClavierEtFocus = FenetresTest;

const Qt::Key TouchesDeLaFenetre[] = {Qt::Key_Up,     Qt::Key_Down,   Qt::Key_Left,  Qt::Key_Right,
                                      Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Delete, Qt::Key_Escape};

TEST_F(ClavierEtFocus, AucuneToucheNAtteintLaFenetrePendantLaSaisie) {
    QSignalSpy touches(f, &TF::ToucheFenetre);
    Saisir(f->edLambda, "632.8");
    for (Qt::Key t : TouchesDeLaFenetre) QTest::keyClick(f->edLambda, t);
    QTest::keyClick(f->edLambda, Qt::Key_Plus, Qt::KeypadModifier);
    // Up and Down are not used by a line edit and climb to its parents.
    EXPECT_EQ(touches.count(), 0);
    EXPECT_TRUE(f->edLambda->hasFocus()) << "Esc keeps the focus in the field";
}

TEST_F(ClavierEtFocus, EntreeLibereLeFocusEtLesTouchesArriventALaFenetre) {
    QSignalSpy touches(f, &TF::ToucheFenetre);
    Saisir(f->edEchXY, "50");
    Valider(f->edEchXY);
    ASSERT_TRUE(f->AucunControleActif());
    QTest::keyClick(f, Qt::Key_Up);
    QTest::keyClick(f, Qt::Key_PageDown);
    ASSERT_EQ(touches.count(), 2);
    EXPECT_EQ(touches[0][0].toInt(), Qt::Key_Up);
    EXPECT_EQ(touches[1][0].toInt(), Qt::Key_PageDown);
}

TEST_F(ClavierEtFocus, UnClicSurUnBoutonRadioUneCaseOuUnPanneauLibereLeFocus) {
    QWidget* cibles[] = {f->rbNoirBlanc, f->rb256niv, f->cbPhiPi, f->cbEpsilon, f->cbEpsilon,
                         f->rbTminL,     f->rbVar,    f->plReglages, f->plSaisieHolo, f->gbEchelleZ,
                         f->gbCouleur,   f->gbDecalImpr, f->gbEpsilon};
    for (QWidget* cible : cibles) {
        Saisir(f->edDecalX, "3");
        ASSERT_TRUE(f->edDecalX->hasFocus());
        // Somewhere on the control that no child covers.
        QTest::mouseClick(cible, Qt::LeftButton, {}, QPoint(3, cible->height() - 3));
        EXPECT_TRUE(f->AucunControleActif()) << cible->objectName().toStdString();
    }
}

TEST_F(ClavierEtFocus, LActivationDeLaFenetreLibereLeFocus) {
    EXPECT_TRUE(f->AucunControleActif()) << "at start";
    QSignalSpy touches(f, &TF::ToucheFenetre);
    QTest::keyClick(f, Qt::Key_Left);
    EXPECT_EQ(touches.count(), 1);
}

// A modal box or dialog as a window system shows it: it takes the activation
// from the main window, which gets it back once it is closed, after the
// command that opened it has ended.
void SimulerFenetreModale(TF* fenetre) {
    QDialog boite(fenetre);
    boite.setModal(true);
    boite.show();
    QCoreApplication::processEvents();
    // The platform may not move the activation itself.
    if (fenetre->isActiveWindow()) {
        QEvent desactivation(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(fenetre, &desactivation);
    }
    boite.hide();
    QTimer::singleShot(0, fenetre, [fenetre] {
        if (fenetre->isActiveWindow()) return;
        fenetre->activateWindow();
        // The offscreen platform activates as a window system would.
        EXPECT_TRUE(QTest::qWaitForWindowActive(fenetre));
    });
}

class MessagerieModale : public MessagerieEnregistree {
public:
    void Erreur(QWidget* parent, const QString& message) override {
        MessagerieEnregistree::Erreur(parent, message);
        SimulerFenetreModale(fenetre);
    }
    TF* fenetre = nullptr;
};

// The printer set-up dialog, cancelled.
class DialoguesModaux : public DialoguesAnnules {
public:
    bool ConfigurerImprimante(QWidget*, QPrinter&) override {
        SimulerFenetreModale(fenetre);
        return false;
    }
    TF* fenetre = nullptr;
};

class FocusApresUneBoite : public FenetresTest {
protected:
    void SetUp() override {
        fenetres = CreerFenetres(modale, modaux, FabriqueLimitee(CoteMaxTest));
        f = fenetres.F.get();
        modale.fenetre = f;
        modaux.fenetre = f;
        f->show();
        Activer();
    }
    MessagerieModale modale;
    DialoguesModaux modaux;
};

TEST_F(FocusApresUneBoite, LeChampQuiAvaitLeFocusLeRetrouve) {
    AjouterPointSelectionne(*f, {100, 100, 100});
    Saisir(f->edEchXY, "6O");
    Cliquer(f->btnCalculer);
    ASSERT_EQ(modale.erreurs.size(), 1);
    QCoreApplication::processEvents();  // the activation given back

    EXPECT_TRUE(f->edEchXY->hasFocus());
    EXPECT_EQ(f->edEchXY->text(), "6O") << "still to be corrected";
    // The arrow keys are the field's: the selected point does not move.
    QSignalSpy touches(f, &TF::ToucheFenetre);
    QTest::keyClick(f->edEchXY, Qt::Key_Up);
    EXPECT_EQ(touches.count(), 0);
    EXPECT_EQ(f->Modele().scene().Objets().at(0).Y, 100);

    // An activation that does not follow a box of the program still
    // releases the focus (from a field whose text leaving it accepts).
    f->edEchXY->setText("60");
    QEvent desactivation(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(f, &desactivation);
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(f, &activation);
    EXPECT_TRUE(f->AucunControleActif());
}

TEST_F(FocusApresUneBoite, UneCommandeQuiLibereLeFocusApresSonDialogueLeGarde) {
    // "Imprimer" with its dialog cancelled releases the focus: coming back
    // from the dialog does not give it to the field again.
    AjouterPointSelectionne(*f, {100, 100, 100});
    Saisir(f->edDecalX, "3");
    Cliquer(f->btnImprimer);
    QCoreApplication::processEvents();  // the activation given back
    EXPECT_TRUE(f->AucunControleActif());
    EXPECT_TRUE(modale.erreurs.isEmpty());
}

} // namespace
} // namespace zonaplot::ui::test
