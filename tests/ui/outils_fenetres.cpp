#include "outils_fenetres.h"

#include <QApplication>
#include <new>

namespace zonaplot::ui::test {

FabriqueImage FabriqueLimitee(int coteMax) {
    return [coteMax](int largeur, int hauteur) {
        if (largeur > coteMax || hauteur > coteMax) throw std::bad_alloc();
        return ImageHolo(largeur, hauteur, Blanc);
    };
}

void FenetresTest::SetUp() {
    fenetres = CreerFenetres(messagerie, dialogues, FabriqueLimitee(CoteMaxTest));
    f = fenetres.F.get();
    f->show();
    Activer();
}

void FenetresTest::TearDown() {
    fenetres = Fenetres();
    QCoreApplication::processEvents();
}

void FenetresTest::Activer() {
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
}

void FenetresTest::Saisir(QLineEdit* champ, const QString& texte) {
    QTest::mouseClick(champ, Qt::LeftButton);
    ASSERT_TRUE(champ->hasFocus()) << champ->objectName().toStdString();
    champ->selectAll();
    QTest::keyClick(champ, Qt::Key_Delete);
    QTest::keyClicks(champ, texte);
}

void FenetresTest::Cliquer(QWidget* controle) { QTest::mouseClick(controle, Qt::LeftButton); }

void FenetresTest::Valider(QLineEdit* champ) { QTest::keyClick(champ, Qt::Key_Return); }

} // namespace zonaplot::ui::test
