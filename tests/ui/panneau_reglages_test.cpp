// The settings panel: revert and commit, the check on leaving each field,
// the bound of the hologram side, the mode memory and the enable rules.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "outils_fenetres.h"

namespace zonaplot::ui::test {
namespace {

using PanneauReglages = FenetresTest;

// One row of the table below: the field's object name, the text typed into it, and whether leaving
// the field is expected to succeed.
struct CasSortie {
    const char* champ;
    const char* texte;
    bool accepte;
    // The label whose caption names the field in the refusal.
    const char* etiquette;
};

// Each CasSortie runs as its own test, on windows that FenetresTest::SetUp builds anew after
// forgetting the kept settings.
class ControleEnSortie : public FenetresTest, public ::testing::WithParamInterface<CasSortie> {};

// The caption as the user reads it beside the field, without " :".
QString Legende(const TF& f, const char* etiquette) {
    // A missing label fails this expectation but yields an empty caption, so the test goes on and
    // fails later on the message check.
    const auto* l = f.findChild<QLabel*>(QString::fromLatin1(etiquette));
    EXPECT_NE(l, nullptr) << etiquette;
    QString t = l != nullptr ? l->text() : QString();
    // Only a trailing " :" is removed; a caption without it is returned whole.
    if (t.endsWith(QStringLiteral(" :"))) t.chop(2);
    return t;
}

// Types the case's text, leaves the field by a click and checks where the focus ends: a refused
// text keeps the focus and raises exactly one error, an accepted one lets the focus move and
// raises none.
TEST_P(ControleEnSortie, LeFocusRevientSurUnChampRefuseQuiDitPourquoi) {
    const CasSortie& cas = GetParam();
    QLineEdit* champ = Champ(cas.champ);
    Saisir(champ, QString::fromUtf8(cas.texte));
    // Leaving by clicking into another field.
    QLineEdit* autre = champ == f->edDecalY ? f->edDecalX : f->edDecalY;
    QTest::mouseClick(autre, Qt::LeftButton);
    // Lets the focus change and the check on leaving run before the focus is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(champ->hasFocus(), !cas.accepte);
    EXPECT_EQ(autre->hasFocus(), cas.accepte);
    // Neither outcome rewrites the field: "632,8" keeps its comma and "-4" in edCoteHolo stays as
    // typed.
    EXPECT_EQ(champ->text(), QString::fromUtf8(cas.texte)) << "the text stays as typed";
    if (cas.accepte) {
        EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();
        return;
    }
    // Said at once, once: the text refused and the field's caption.
    ASSERT_EQ(messagerie.erreurs.size(), 1);
    // For the row "abc" in edLambda, the message must begin « abc » n'est pas une valeur and name
    // lbLambda's caption between « ».
    const QString& message = messagerie.erreurs[0];
    EXPECT_TRUE(message.startsWith(QString::fromUtf8("« %1 » n'est pas une valeur").arg(QString::fromUtf8(cas.texte))))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8("« %1 »").arg(Legende(*f, cas.etiquette))))
        << message.toStdString();
}

// edResImp, edDecalY and edCoteHolo refuse a decimal text, even "2.0". edLambda, edEchTZ and
// edEpsilon take either a point or a comma. An empty text is refused in each field tried with it.
INSTANTIATE_TEST_SUITE_P(
    Champs, ControleEnSortie,
    ::testing::Values(CasSortie{"edLambda", "632.5", true, "lbLambda"}, CasSortie{"edLambda", "1e3", true, "lbLambda"},
                      // A comma or a point, whatever the user's separator.
                      CasSortie{"edLambda", "632,8", true, "lbLambda"}, CasSortie{"edLambda", "abc", false, "lbLambda"},
                      CasSortie{"edLambda", "6,3.2", false, "lbLambda"},
                      CasSortie{"edResImp", "1200", true, "lbResImp"}, CasSortie{"edResImp", "1.5", false, "lbResImp"},
                      CasSortie{"edResImp", "0", true, "lbResImp"}, CasSortie{"edEchXY", "-20", true, "lbTaille"},
                      CasSortie{"edEchXY", "", false, "lbTaille"}, CasSortie{"edDecalX", "$1F", true, "lbDecalX"},
                      CasSortie{"edDecalX", "12a", false, "lbDecalX"}, CasSortie{"edDecalY", "2.0", false, "lbDecalY"},
                      CasSortie{"edEchTZ", "0.75", true, "lbEchTZ"}, CasSortie{"edEchTZ", "0,75", true, "lbEchTZ"},
                      CasSortie{"edEchTZ", "x", false, "lbEchTZ"},
                      CasSortie{"edEchPZ", "-2", true, "lbEchPZ"}, CasSortie{"edEchPZ", "", false, "lbEchPZ"},
                      CasSortie{"edCoteHolo", "0", true, "lbCoteHolo"}, CasSortie{"edCoteHolo", "-4", true, "lbCoteHolo"},
                      CasSortie{"edCoteHolo", "12.5", false, "lbCoteHolo"},
                      CasSortie{"edEpsilon", "2.5", true, "lbEpsilon"}, CasSortie{"edEpsilon", "2,5", true, "lbEpsilon"},
                      CasSortie{"edEpsilon", "", false, "lbEpsilon"}));

// In Rayon (pix) mode the extent starts at "80" and must be whole: Enter on "80.5" keeps the
// focus, while Enter on "75" leaves the field.
TEST_F(PanneauReglages, EpsilonEntierSeulementEnModeRayon) {
    Cliquer(f->rbPix);
    ASSERT_EQ(f->edEpsilon->text(), "80");
    Saisir(f->edEpsilon, "80.5");
    Valider(f->edEpsilon);
    EXPECT_TRUE(f->edEpsilon->hasFocus());
    Saisir(f->edEpsilon, "75");
    Valider(f->edEpsilon);
    EXPECT_FALSE(f->edEpsilon->hasFocus());
    EXPECT_TRUE(f->AucunControleActif());
}

// Checking one field of the Z pair also reads the other: edEchTZ's valid "0.5" keeps the focus
// because edEchPZ holds "z".
TEST_F(PanneauReglages, AutreChampDuCoupleZIncorrectRenvoieLeFocus) {
    // Possible after opening a document: the other field of the pair holds
    // text that is not a number.
    f->edEchPZ->setText("z");
    Saisir(f->edEchTZ, "0.5");
    Valider(f->edEchTZ);
    EXPECT_TRUE(f->edEchTZ->hasFocus());
}

// The selected point has z 200, and its displayed depth follows each committed change to edEchTZ
// and edEchPZ.
TEST_F(PanneauReglages, ProfondeurDuPointSelectionneRafraichieEnQuittantLesChampsZ) {
    AjouterPointSelectionne(*f, {100, 100, 200});
    Saisir(f->edEchTZ, "2");
    Valider(f->edEchTZ);
    EXPECT_EQ(f->edSelZf->text(), "3");  // 2 * 200 / 200 + 1
    Saisir(f->edEchPZ, "0.25");
    Valider(f->edEchPZ);
    // The same trace with the new position gives 2 * 200 / 200 + 0.25 = 2.25, so edEchPZ is added
    // rather than multiplied.
    EXPECT_EQ(f->edSelZf->text(), "2.25");
}

// The field was entered holding "60". Esc brings that text back, selects all of it and keeps the
// focus.
TEST_F(PanneauReglages, EchapRetablitLeTexteDEntreeEtLeSelectionne) {
    Saisir(f->edEchXY, "42");
    QTest::keyClick(f->edEchXY, Qt::Key_Escape);
    EXPECT_EQ(f->edEchXY->text(), "60");
    EXPECT_EQ(f->edEchXY->selectedText(), "60");
    EXPECT_TRUE(f->edEchXY->hasFocus());

    // Enter commits: a later Esc brings back the committed text.
    Saisir(f->edEchXY, "42");
    Valider(f->edEchXY);
    EXPECT_TRUE(f->AucunControleActif());
    Saisir(f->edEchXY, "43");
    QTest::keyClick(f->edEchXY, Qt::Key_Escape);
    EXPECT_EQ(f->edEchXY->text(), "42");
}

// Enter on a refused text keeps it out of the revert text: Esc then brings
// back the last accepted value, as the help says, in every kind of field.
TEST_F(PanneauReglages, EntreeSurUnTexteRefuseLaisseEchapRetablirLaValeurPrecedente) {
    // One field of each kind, each paired with a text it refuses. Every row must add one error,
    // which the count after the loop checks.
    const std::vector<std::pair<QLineEdit*, QString>> table{
        {f->edResImp, "6x"}, {f->edLambda, "abc"}, {f->edEchTZ, "0..5"}, {f->edCoteHolo, "3OO"}, {f->edEpsilon, ""}};
    for (const auto& [champ, refuse] : table) {
        const QString avant = champ->text();
        Saisir(champ, refuse);
        Valider(champ);
        // Lets the refusal send the focus back before the focus is checked.
        QCoreApplication::processEvents();
        ASSERT_TRUE(champ->hasFocus()) << champ->objectName().toStdString();
        QTest::keyClick(champ, Qt::Key_Escape);
        EXPECT_EQ(champ->text(), avant) << champ->objectName().toStdString();
        EXPECT_TRUE(champ->hasFocus());
        // The value restored is accepted: Enter now leaves the field.
        Valider(champ);
        EXPECT_TRUE(f->AucunControleActif()) << champ->objectName().toStdString();
    }
    // One message per refused Enter and none for the Esc or the accepted Enter: five rows give
    // five errors.
    EXPECT_EQ(messagerie.erreurs.size(), static_cast<qsizetype>(table.size()));
}

// A mode whose value must be whole says so.
TEST_F(PanneauReglages, RayonPixRefuseUnDecimalEnLeDisant) {
    Cliquer(f->rbPix);
    Saisir(f->edEpsilon, "80.5");
    Valider(f->edEpsilon);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f->edEpsilon->hasFocus());
    ASSERT_EQ(messagerie.erreurs.size(), 1);
    EXPECT_TRUE(messagerie.erreurs[0].contains(QString::fromUtf8("en mode « Rayon (pix) »")))
        << messagerie.erreurs[0].toStdString();
}

// Leaving by a click after a refusal keeps the revert text: Esc brings back "600", the text on
// entry, not "6x".
TEST_F(PanneauReglages, UnRefusQuitteParUnClicGardeLeTexteDEntreeCommeRetour) {
    Saisir(f->edResImp, "6x");
    QTest::mouseClick(f->edDecalX, Qt::LeftButton);
    ASSERT_TRUE(f->edResImp->hasFocus());
    QTest::keyClick(f->edResImp, Qt::Key_Escape);
    EXPECT_EQ(f->edResImp->text(), "600");
}

// On Enter, each typed side above 600 is cut to 600, while 0 and negative sides are kept as typed;
// none of these texts is refused.
TEST_F(PanneauReglages, TailleHoloBorneeParTailleMax) {
    // The window's bound is the side the fixture gives to FabriqueLimitee, so the cut here happens
    // at 600.
    ASSERT_EQ(f->Modele().TailleMax, CoteMaxTest);
    const std::pair<const char*, const char*> cas[] = {
        {"5000", "600"}, {"601", "600"}, {"600", "600"}, {"0", "0"}, {"-4", "-4"}, {"150", "150"}};
    for (const auto& [tape, attendu] : cas) {
        Saisir(f->edCoteHolo, tape);
        Valider(f->edCoteHolo);
        EXPECT_EQ(f->edCoteHolo->text(), attendu) << tape;
        EXPECT_TRUE(f->AucunControleActif()) << tape;
    }
}

// The extent field holds one value per mode: "120", typed in Pix without Enter, is kept for Pix
// when switching to TminL, which shows its own "2".
TEST_F(PanneauReglages, ChaqueModeGardeSaValeurDEtendue) {
    Cliquer(f->rbPix);
    EXPECT_EQ(f->edEpsilon->text(), "80");
    Saisir(f->edEpsilon, "120");
    Cliquer(f->rbTminL);
    EXPECT_TRUE(f->rbTminL->isChecked());
    EXPECT_EQ(f->edEpsilon->text(), "2");
    Cliquer(f->rbPix);
    EXPECT_EQ(f->edEpsilon->text(), "120");
    Cliquer(f->rbVar);
    EXPECT_EQ(f->edEpsilon->text(), "6");
    EXPECT_TRUE(f->AucunControleActif());

    // Esc in the field brings back the value the mode change put there.
    Saisir(f->edEpsilon, "9");
    QTest::keyClick(f->edEpsilon, Qt::Key_Escape);
    EXPECT_EQ(f->edEpsilon->text(), "6");

    // Choosing the current mode again changes nothing.
    Cliquer(f->rbVar);
    EXPECT_EQ(f->edEpsilon->text(), "6");
    // The model holds each mode's value: Pix keeps the typed "120" and TminL its start value.
    EXPECT_EQ(f->Modele().modes.Pix, "120");
    EXPECT_EQ(f->Modele().modes.TminL, "2");
}

// CocherCommeUnClic runs the mode change as a click would: TminL shows "2", and the stored Var
// value "6" is left untouched.
TEST_F(PanneauReglages, ModesChangesParLeCodeCommeParUnClic) {
    TF::CocherCommeUnClic(f->rbTminL, true);
    EXPECT_EQ(f->edEpsilon->text(), "2");
    EXPECT_EQ(f->Modele().modes.Var, "6");
    // Turning a mode off by code runs nothing, and may leave no mode chosen.
    TF::CocherCommeUnClic(f->rbTminL, false);
    EXPECT_FALSE(f->rbVar->isChecked() || f->rbPix->isChecked() || f->rbTminL->isChecked());
    EXPECT_EQ(f->edEpsilon->text(), "2");
    EXPECT_FALSE(f->LireSaisieReglages().TailleMinLambda);
}

// cbEpsilon starts checked. cbFondBl is enabled only while cbEpsilon is checked and black and
// white is chosen; each click below changes one of these two conditions.
TEST_F(PanneauReglages, LimiterEmissionActiveLeGroupeEtFondBlanc) {
    Cliquer(f->cbEpsilon);
    EXPECT_FALSE(f->cbEpsilon->isChecked());
    EXPECT_FALSE(f->gbEpsilon->isEnabled());
    EXPECT_FALSE(f->edEpsilon->isEnabled());
    EXPECT_FALSE(f->cbFondBl->isEnabled());
    EXPECT_TRUE(f->AucunControleActif());

    Cliquer(f->cbEpsilon);
    EXPECT_TRUE(f->gbEpsilon->isEnabled());
    EXPECT_FALSE(f->cbFondBl->isEnabled()) << "only in black and white";

    Cliquer(f->rbNoirBlanc);
    EXPECT_TRUE(f->cbFondBl->isEnabled());
    Cliquer(f->cbEpsilon);
    EXPECT_FALSE(f->cbFondBl->isEnabled());
    Cliquer(f->cbEpsilon);
    EXPECT_TRUE(f->cbFondBl->isEnabled());
}

// Black and white disables both colour boxes and enables cbFondBl. Switching to 256 levels
// reverses that but leaves cbFondBl checked and the first colour index at 0.
TEST_F(PanneauReglages, NoirBlancDesactiveLesCouleursEtGardeLaCocheDeFondBlanc) {
    Cliquer(f->rbNoirBlanc);
    EXPECT_TRUE(f->rbNoirBlanc->isChecked());
    EXPECT_FALSE(f->cbCouleur1->isEnabled());
    EXPECT_FALSE(f->cbCouleur2->isEnabled());
    EXPECT_TRUE(f->cbFondBl->isEnabled());
    Cliquer(f->cbFondBl);
    ASSERT_TRUE(f->cbFondBl->isChecked());

    Cliquer(f->rb256niv);
    EXPECT_TRUE(f->cbCouleur1->isEnabled());
    EXPECT_TRUE(f->cbCouleur2->isEnabled());
    EXPECT_FALSE(f->cbFondBl->isEnabled());
    EXPECT_TRUE(f->cbFondBl->isChecked());
    EXPECT_EQ(f->cbCouleur1->currentIndex(), 0);

    // Set by code, as printing does: the same rules run.
    TF::CocherCommeUnClic(f->rbNoirBlanc, true);
    EXPECT_FALSE(f->cbCouleur1->isEnabled());
    EXPECT_TRUE(f->cbFondBl->isEnabled());
    // Unchecking cbEpsilon by code disables cbFondBl even in black and white, following the same
    // rule as a click.
    TF::CocherCommeUnClic(f->cbEpsilon, false);
    EXPECT_FALSE(f->gbEpsilon->isEnabled());
    EXPECT_FALSE(f->cbFondBl->isEnabled());
}

// Only the Pix mode, cbPhiPi, the side and the second colour are changed. Every other expected
// value is the panel's start value, for example "632.8" for Lambda and "80" for the Pix extent.
TEST_F(PanneauReglages, LaSaisieLueSuitLesControles) {
    Cliquer(f->rbPix);
    Cliquer(f->cbPhiPi);
    Saisir(f->edCoteHolo, "128");
    Valider(f->edCoteHolo);
    // Set by index rather than with the mouse, yet the read below still reports 4.
    f->cbCouleur2->setCurrentIndex(4);
    const SaisieReglages s = f->LireSaisieReglages();
    EXPECT_EQ(s.ResImp, "600");
    EXPECT_EQ(s.TailleZ, "0.5");
    EXPECT_EQ(s.PositionZ, "1");
    EXPECT_EQ(s.CoteHolo, "128");
    EXPECT_EQ(s.TailleObjet, "60");
    EXPECT_EQ(s.Lambda, "632.8");
    EXPECT_EQ(s.Etendue, "80");
    EXPECT_TRUE(s.Limiter);
    EXPECT_FALSE(s.NbLambdas);
    EXPECT_TRUE(s.RayonPix);
    EXPECT_FALSE(s.TailleMinLambda);
    EXPECT_TRUE(s.InverserCouleurs);
    EXPECT_FALSE(s.FondBlanc);
    const SaisieCouleurs c = f->LireSaisieCouleurs();
    EXPECT_FALSE(c.NoirBlanc);
    EXPECT_EQ(c.Couleur1, 0);
    EXPECT_EQ(c.Couleur2, 4);
}

} // namespace
} // namespace zonaplot::ui::test
