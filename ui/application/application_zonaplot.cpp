#include "application_zonaplot.h"

#include <QMetaObject>
#include <exception>

namespace zonaplot::ui {

ApplicationZonaplot::ApplicationZonaplot(int& argc, char** argv) : QApplication(argc, argv) {}

bool ApplicationZonaplot::notify(QObject* destinataire, QEvent* evenement) {
    QString message;
    try {
        return QApplication::notify(destinataire, evenement);
    } catch (const std::exception& erreur) {
        message = TexteErreur(erreur);
    } catch (...) {
        message = AvecPointFinal(QStringLiteral("Erreur inattendue"));
    }
    // Not inside the event that failed (it may be a paint event).
    if (messagerie_ != nullptr) {
        Messagerie* messagerie = messagerie_;
        QMetaObject::invokeMethod(
            this, [messagerie, message] { messagerie->Erreur(nullptr, message); },
            Qt::QueuedConnection);
    }
    return false;
}

} // namespace zonaplot::ui
