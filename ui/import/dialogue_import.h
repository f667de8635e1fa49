#pragma once
// The options of a 3D model's import: the number of points, the quarter
// turns (and which way they go), the mirror, the hidden-face option and,
// for clouds, the isolated points, with a preview of what the model gives
// for the options shown: its size and bounding box, the number of
// positions, the points kept drawn in a front and a side view, and what the
// model's reading found (faces that disagree, isolated points left out, a
// model framed by strays). The preview is computed off the window's thread,
// so that the dialog answers while a large model is sampled.
#include "calcul_apercu.h"
#include "ui/principal/dialogues.h"

#include <QDialog>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace zonaplot::ui {

class TDialogueImport : public QDialog {
  public:
    TDialogueImport(const DemandeImport& demande, QWidget* parent);
    ~TDialogueImport() override;
    OptionsImport Options() const;
    // Closes the dialog, then waits for the sampling in progress, if any,
    // with the windows painting (but taking no input until it ends).
    void done(int resultat) override;
    // The options of the preview shown, once one is.
    std::optional<OptionsImport> OptionsApercu() const { return optionsApercu_; }

    QSpinBox* edPoints = nullptr;
    QComboBox* cbRotationX = nullptr;
    QComboBox* cbRotationY = nullptr;
    QComboBox* cbRotationZ = nullptr;
    QCheckBox* cbMiroirZ = nullptr;
    QCheckBox* cbFacesCachees = nullptr;
    QLabel* lbModele = nullptr;
    QLabel* lbPointsModele = nullptr;
    QLabel* ImageApercuXY = nullptr;
    QLabel* ImageApercuZY = nullptr;
    QCheckBox* cbPointsIsoles = nullptr;
    QLabel* lbSensRotation = nullptr;
    QLabel* lbRemarques = nullptr;

  private:
    // Asks for the preview of the options now shown.
    void Recompter();
    void Montrer(const Apercu& apercu);

    uint64_t numero_ = 0;
    std::optional<OptionsImport> optionsApercu_;
    std::unique_ptr<CalculApercu> calcul_;
    BilanModele bilan_;
    bool maillage_ = false;
};

// The remarks on the model for the options shown, one a line; empty when
// there is nothing to say.
QString TexteRemarques(const BilanModele& bilan, bool maillage, bool ignorerIsoles);

// "12 345": thousands apart, as French writes them.
QString NombreEnFrancais(size_t n);

} // namespace zonaplot::ui
