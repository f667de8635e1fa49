#pragma once
// A window that shows a plain text to read (the help, the licence): the text
// cannot be changed, a search field finds words in it, forward or back.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zonaplot::ui {

class TFTexte : public QDialog {
    Q_OBJECT
  public:
    TFTexte(const QString& nom, const QString& titre, QWidget* parent);

    void FixerTexte(const QString& texte);
    QString Texte() const;

    // The next place of the searched words from the caret (the previous one
    // when `enArriere`), going round at the end; says so when there is none.
    bool Chercher(bool enArriere = false);

    QPlainTextEdit* edTexte = nullptr;
    QLineEdit* edRecherche = nullptr;
    QPushButton* btnPrecedent = nullptr;
    QPushButton* btnSuivant = nullptr;
    QLabel* lbRecherche = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* evenement) override;
    void showEvent(QShowEvent* evenement) override;

  private:
    // Typing searches again from where the last match began.
    void RechercheModifiee();
};

} // namespace zonaplot::ui
