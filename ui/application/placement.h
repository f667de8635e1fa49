#pragma once
// Controls are laid out at fixed positions: each gets its name (the one tests
// and the rest of the program find it by) and its geometry in one call.
#include <QString>

namespace zonaplot::ui {

template <class Controle>
Controle* Placer(Controle* c, const char* nom, int x, int y, int largeur, int hauteur) {
    c->setObjectName(QString::fromLatin1(nom));
    c->setGeometry(x, y, largeur, hauteur);
    return c;
}

} // namespace zonaplot::ui
