#pragma once
// Long work (reading a model, sampling it, writing a large image, printing)
// done off the window's thread, with a window that shows what is being done,
// how long it has taken, and "Annuler" (or Esc) to stop work that can stop.
// The windows keep painting meanwhile, under the busy cursor; the progress
// window is modal, so nothing else can change the scene or the image under
// the work.
#include "core/arret_calcul.h"

#include <QString>
#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace zonaplot::ui {

struct OptionsProgression {
    // The progress window's caption.
    QString Titre = QStringLiteral("Import du modèle 3D");
    // Work that never looks at its token (a file being written) offers no
    // "Annuler": it ends as it started.
    bool Annulable = true;
};

// Runs `travail` on a thread of its own. Work that ends within
// DelaiAvantProgression shows no window; the busy cursor shows from the
// start to the end, whatever way it ends. Returns true when the work ended,
// false when the user cancelled: its token has then asked it to stop, and
// the call returns once it has ended (whatever it gave is dropped). An
// exception it throws is thrown again here, except CalculArrete after a
// cancel.
bool ExecuterAvecProgression(QWidget* parent, const QString& texte,
                             const std::function<void(const JetonArret&)>& travail,
                             const OptionsProgression& options = {});

template <class T>
std::optional<T> AvecProgression(QWidget* parent, const QString& texte,
                                 const std::function<T(const JetonArret&)>& travail,
                                 const OptionsProgression& options = {}) {
    std::optional<T> resultat;
    if (!ExecuterAvecProgression(
            parent, texte, [&](const JetonArret& arret) { resultat = travail(arret); }, options))
        return std::nullopt;
    return resultat;
}

inline constexpr int DelaiAvantProgressionMs = 150;

} // namespace zonaplot::ui
