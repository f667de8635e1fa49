#include "barre_etat.h"

#include <QLabel>
#include <algorithm>

namespace zonaplot::ui {

namespace {
struct DescriptionPanneau {
    int largeur;
    bool centre;
    bool creux;  // lowered bevel
    const char* texte;
};
constexpr std::array<DescriptionPanneau, TBarreEtat::NbPanneaux> Panneaux{{
    {25, true, false, "X :"},
    {50, true, true, "0"},
    {25, true, false, "Y :"},
    {50, true, true, "0"},
    {25, true, false, "Z :"},
    {50, true, true, "0"},
    {300, false, false, ""},
    {50, true, true, ""},
}};
} // namespace

TBarreEtat::TBarreEtat(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StatusBar"));
    int gauche = 0;
    for (int i = 0; i < NbPanneaux; ++i) {
        const DescriptionPanneau& d = Panneaux[static_cast<size_t>(i)];
        auto* panneau = new QLabel(QString::fromUtf8(d.texte), this);
        panneau->setObjectName(QStringLiteral("StatusBarPanel%1").arg(i));
        panneau->setAlignment((d.centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        if (d.creux) panneau->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panneau->setGeometry(gauche, 2, d.largeur, 17);
        gauche += d.largeur;
        panneaux_[static_cast<size_t>(i)] = panneau;
    }
}

void TBarreEtat::resizeEvent(QResizeEvent*) {
    // The last panel takes the rest of the bar.
    QLabel* dernier = panneaux_.back();
    const int largeur = std::max(Panneaux.back().largeur, width() - dernier->x());
    dernier->resize(largeur, dernier->height());
}

QString TBarreEtat::Texte(int panneau) const { return panneaux_.at(static_cast<size_t>(panneau))->text(); }

void TBarreEtat::FixerTexte(int panneau, const QString& texte) {
    panneaux_.at(static_cast<size_t>(panneau))->setText(texte);
}

} // namespace zonaplot::ui
