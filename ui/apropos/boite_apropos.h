#pragma once
// The about box AboutBox: created at start and hidden, shown modally from the
// "Aide" menu. It also hands the help text and the contact address to the
// desktop, which opens them with the user's default programs.
#include <QDialog>
#include <QUrl>
#include <functional>

namespace zonaplot::ui {

// The author's contact address: the text of the contact line and the target
// of its mail link.
QString AdresseContact();

// The help text, beside the program file.
QString CheminAide();

// Asks the desktop to open an address with the user's default program for it
// (never through a shell). Nothing is reported when it cannot.
using OuvertureBureau = std::function<void(const QUrl&)>;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox();

    // Shows the box modally, centred on the screen, until it closes.
    void Montrer();

    // Tests replace the desktop's opening to see what it would have opened.
    void RemplacerOuverture(OuvertureBureau ouverture) { ouverture_ = std::move(ouverture); }
    void OuvrirAvecLeBureau(const QUrl& adresse) const;

    // Handlers.
    void SpeedButton1Click();
    void FormKeyDown(int touche);
    void Label1Click();

protected:
    void keyPressEvent(QKeyEvent* evenement) override;

private:
    OuvertureBureau ouverture_;
};

} // namespace zonaplot::ui
