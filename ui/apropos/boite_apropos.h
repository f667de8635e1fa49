#pragma once
// The about box AboutBox: created at start and hidden, shown modally from the
// "Aide" menu. It names the program, its version and its licence, whose
// full text its last line shows.
#include <QDialog>

namespace zonaplot::ui {

class TFTexte;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox();

    // Shows the box modally, centred on the screen, until it closes.
    void Montrer();

    // Handlers.
    void SpeedButton1Click();
    void FormKeyDown(int touche);
    // Shows the licence's text over the box, modally, until it is closed.
    void Label1Click();

protected:
    void keyPressEvent(QKeyEvent* evenement) override;

private:
    TFTexte* licence_ = nullptr;
};

} // namespace zonaplot::ui
