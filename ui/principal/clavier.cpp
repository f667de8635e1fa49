// Keys typed while no control of the main window has the focus: Esc clears
// the selection, keypad + and - step through the points, Delete deletes, the
// arrows and Page Up / Page Down move the selected point by one, Ctrl+Z
// undoes and Ctrl+Y or Ctrl+Shift+Z redoes.
#include <QKeyEvent>

#include "fenetre_principale.h"

namespace zonaplot::ui {

namespace {

// Only the numeric keypad's plus and minus cycle through the points; the main
// keyboard's are any other key. The arrows, Page Up, Page Down and Delete act
// from either block, as their virtual keys do.
ToucheEditeur ToucheDe(const QKeyEvent& e) {
    const bool pave = e.modifiers().testFlag(Qt::KeypadModifier);
    switch (e.key()) {
    case Qt::Key_Escape: return ToucheEditeur::Echap;
    case Qt::Key_PageUp: return ToucheEditeur::PageHaut;
    case Qt::Key_PageDown: return ToucheEditeur::PageBas;
    case Qt::Key_Left: return ToucheEditeur::Gauche;
    case Qt::Key_Up: return ToucheEditeur::Haut;
    case Qt::Key_Right: return ToucheEditeur::Droite;
    case Qt::Key_Down: return ToucheEditeur::Bas;
    case Qt::Key_Delete: return ToucheEditeur::Suppr;
    case Qt::Key_Plus: return pave ? ToucheEditeur::PlusPave : ToucheEditeur::Autre;
    case Qt::Key_Minus: return pave ? ToucheEditeur::MoinsPave : ToucheEditeur::Autre;
    default: return ToucheEditeur::Autre;
    }
}

} // namespace

void TF::FormKeyDown(const QKeyEvent& evenement) {
    if (ToucheHistorique(evenement)) return;
    const ToucheEditeur touche = ToucheDe(evenement);
    // Delete is the delete button's command, with its own order of updates.
    if (touche == ToucheEditeur::Suppr) {
        sbSupprimerClick();
        return;
    }
    EnregistrerEdition(
        GenreEdition::Touche,
        [&] { AppliquerChangements(Modele().editeur.AppuyerTouche(touche)); },
        static_cast<int>(touche));
}

} // namespace zonaplot::ui
