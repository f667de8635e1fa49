/*
 * Builds the status bar from a fixed table of panels, laid side by side by hand at the sum of the
 * widths before each, and keeps the last panel reaching the bar's right edge. A resize or a new
 * text in the last panel runs the same fit, which may also pull the panel left once
 * PermettreElargissement has set a limit.
 */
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
// Widths are in pixels; the first seven add up to 525, where the last panel starts.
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

void TBarreEtat::resizeEvent(QResizeEvent*) { AjusterDernier(); }

void TBarreEtat::AjusterDernier() {
    // The last panel takes the rest of the bar, from its designed place on,
    // and more to its left when its text needs it and it may.
    QLabel* dernier = panneaux_.back();
    int gauche = 0;
    for (size_t i = 0; i + 1 < Panneaux.size(); ++i) gauche += Panneaux[i].largeur;
    const int largeur = std::max(Panneaux.back().largeur, width() - gauche);
    // The label's frame and margins, plus 6 pixels, are added to the text's width, giving the
    // width the whole label needs.
    const int marges = dernier->width() - dernier->contentsRect().width() + 2 * dernier->margin() + 6;
    const int voulue = dernier->fontMetrics().horizontalAdvance(dernier->text()) + marges;
    // With a bar 900 wide the panel is 375 wide at 525; a text needing 500 moves it to 400, or to
    // gaucheMin_ if that is greater. Without a limit (-1) it never moves.
    if (voulue > largeur && gaucheMin_ >= 0) gauche = std::max(gaucheMin_, std::min(gauche, width() - voulue));
    dernier->setGeometry(gauche, dernier->y(), std::max(largeur, width() - gauche), dernier->height());
}

void TBarreEtat::PermettreElargissement(int gauche) {
    gaucheMin_ = gauche;
    AjusterDernier();
}

QString TBarreEtat::Texte(int panneau) const { return panneaux_.at(static_cast<size_t>(panneau))->text(); }

void TBarreEtat::FixerTexte(int panneau, const QString& texte) {
    panneaux_.at(static_cast<size_t>(panneau))->setText(texte);
    if (panneau == NbPanneaux - 1) AjusterDernier();
}

} // namespace zonaplot::ui
