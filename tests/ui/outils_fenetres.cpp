/*
 * Helpers for the widget tests that change a TF window's scene through its editor and then refresh
 * its command states, object count and views. FabriqueLimitee gives an image maker that refuses
 * sides above a bound. The fixture clears kept settings, builds the windows with the recorded
 * messages and chosen dialogs, shows and activates the main one, and drives fields and buttons
 * with simulated mouse clicks and keys.
 */
#include "outils_fenetres.h"

#include <QApplication>
#include "ui/application/reglages_programme.h"
#include <new>

namespace zonaplot::ui::test {

void AjouterPointSelectionne(TF& f, THoloObj p) {
    Editeur& editeur = f.Modele().editeur;
    // A copy of the scene's objects, so the new point is appended to the whole list that Remplacer
    // then installs.
    std::vector<THoloObj> points = editeur.scene().Objets();
    points.push_back(p);
    editeur.Remplacer(points);
    // The new point is the last in the list: a pick at its place finds it.
    editeur.ChoisirPoint(Vue::XY, p.X, p.Y);
    f.FixerSelectionActive(true);
    f.FixerCommandesScene(true);
    f.AfficherNbObjets();
    f.RafraichirVues();
}

void RemplacerPoints(TF& f, const std::vector<THoloObj>& points) {
    f.Modele().editeur.Remplacer(points);
    f.FixerCommandesScene(true);
    f.AfficherNbObjets();
    f.RafraichirVues();
}

FabriqueImage FabriqueLimitee(int coteMax) {
    return [coteMax](int largeur, int hauteur) {
        // Refusal is a thrown bad_alloc: with coteMax 600, a 601 x 10 request throws, while 600 x
        // 600 gives a white image.
        if (largeur > coteMax || hauteur > coteMax) throw std::bad_alloc();
        return ImageHolo(largeur, hauteur, Blanc);
    };
}

void OublierReglagesRetenus() {
    const auto r = ReglagesProgramme();
    // Only these four groups are removed, and sync writes the removal out.
    for (const char* groupe : {"Reglages", "Fenetres", "Dossiers", "ImportModele3D"}) r->remove(QString::fromLatin1(groupe));
    r->sync();
}

void FenetresTest::SetUp() {
    // Each test starts as the program's first run, whatever the tests
    // before it left when they closed the window.
    OublierReglagesRetenus();
    CreerAvec(dialogues);
}

void FenetresTest::CreerAvec(Dialogues& autres) {
    // The old windows are released before the new ones are built, so the two sets never exist
    // together.
    fenetres = Fenetres();
    fenetres = CreerFenetres(messagerie, autres, FabriqueLimitee(CoteMaxTest));
    // A raw pointer into fenetres.F, valid until fenetres is replaced.
    f = fenetres.F.get();
    f->show();
    Activer();
}

void FenetresTest::TearDown() {
    fenetres = Fenetres();
    // Handles the events the destroyed windows left pending before the next test starts.
    QCoreApplication::processEvents();
}

void FenetresTest::Activer() {
    f->activateWindow();
    // An ASSERT in a void helper ends only Activer, not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
}

void FenetresTest::Saisir(QLineEdit* champ, const QString& texte) {
    QTest::mouseClick(champ, Qt::LeftButton);
    // If the click gave no focus, the keys below would reach another widget.
    ASSERT_TRUE(champ->hasFocus()) << champ->objectName().toStdString();
    champ->selectAll();
    QTest::keyClick(champ, Qt::Key_Delete);
    QTest::keyClicks(champ, texte);
}

void FenetresTest::Cliquer(QWidget* controle) { QTest::mouseClick(controle, Qt::LeftButton); }

void FenetresTest::Valider(QLineEdit* champ) { QTest::keyClick(champ, Qt::Key_Return); }

} // namespace zonaplot::ui::test
