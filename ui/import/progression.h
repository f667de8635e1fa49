#pragma once
// Long work of an import (reading a model, sampling it) done off the
// window's thread, with a window that shows what is being done, how long it
// has taken, and "Annuler" (or Esc) to stop it. The windows keep painting
// meanwhile; the progress window is modal, so nothing else can change the
// scene under the import.
#include "core/arret_calcul.h"

#include <QString>
#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace zonaplot::ui {

// Runs `travail` on a thread of its own. Work that ends within
// DelaiAvantProgression shows no window. Returns true when the work ended,
// false when the user cancelled: its token has then asked it to stop, and
// the call returns once it has ended (whatever it gave is dropped). An
// exception it throws is thrown again here, except CalculArrete after a
// cancel.
bool ExecuterAvecProgression(QWidget* parent, const QString& texte,
                             const std::function<void(const JetonArret&)>& travail);

template <class T>
std::optional<T> AvecProgression(QWidget* parent, const QString& texte,
                                 const std::function<T(const JetonArret&)>& travail) {
    std::optional<T> resultat;
    if (!ExecuterAvecProgression(parent, texte,
                                 [&](const JetonArret& arret) { resultat = travail(arret); }))
        return std::nullopt;
    return resultat;
}

inline constexpr int DelaiAvantProgressionMs = 150;

} // namespace zonaplot::ui
