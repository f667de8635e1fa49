#pragma once
// The options of a 3D model's import: the number of points, the quarter
// turns (and which way they go), the mirror, the hidden-face option and,
// for clouds, the isolated points, with the number of points the model
// gives for the options shown and what the model's reading found (faces
// that disagree, isolated points left out, a model framed by strays).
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
    QCheckBox* cbPointsIsoles = nullptr;
    QLabel* lbSensRotation = nullptr;
    QLabel* lbPointsModele = nullptr;
    QLabel* lbRemarques = nullptr;

  private:
    // Counts again what the model gives for the options now shown.
    void Recompter();

    std::function<size_t(const OptionsImport&)> positions_;
    BilanModele bilan_;
    bool maillage_ = false;
};

// The remarks on the model for the options shown, one a line; empty when
// there is nothing to say.
QString TexteRemarques(const BilanModele& bilan, bool maillage, bool ignorerIsoles);

// "12 345": thousands apart, as French writes them.
QString NombreEnFrancais(size_t n);

} // namespace zonaplot::ui
