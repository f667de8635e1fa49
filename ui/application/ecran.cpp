#include "ecran.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace zonaplot::ui {

namespace {
// A usual title bar and border, for a window not yet framed.
constexpr QMargins CadreEstime(4, 28, 4, 4);
} // namespace

QRect ZoneEcran(const QWidget& fenetre) {
    const QScreen* ecran =
        fenetre.isVisible() ? fenetre.screen() : QGuiApplication::primaryScreen();
    if (ecran == nullptr) ecran = QGuiApplication::primaryScreen();
    return ecran != nullptr ? ecran->availableGeometry() : QRect(0, 0, 1024, 768);
}

QMargins CadreFenetre(const QWidget& fenetre) {
    const QRect cadre = fenetre.frameGeometry();
    const QRect client = fenetre.geometry();
    const QMargins marges(client.left() - cadre.left(), client.top() - cadre.top(),
                          cadre.right() - client.right(), cadre.bottom() - client.bottom());
    // Known once the window manager has framed the window.
    if (fenetre.testAttribute(Qt::WA_WState_Created) && marges != QMargins()) return marges;
    return CadreEstime;
}

QSize ClientMaximal(const QWidget& fenetre) {
    const QMargins cadre = CadreFenetre(fenetre);
    const QSize zone = ZoneEcran(fenetre).size();
    return {std::max(zone.width() - cadre.left() - cadre.right(), 1),
            std::max(zone.height() - cadre.top() - cadre.bottom(), 1)};
}

void GarderDansEcran(QWidget& fenetre) {
    const QRect zone = ZoneEcran(fenetre);
    const QMargins cadre = CadreFenetre(fenetre);
    const bool creee = fenetre.testAttribute(Qt::WA_WState_Created);
    // Until the window manager has framed it, a window's pos() is where its
    // frame is to go and its client area follows; once framed, the frame
    // lies around the client area.
    const bool enAttente = !creee || fenetre.pos() == fenetre.geometry().topLeft();
    const QPoint actuel = enAttente ? fenetre.pos() : fenetre.frameGeometry().topLeft();
    const QRect exterieur(actuel, fenetre.size().grownBy(cadre));
    QPoint coin = actuel;
    coin.setX(std::max(std::min(coin.x(), zone.right() + 1 - exterieur.width()), zone.left()));
    coin.setY(std::max(std::min(coin.y(), zone.bottom() + 1 - exterieur.height()), zone.top()));
    if (coin == actuel) return;
    PlacerCadre(fenetre, coin);
}

void PlacerCadre(QWidget& fenetre, QPoint coin) {
    if (!fenetre.testAttribute(Qt::WA_WState_Created)) {
        fenetre.move(coin);
        return;
    }
    // The client area itself: move() on an existing window places it past
    // the frame Qt knows of, none before the window is framed.
    const QMargins cadre = CadreFenetre(fenetre);
    fenetre.setGeometry(QRect(coin + QPoint(cadre.left(), cadre.top()), fenetre.size()));
}

} // namespace zonaplot::ui
