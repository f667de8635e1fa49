#pragma once
// The controls of the reconstruction window that say how the print is
// viewed: the laser lighting it (the computation's, a common pointer's or
// any other wavelength), the beam (plane, or diverging from a point before
// the plate), how the print modulates light and a laser printer's dot gain;
// and, under them, the peak over mean of the picture, to compare prints.
// None changes the hologram: the window's plate stays, only the light is
// computed again.
#include "core/reconstruction/modele_plaque.h"
#include "core/reconstruction/propagation.h"

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace zonaplot::ui {

class TReglagesVue : public QWidget {
    Q_OBJECT
  public:
    explicit TReglagesVue(QWidget* parent = nullptr);

    // The computation's wavelength (metres), the first choice of the laser
    // list, and the decimal separator of the texts.
    void FixerCalcul(double lambda, char separateur);

    // The plate's optics (side, pitch, the computation's wavelength) lit by
    // the chosen beam.
    reconstruction::Optique Vue(const reconstruction::Optique& plaque) const;
    reconstruction::Impression ImpressionChoisie() const;
    // The peak over mean of the picture shown and the print it is for; no
    // value (< 0): nothing shown.
    void FixerPicSurMoyenne(double valeur, reconstruction::ModelePlaque modele);

    QComboBox* cbLaser = nullptr;
    QDoubleSpinBox* spLambdaVue = nullptr; // nm
    QComboBox* cbFaisceau = nullptr;
    QDoubleSpinBox* spSource = nullptr; // m
    QComboBox* cbModelePlaque = nullptr;
    QDoubleSpinBox* spEngraissement = nullptr; // pixel
    QLabel* lbRendement = nullptr;

  signals:
    // Any of the choices changed.
    void Change();

  private:
    void MettreAJour();
    double lambdaCalcul_ = 632.8e-9;
    char separateur_ = '.';
};

} // namespace zonaplot::ui
