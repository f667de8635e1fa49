#pragma once
// The options of a 3D model's import: the number of points, the quarter
// turns, the mirror and the hidden-face option, with the number of points
// the model gives for the options shown.
#include "ui/principal/dialogues.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace zonaplot::ui {

class TDialogueImport : public QDialog {
  public:
    TDialogueImport(const DemandeImport& demande, QWidget* parent);
    OptionsImport Options() const;

    QSpinBox* edPoints = nullptr;
    QComboBox* cbRotationX = nullptr;
    QComboBox* cbRotationY = nullptr;
    QComboBox* cbRotationZ = nullptr;
    QCheckBox* cbMiroirZ = nullptr;
    QCheckBox* cbFacesCachees = nullptr;
    QLabel* lbPointsModele = nullptr;

  private:
    // Counts again what the model gives for the options now shown.
    void Recompter();

    std::function<size_t(const OptionsImport&)> positions_;
};

// "12 345": thousands apart, as French writes them.
QString NombreEnFrancais(size_t n);

} // namespace zonaplot::ui
