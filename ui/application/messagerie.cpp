/*
 * Shows messages in modal boxes titled with the application's name, each returning only once the
 * user has pressed OK, and turns caught exceptions into sentences that end with a full stop.
 */
#include "messagerie.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <new>

namespace zonaplot::ui {

void Messagerie::Erreur(QWidget* parent, const QString& message) {
    QMessageBox boite(QMessageBox::Critical, QCoreApplication::applicationName(), message,
                      QMessageBox::Ok, parent);
    boite.exec();
}

void Messagerie::Information(QWidget* parent, const QString& message) {
    QMessageBox boite(QMessageBox::NoIcon, QCoreApplication::applicationName(), message,
                      QMessageBox::Ok, parent);
    boite.exec();
}

QString AvecPointFinal(QString message) {
    // "Erreur inattendue" becomes "Erreur inattendue."; a text already ending in '.' is left
    // unchanged.
    if (!message.endsWith(QLatin1Char('.'))) message += QLatin1Char('.');
    return message;
}

QString TexteErreur(const std::exception& erreur) {
    // The library's own message for a failed allocation is not for the user.
    if (dynamic_cast<const std::bad_alloc*>(&erreur) != nullptr)
        return AvecPointFinal(QStringLiteral("Mémoire insuffisante"));
    // The what() bytes are read as UTF-8.
    return AvecPointFinal(QString::fromUtf8(erreur.what()));
}

} // namespace zonaplot::ui
