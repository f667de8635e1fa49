#pragma once
// The application object. Its notify() is the last safety net: an exception
// that escaped a handler is reported after the event in progress ends,
// instead of crossing Qt's event loop.
#include <QApplication>

#include "messagerie.h"

namespace zonaplot::ui {

class ApplicationZonaplot : public QApplication {
public:
    ApplicationZonaplot(int& argc, char** argv);
    void FixerMessagerie(Messagerie* messagerie) { messagerie_ = messagerie; }
    bool notify(QObject* destinataire, QEvent* evenement) override;

private:
    Messagerie* messagerie_ = nullptr;
};

} // namespace zonaplot::ui
