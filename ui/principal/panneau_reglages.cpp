// The settings panel while the user works in it: the revert text of every
// edit field (Esc brings it back, Enter commits it), the check of each field
// when it is left, the memory of the three emission-limit modes, and the
// rules by which the colour and emission options enable one another.
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QVariant>

#include "core/conversions.h"
#include "core/erreurs.h"
#include "core/scene.h"
#include "fenetre_principale.h"

namespace zonaplot::ui {

namespace {
constexpr const char* ProprieteHint = "Hint";

std::string Texte(const QLineEdit* champ) { return champ->text().toStdString(); }

// Focus changes that are not the user moving between controls: the window
// losing or regaining activation, a menu opening.
bool ChangementDeFenetre(const QFocusEvent* e) {
    return e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
}
} // namespace

QString TF::Hint(const QLineEdit* champ) { return champ->property(ProprieteHint).toString(); }

void TF::FixerHint(QLineEdit* champ, const QString& texte) { champ->setProperty(ProprieteHint, texte); }

void TF::FixerSortieChamp(QLineEdit* champ, std::function<void(QLineEdit*)> sortie) {
    AttacherChamp(champ);
    sortiesChamps_[champ] = std::move(sortie);
}

void TF::AttacherChamp(QLineEdit* champ) {
    if (sortiesChamps_.count(champ) == 0) {
        sortiesChamps_[champ] = nullptr;
        champ->installEventFilter(this);
    }
}

void TF::ConnecterReglages() {
    for (QLineEdit* champ : {edDecalX, edDecalY, edEchXY, edResImp, edLambda})
        FixerSortieChamp(champ, [this](QLineEdit* c) { edIntExit(c); });
    for (QLineEdit* champ : {edEchTZ, edEchPZ})
        FixerSortieChamp(champ, [this](QLineEdit* c) { edEchZExit(c); });
    FixerSortieChamp(edCoteHolo, [this](QLineEdit*) { edCoteHoloExit(); });
    FixerSortieChamp(edEpsilon, [this](QLineEdit*) { edEpsilonExit(); });
    // The selection fields share the revert text; their check on leaving
    // belongs to the selection panel.
    for (QLineEdit* champ : {edSelX, edSelY, edSelZ}) AttacherChamp(champ);

    // A state change runs the click handler, whoever made it; a radio button
    // turned off runs nothing.
    for (QRadioButton* mode : {rbVar, rbPix, rbTminL}) {
        connect(mode, &QRadioButton::toggled, this, [this](bool coche) {
            if (coche) Proteger([this] { rbEpsClick(); });
        });
    }
    for (QRadioButton* couleur : {rbNoirBlanc, rb256niv}) {
        connect(couleur, &QRadioButton::toggled, this, [this](bool coche) {
            if (coche) Proteger([this] { rbCouleurClick(); });
        });
    }
    connect(cbEpsilon, &QCheckBox::toggled, this, [this] { Proteger([this] { cbEpsilonClick(); }); });
}

bool TF::FiltrerChamp(QLineEdit* champ, QEvent* evenement) {
    switch (evenement->type()) {
    case QEvent::FocusIn:
        if (!focusSansControle_ && !ChangementDeFenetre(static_cast<QFocusEvent*>(evenement)))
            Proteger([&] { edXEnter(champ); });
        return false;
    case QEvent::FocusOut: {
        if (focusSansControle_ || ChangementDeFenetre(static_cast<QFocusEvent*>(evenement))) return false;
        // The field takes its loss of focus first; the check may give the
        // focus back to it.
        static_cast<QObject*>(champ)->event(evenement);
        const auto& sortie = sortiesChamps_[champ];
        if (sortie) Proteger([&] { sortie(champ); });
        return true;
    }
    case QEvent::KeyPress: {
        const int touche = static_cast<QKeyEvent*>(evenement)->key();
        if (touche == Qt::Key_Escape || touche == Qt::Key_Return || touche == Qt::Key_Enter) {
            Proteger([&] { edXKeyDown(champ, touche); });
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void TF::edXEnter(QObject* emetteur) {
    if (auto* champ = qobject_cast<QLineEdit*>(emetteur)) FixerHint(champ, champ->text());
}

void TF::edXKeyDown(QLineEdit* champ, int touche) {
    if (touche == Qt::Key_Escape) {
        champ->setText(Hint(champ));
        champ->selectAll();
    } else if (touche == Qt::Key_Return || touche == Qt::Key_Enter) {
        FixerHint(champ, champ->text());
        // Leaving the field runs its check, after the revert text is set.
        LibererFocus();
    }
}

void TF::edIntExit(QLineEdit* champ) {
    bool correct;
    if (champ == edLambda) {
        Etendu valeur;
        correct = EssayerDecimal(Texte(champ), separateur_, valeur);
    } else {
        int32_t valeur;
        correct = EssayerEntier(Texte(champ), valeur);
    }
    if (!correct) RendreActif(champ);
}

void TF::edEchZExit(QLineEdit* champ) {
    const Scene& scene = Modele().scene();
    try {
        if (!scene.ASelection()) {
            DecimalDepuisTexte(Texte(edEchTZ), separateur_);
            DecimalDepuisTexte(Texte(edEchPZ), separateur_);
        } else {
            edSelZf->setText(QString::fromStdString(
                TexteProfondeur(Texte(edEchTZ), Texte(edEchPZ), scene.Selection().Z, separateur_)));
        }
    } catch (const Erreur&) {
        RendreActif(champ);
    }
}

void TF::edCoteHoloExit() {
    int32_t valeur;
    if (!EssayerEntier(Texte(edCoteHolo), valeur)) {
        RendreActif(edCoteHolo);
        return;
    }
    if (valeur > Modele().TailleMax) edCoteHolo->setText(QString::number(Modele().TailleMax));
}

void TF::edEpsilonExit() {
    bool correct;
    if (rbPix->isChecked()) {
        int32_t valeur;
        correct = EssayerEntier(Texte(edEpsilon), valeur);
    } else {
        Etendu valeur;
        correct = EssayerDecimal(Texte(edEpsilon), separateur_, valeur);
    }
    if (!correct) RendreActif(edEpsilon);
}

void TF::rbEpsClick() {
    std::string etendue = Texte(edEpsilon);
    if (EchangerMode(rbVar->isChecked(), rbPix->isChecked(), Modele().modes, etendue)) {
        edEpsilon->setText(QString::fromStdString(etendue));
        // Esc in the field brings back the mode's value.
        FixerHint(edEpsilon, edEpsilon->text());
    }
    LibererFocus();
}

namespace {
// "Fond blanc" matters only for a black-and-white image with a limited emission.
void RegleFond(QCheckBox* cbFondBl, const QRadioButton* rb256niv, const QCheckBox* cbEpsilon) {
    cbFondBl->setEnabled(!rb256niv->isChecked() && cbEpsilon->isChecked());
}
} // namespace

void TF::cbEpsilonClick() {
    gbEpsilon->setEnabled(cbEpsilon->isChecked());
    RegleFond(cbFondBl, rb256niv, cbEpsilon);
    LibererFocus();
}

void TF::rbCouleurClick() {
    const bool couleurs = rb256niv->isChecked();
    cbCouleur1->setEnabled(couleurs);
    cbCouleur2->setEnabled(couleurs);
    RegleFond(cbFondBl, rb256niv, cbEpsilon);
    LibererFocus();
}

SaisieReglages TF::LireSaisieReglages() const {
    SaisieReglages s;
    s.ResImp = Texte(edResImp);
    s.TailleZ = Texte(edEchTZ);
    s.PositionZ = Texte(edEchPZ);
    s.CoteHolo = Texte(edCoteHolo);
    s.TailleObjet = Texte(edEchXY);
    s.Lambda = Texte(edLambda);
    s.Etendue = Texte(edEpsilon);
    s.Limiter = cbEpsilon->isChecked();
    s.NbLambdas = rbVar->isChecked();
    s.RayonPix = rbPix->isChecked();
    s.TailleMinLambda = rbTminL->isChecked();
    s.InverserCouleurs = cbPhiPi->isChecked();
    s.FondBlanc = cbFondBl->isChecked();
    s.Separateur = separateur_;
    return s;
}

SaisieProfondeur TF::LireSaisieProfondeur() const {
    SaisieProfondeur p;
    p.TailleZ = Texte(edEchTZ);
    p.PositionZ = Texte(edEchPZ);
    p.Separateur = separateur_;
    return p;
}

SaisieCouleurs TF::LireSaisieCouleurs() const {
    SaisieCouleurs c;
    c.NoirBlanc = rbNoirBlanc->isChecked();
    c.Couleur1 = cbCouleur1->currentIndex();
    c.Couleur2 = cbCouleur2->currentIndex();
    return c;
}

} // namespace zonaplot::ui
