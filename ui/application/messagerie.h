#pragma once
// Where the windows send the messages they show to the user. The program uses
// real message boxes; tests replace it to read the messages instead.
#include <QString>
#include <exception>

class QWidget;

namespace zonaplot::ui {

class Messagerie {
public:
    virtual ~Messagerie() = default;
    // The application's default error handler: a box titled with the
    // application's title, with an error icon and an OK button.
    virtual void Erreur(QWidget* parent, const QString& message);
    // A plain box with an OK button.
    virtual void Information(QWidget* parent, const QString& message);
};

// The message of an error as the user reads it: a full stop is added when it
// does not end with one.
QString TexteErreur(const std::exception& erreur);
QString AvecPointFinal(QString message);

} // namespace zonaplot::ui
