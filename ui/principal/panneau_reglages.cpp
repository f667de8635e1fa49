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
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QVariant>

#include "core/conversions.h"
#include "core/erreurs.h"
#include "core/explications.h"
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
        // Only a text the field accepts becomes the revert text: after a
        // refused one, Esc still brings back the last good value.
        if (!RefusChamp(champ)) FixerHint(champ, champ->text());
        // Leaving the field runs its check, after the revert text is set.
        LibererFocus();
    }
}

std::string TF::NomChamp(const QLineEdit* champ) const {
    const NomsReglages noms;
    if (champ == edResImp) return std::string(noms(Reglage::ResImp));
    if (champ == edEchTZ) return std::string(noms(Reglage::TailleZ));
    if (champ == edEchPZ) return std::string(noms(Reglage::PositionZ));
    if (champ == edCoteHolo) return std::string(noms(Reglage::CoteHolo));
    if (champ == edEchXY) return std::string(noms(Reglage::TailleObjet));
    if (champ == edLambda) return std::string(noms(Reglage::Lambda));
    if (champ == edEpsilon) return std::string(noms(Reglage::Etendue));
    if (champ == edDecalX) return "« X » de « Décalage impression (pix) »";
    if (champ == edDecalY) return "« Y » de « Décalage impression (pix) »";
    return "Ce champ";
}

std::optional<std::string> TF::RefusChamp(const QLineEdit* champ) const {
    const std::string texte = Texte(champ);
    const bool decimal = champ == edLambda || champ == edEchTZ || champ == edEchPZ ||
                         (champ == edEpsilon && !rbPix->isChecked());
    if (decimal) {
        Etendu valeur;
        if (EssayerDecimal(texte, separateur_, valeur)) return std::nullopt;
        return "« " + texte + " » n'est pas une valeur décimale correcte. " + AttenteDecimal(NomChamp(champ));
    }
    int32_t valeur;
    if (EssayerEntier(texte, valeur)) return std::nullopt;
    std::string message = "« " + texte + " » n'est pas une valeur entière correcte. " + AttenteEntier(NomChamp(champ));
    if (champ == edEpsilon) message += " en mode « Rayon (pix) »";
    return message;
}

void TF::RefuserChamp(QLineEdit* champ, const std::string& message) {
    RendreActif(champ);
    // Said once the focus has settled back in the field, not from inside
    // the focus change that is running; one box for a burst of refusals.
    if (refusEnAttente_) return;
    refusEnAttente_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, texte = QString::fromStdString(message)] {
            refusEnAttente_ = false;
            messagerie_.Erreur(this, AvecPointFinal(texte));
        },
        Qt::QueuedConnection);
}

void TF::edIntExit(QLineEdit* champ) {
    if (const auto refus = RefusChamp(champ)) RefuserChamp(champ, *refus);
}

void TF::edEchZExit(QLineEdit* champ) {
    // Both fields are checked: the other one may hold a text that a
    // document brought.
    std::optional<std::string> refus = RefusChamp(edEchTZ);
    if (!refus) refus = RefusChamp(edEchPZ);
    if (refus) {
        RefuserChamp(champ, *refus);
        return;
    }
    const Scene& scene = Modele().scene();
    if (scene.ASelection()) {
        edSelZf->setText(QString::fromStdString(
            TexteProfondeur(Texte(edEchTZ), Texte(edEchPZ), scene.Selection().Z, separateur_)));
    }
}

void TF::edCoteHoloExit() {
    if (const auto refus = RefusChamp(edCoteHolo)) {
        RefuserChamp(edCoteHolo, *refus);
        return;
    }
    int32_t valeur = 0;
    EssayerEntier(Texte(edCoteHolo), valeur);
    if (valeur > Modele().TailleMax) edCoteHolo->setText(QString::number(Modele().TailleMax));
}

void TF::edEpsilonExit() {
    if (const auto refus = RefusChamp(edEpsilon)) RefuserChamp(edEpsilon, *refus);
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
    // The levels' rule only applies to 256 levels.
    miNiveaux->menuAction()->setEnabled(couleurs);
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
    c.Niveaux = niveaux_;
    c.Sigmas = sigmas_;
    return c;
}

} // namespace zonaplot::ui
