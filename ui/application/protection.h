#pragma once
// Every handler runs through Proteger: an error that the command does not
// catch goes to the application's error handler and never reaches Qt's event
// loop; the program then goes on with the state the command had reached.
#include <exception>
#include <new>
#include <utility>

#include "messagerie.h"

namespace zonaplot::ui {

template <class Commande>
void Proteger(Messagerie& messagerie, QWidget* parent, Commande&& commande) noexcept {
    try {
        try {
            std::forward<Commande>(commande)();
        } catch (const std::exception& erreur) {
            messagerie.Erreur(parent, TexteErreur(erreur));
        } catch (...) {
            messagerie.Erreur(parent, AvecPointFinal(QStringLiteral("Erreur inattendue")));
        }
    } catch (...) {
        // Showing the message failed too: nothing more can be said to the user.
    }
}

} // namespace zonaplot::ui
