#pragma once
// "Options du PDF": the page the image is centred on and whether a caption
// goes under it.
#include "ui/principal/dialogues.h"

#include <QDialog>

class QCheckBox;
class QComboBox;

namespace zonaplot::ui {

class TDialoguePdf : public QDialog {
    Q_OBJECT
  public:
    TDialoguePdf(QWidget* parent, const ChoixPdf& initial);
    ChoixPdf Choix() const;

    QComboBox* cbPage = nullptr;
    QCheckBox* cbLegende = nullptr;
};

} // namespace zonaplot::ui
