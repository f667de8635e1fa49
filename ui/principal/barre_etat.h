#pragma once
// The main window's status bar: eight panels of fixed widths, indexed from 0.
#include <QString>
#include <QWidget>
#include <array>

class QLabel;

namespace zonaplot::ui {

class TBarreEtat : public QWidget {
public:
    static constexpr int NbPanneaux = 8;
    explicit TBarreEtat(QWidget* parent);
    QString Texte(int panneau) const;
    void FixerTexte(int panneau, const QString& texte);
    // The last panel may widen to the left, down to `gauche`, for a text
    // longer than its width ("20000 points importés"), instead of cutting it.
    void PermettreElargissement(int gauche);

protected:
    void resizeEvent(QResizeEvent* evenement) override;

private:
    void AjusterDernier();
    std::array<QLabel*, NbPanneaux> panneaux_{};
    int gaucheMin_ = -1;
};

} // namespace zonaplot::ui
