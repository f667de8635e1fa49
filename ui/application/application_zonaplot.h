#pragma once
// The application object. Its notify() is the last safety net: an exception
// that escaped a handler is reported after the event in progress ends,
// instead of crossing Qt's event loop. It also puts Qt's own texts (file and
// print dialogs, standard buttons) into French, whatever the system's
// language: every text the user sees is French.
#include <QApplication>
#include <QTranslator>

#include "messagerie.h"

namespace zonaplot::ui {

class ApplicationZonaplot : public QApplication {
public:
    ApplicationZonaplot(int& argc, char** argv);
    void FixerMessagerie(Messagerie* messagerie) { messagerie_ = messagerie; }
    bool notify(QObject* destinataire, QEvent* evenement) override;
    // Qt's French translations were found and installed.
    bool TraductionsQtChargees() const { return traductionsQt_; }

private:
    Messagerie* messagerie_ = nullptr;
    QTranslator traducteurQt_;
    bool traductionsQt_ = false;
};

} // namespace zonaplot::ui
