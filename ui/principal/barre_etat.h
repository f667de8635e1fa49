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

protected:
    void resizeEvent(QResizeEvent* evenement) override;

private:
    std::array<QLabel*, NbPanneaux> panneaux_{};
};

} // namespace zonaplot::ui
