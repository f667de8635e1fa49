#include "messagerie.h"

#include <QCoreApplication>
#include <QMessageBox>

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
    if (!message.endsWith(QLatin1Char('.'))) message += QLatin1Char('.');
    return message;
}

QString TexteErreur(const std::exception& erreur) {
    return AvecPointFinal(QString::fromUtf8(erreur.what()));
}

} // namespace zonaplot::ui
