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
#include "ui/principal/vue_ortho.h"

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

    // Points placed with the mouse as a user would: right presses in both
    // views, one dragged, then a pick with the left button.
    // Sent to the window, as the platform does: Qt moves the cursor to a
    // press first and keeps the pressed view's mouse until the release.
    const auto appuyer = [&f](QWidget* vue, Qt::MouseButton bouton, QPoint p, QPoint fin) {
        QWindow* w = f.windowHandle();
        QTest::mouseMove(w, vue->mapTo(&f, p));
        QTest::mousePress(w, bouton, {}, vue->mapTo(&f, p));
        if (fin != p) QTest::mouseMove(w, vue->mapTo(&f, fin));
        QTest::mouseRelease(w, bouton, {}, vue->mapTo(&f, fin));
    };
    appuyer(f.ImageXY, Qt::RightButton, {50, 60}, {50, 60});
    appuyer(f.ImageZY, Qt::RightButton, {30, 60}, {30, 60});
    appuyer(f.ImageXY, Qt::RightButton, {150, 150}, {170, 120});
    appuyer(f.ImageXY, Qt::RightButton, {2, 198}, {2, 198});
    appuyer(f.ImageXY, Qt::LeftButton, {52, 58}, {52, 58});
    QTest::qWait(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(dossier + QStringLiteral("/ecran_points.png"));

    // With a few points and a computed hologram.
    f.Modele().editeur.Remplacer({{100, 100, 100}, {60, 140, 30}});
    f.FixerCommandesScene(true);
    f.btnCalculer->click();
    QTest::qWait(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(dossier + QStringLiteral("/ecran_calcul.png"));
    fenetres.FHolo->grab().save(dossier + QStringLiteral("/hologramme.png"));
    return 0;
}
