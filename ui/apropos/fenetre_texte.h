#pragma once
// A window that shows a plain text to read (the help, the licence): the text
// cannot be changed, a search field finds words in it, forward or back. A
// text with underlined headings (a line of "=" or "-" under a title) gets
// its table of contents beside it: a click on a title shows that section.
#include <QDialog>
#include <QStringList>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;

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
    // The table of contents; hidden for a text without headings.
    QListWidget* lstSommaire = nullptr;
    QSplitter* spTexte = nullptr;

    // The headings of a text: their titles as the contents list them, and
    // the line each stands on (counted from 0).
    struct Rubrique {
        QString Titre;
        int Ligne = 0;
    };
    static std::vector<Rubrique> Rubriques(const QString& texte);
    // Shows the section of the `index`th heading at the top of the text,
    // with the caret on its title.
    void AllerALaRubrique(int index);

  protected:
    void keyPressEvent(QKeyEvent* evenement) override;
    void showEvent(QShowEvent* evenement) override;

  private:
    // Typing searches again from where the last match began.
    void RechercheModifiee();
    void DimensionnerSommaire();
    std::vector<Rubrique> rubriques_;
};

} // namespace zonaplot::ui
