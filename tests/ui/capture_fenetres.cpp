// Starts the windows as the program does and writes pictures of them:
// capture_fenetres DOSSIER. Used to look at the layout on a real display.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "ui/affichage/fenetre_holo.h"
#include "ui/application/demarrage.h"
#include "ui/application/messagerie.h"
#include "ui/principal/dialogues.h"
#include "ui/principal/fenetre_principale.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zonaplot"));
    const QString dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    zonaplot::ui::Messagerie messagerie;
    zonaplot::ui::DialoguesQt dialogues;
    zonaplot::ui::Fenetres fenetres = zonaplot::ui::CreerFenetres(messagerie, dialogues);
    zonaplot::ui::TF& f = *fenetres.F;
    f.show();
    if (!QTest::qWaitForWindowExposed(&f)) return 1;
    QTest::qWait(300);
    f.grab().save(dossier + QStringLiteral("/fenetre_principale.png"));
    QGuiApplication::primaryScreen()->grabWindow(0).save(dossier + QStringLiteral("/ecran.png"));

    // With a few points and a computed hologram.
    f.Modele().editeur.Remplacer({{100, 100, 100}, {60, 140, 30}});
    f.FixerCommandesScene(true);
    f.btnCalculer->click();
    QTest::qWait(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(dossier + QStringLiteral("/ecran_calcul.png"));
    fenetres.FHolo->grab().save(dossier + QStringLiteral("/hologramme.png"));
    return 0;
}
