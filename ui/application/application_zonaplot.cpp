#include "application_zonaplot.h"

#include <QLibraryInfo>
#include <QMetaObject>
#include <exception>

namespace zonaplot::ui {

ApplicationZonaplot::ApplicationZonaplot(int& argc, char** argv) : QApplication(argc, argv) {
    // By its name rather than from the system's locale. Without the file
    // Qt's dialogs stay in English; the program's own texts do not depend
    // on it.
    traductionsQt_ = traducteurQt_.load(QStringLiteral("qtbase_fr"),
                                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                     installTranslator(&traducteurQt_);
    if (!traductionsQt_)
        qWarning("Traductions de Qt introuvables : les dialogues de Qt resteront en anglais.");
}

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
