// The settings kept between sessions: those that no document holds (the
// wavelength, the printer's resolution, black and white or 256 levels, the
// two screen colours, the print offsets, "Miroir") and the places of the
// windows. They are written when the program ends and read when it starts;
// a document opened later still sets its own settings. A value that cannot
// be read (a file edited by hand, another version) leaves the designed one.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <cmath>
#include <optional>
#include <utility>

#include "barre_etat.h"
#include "core/conversions.h"
#include "fenetre_principale.h"
#include "ui/affichage/fenetre_holo.h"
#include "ui/apropos/fenetre_texte.h"
#include "ui/reconstruction/fenetre_reconstruction.h"
#include "ui/application/reglages_programme.h"

namespace zonaplot::ui {

namespace {

const QString Groupe = QStringLiteral("Reglages");
const QString GroupeFenetres = QStringLiteral("Fenetres");

// The designed values.
constexpr double LambdaDefaut = 632.8;
constexpr int ResImpDefaut = 600;
constexpr int Couleur1Defaut = 0;
constexpr int Couleur2Defaut = 1;

// The field's integer, when it holds one.
std::optional<int32_t> Entier(const QLineEdit* champ) {
    int32_t v = 0;
    if (!EssayerEntier(champ->text().toStdString(), v)) return std::nullopt;
    return v;
}

std::optional<int> EntierLu(const QSettings& r, const QString& cle) {
    bool lu = false;
    const int v = r.value(cle).toInt(&lu);
    if (!lu) return std::nullopt;
    return v;
}

// QSettings writes "true" or "false"; anything else is not a choice.
std::optional<bool> BooleenLu(const QSettings& r, const QString& cle) {
    const QString texte = r.value(cle).toString();
    if (texte == QLatin1String("true")) return true;
    if (texte == QLatin1String("false")) return false;
    return std::nullopt;
}

void FixerCouleur(QComboBox* liste, std::optional<int> index) {
    if (index && *index >= 0 && *index < liste->count()) liste->setCurrentIndex(*index);
}

} // namespace

void TF::RestaurerReglagesRetenus() {
    const auto r = ReglagesProgramme();
    r->beginGroup(Groupe);
    bool lu = false;
    const double lambda = r->value(QStringLiteral("Lambda")).toDouble(&lu);
    if (lu && std::isfinite(lambda)) edLambda->setText(QString::fromStdString(FormaterReel(lambda, separateur_)));
    if (const auto v = EntierLu(*r, QStringLiteral("Resolution"))) edResImp->setText(QString::number(*v));
    if (const auto v = EntierLu(*r, QStringLiteral("DecalageX"))) edDecalX->setText(QString::number(*v));
    if (const auto v = EntierLu(*r, QStringLiteral("DecalageY"))) edDecalY->setText(QString::number(*v));
    FixerCouleur(cbCouleur1, EntierLu(*r, QStringLiteral("Couleur1")));
    FixerCouleur(cbCouleur2, EntierLu(*r, QStringLiteral("Couleur2")));
    // Set as a click would: the colour lists and "Fond blanc" follow.
    if (const auto noirBlanc = BooleenLu(*r, QStringLiteral("NoirBlanc")))
        CocherCommeUnClic(*noirBlanc ? rbNoirBlanc : rb256niv, true);
    if (const auto miroir = BooleenLu(*r, QStringLiteral("Miroir"))) cbMiroir->setChecked(*miroir);
    r->endGroup();
    RestaurerPlace(this);
}

void TF::RetenirReglages() {
    const auto r = ReglagesProgramme();
    r->beginGroup(Groupe);
    // A field left with a text it refuses keeps the value remembered before.
    Etendu lambda = 0;
    if (EssayerDecimal(edLambda->text().toStdString(), separateur_, lambda))
        r->setValue(QStringLiteral("Lambda"), static_cast<double>(lambda));
    if (const auto v = Entier(edResImp)) r->setValue(QStringLiteral("Resolution"), *v);
    if (const auto v = Entier(edDecalX)) r->setValue(QStringLiteral("DecalageX"), *v);
    if (const auto v = Entier(edDecalY)) r->setValue(QStringLiteral("DecalageY"), *v);
    r->setValue(QStringLiteral("Couleur1"), cbCouleur1->currentIndex());
    r->setValue(QStringLiteral("Couleur2"), cbCouleur2->currentIndex());
    r->setValue(QStringLiteral("NoirBlanc"), rbNoirBlanc->isChecked());
    r->setValue(QStringLiteral("Miroir"), cbMiroir->isChecked());
    r->endGroup();
    r->beginGroup(GroupeFenetres);
    for (QWidget* fenetre : {static_cast<QWidget*>(this), static_cast<QWidget*>(FHolo),
                             static_cast<QWidget*>(FAide), static_cast<QWidget*>(FReconstruction)})
        if (fenetre != nullptr) r->setValue(fenetre->objectName(), fenetre->saveGeometry());
    if (FHolo != nullptr) r->setValue(QStringLiteral("BarreHologramme"), FHolo->BarreDemandee());
    r->endGroup();
    if (!EcrireReglages(*r)) SignalerReglagesNonEcrits();
}

bool TF::RestaurerPlace(QWidget* fenetre) {
    const auto r = ReglagesProgramme();
    const QByteArray place = r->value(GroupeFenetres + QLatin1Char('/') + fenetre->objectName()).toByteArray();
    // Qt brings a place beyond today's screens back onto one, and refuses
    // bytes that are no saved place.
    return !place.isEmpty() && fenetre->restoreGeometry(place);
}

void TF::RestaurerBarreHolo() {
    const auto r = ReglagesProgramme();
    if (const auto barre = BooleenLu(*r, GroupeFenetres + QStringLiteral("/BarreHologramme")))
        FHolo->FixerBarreDemandee(*barre);
}

void TF::miReglagesDefautClick() {
    // The panel is locked while a computation reads it.
    if (CalculEnCours()) return;
    edLambda->setText(QString::fromStdString(FormaterReel(LambdaDefaut, separateur_)));
    edResImp->setText(QString::number(ResImpDefaut));
    edDecalX->setText(QStringLiteral("0"));
    edDecalY->setText(QStringLiteral("0"));
    cbCouleur1->setCurrentIndex(Couleur1Defaut);
    cbCouleur2->setCurrentIndex(Couleur2Defaut);
    CocherCommeUnClic(rb256niv, true);
    cbMiroir->setChecked(false);
    // Nothing of these is remembered any more: the next start is as the
    // first one.
    const auto r = ReglagesProgramme();
    r->remove(Groupe);
    if (!EcrireReglages(*r)) SignalerReglagesNonEcrits();
    LibererFocus();
}

void TF::SignalerReglagesNonEcrits() {
    // Said once: every later write would fail the same way.
    if (std::exchange(reglagesNonEcritsSignale_, true)) return;
    StatusBar->FixerTexte(PanneauEtape, QStringLiteral("Réglages non enregistrés"));
}

void TF::ConstruireReglagesDefaut() {
    miReglagesDefaut = new QAction(QStringLiteral("Réglages par &défaut"), this);
    miReglagesDefaut->setObjectName(QStringLiteral("miReglagesDefaut"));
    miActions->addSeparator();
    miActions->addAction(miReglagesDefaut);
    CommandesHorsCalcul->addAction(miReglagesDefaut);
    Relier(miReglagesDefaut, &QAction::triggered, &TF::miReglagesDefautClick);
}

} // namespace zonaplot::ui
