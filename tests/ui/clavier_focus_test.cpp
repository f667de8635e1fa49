// Keys reach the main window's own handler only while no control has the
// focus; the focus is released by the window's handlers.
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalSpy>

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

} // namespace
} // namespace zonaplot::ui::test
