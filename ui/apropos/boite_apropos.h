#pragma once
// The about box AboutBox: created at start and hidden, shown modally from the
// "Aide" menu.
#include <QDialog>

namespace zonaplot::ui {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox();
};

} // namespace zonaplot::ui
