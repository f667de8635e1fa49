// Actions > Niveaux: how the sums of the zones become the 256 levels. One
// rule is checked at a time; choosing the clipped one asks its k, and a
// cancelled question leaves the rule that was checked before.
#include "fenetre_principale.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <algorithm>

namespace zonaplot::ui {

namespace {
QAction* Regle(QMenu* menu, QActionGroup* groupe, const char* nom, const QString& texte) {
    QAction* a = menu->addAction(texte);
    a->setObjectName(QString::fromLatin1(nom));
    a->setCheckable(true);
    groupe->addAction(a);
    return a;
}
} // namespace

void TF::ConstruireMenuNiveaux() {
    miNiveaux = miActions->addMenu(QStringLiteral("&Niveaux"));
    miNiveaux->setObjectName(QStringLiteral("miNiveaux"));
    miNiveaux->menuAction()->setObjectName(QStringLiteral("miNiveauxMenu"));
    auto* regles = new QActionGroup(miNiveaux);
    regles->setObjectName(QStringLiteral("ReglesNiveaux"));
    regles->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    miNiveauxNormalises = Regle(miNiveaux, regles, "miNiveauxNormalises", QStringLiteral("Normalisés"));
    miNiveauxEtires = Regle(miNiveaux, regles, "miNiveauxEtires", QStringLiteral("Étirés"));
    miNiveauxEcretes = Regle(miNiveaux, regles, "miNiveauxEcretes", QStringLiteral("Écrêtés à ± k σ ..."));
    miNiveauxNormalises->setChecked(true);
}

void TF::ConnecterNiveaux() {
    for (QAction* a : {miNiveauxNormalises, miNiveauxEtires, miNiveauxEcretes})
        connect(a, &QAction::triggered, this, [this, a] { Proteger([this, a] { miNiveauxClick(a); }); });
}

void TF::miNiveauxClick(QAction* article) {
    // The running computation reads the rule it started with; the submenu
    // is locked meanwhile, this is for a trigger that bypasses it.
    const auto cocherActuelle = [this] {
        QAction* actuelle = niveaux_ == ReglesNiveaux::Etires    ? miNiveauxEtires
                            : niveaux_ == ReglesNiveaux::Ecretes ? miNiveauxEcretes
                                                                 : miNiveauxNormalises;
        actuelle->setChecked(true);
    };
    if (CalculEnCours()) {
        cocherActuelle();
        return;
    }
    if (article == miNiveauxEcretes) {
        const std::optional<int> k = dialogues_.SigmasEcretes(this, sigmas_);
        if (!k) {
            // The group has already checked the clipped rule.
            cocherActuelle();
            return;
        }
        sigmas_ = std::clamp(*k, SigmasMin, SigmasMax);
        niveaux_ = ReglesNiveaux::Ecretes;
    } else {
        niveaux_ = article == miNiveauxEtires ? ReglesNiveaux::Etires : ReglesNiveaux::Normalises;
    }
    LibererFocus();
}

} // namespace zonaplot::ui
