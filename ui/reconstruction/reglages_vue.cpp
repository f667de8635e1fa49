/*
 * Builds the panel that says how the print is viewed and reads it back as optics and print
 * settings. Every control change goes through one handler, which first brings the wavelength box
 * and the enabled states in line with the choices and then emits Change. Vue and ImpressionChoisie
 * read the current controls on demand. FixerCalcul stores the computation's wavelength and the
 * separator used by the texts; until it is called, 632.8 nm and '.' apply and the first laser
 * entry has no text.
 */
#include "reglages_vue.h"

#include "core/conversions.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace zonaplot::ui {

namespace {

// The laser list: the computation's, three common pointers, any other.
constexpr double Pointeurs[] = {405, 532, 650};
// Index of "Autre" in cbLaser: index 0 is the computation's laser, and indices 1 to 3 read
// Pointeurs[index - 1], so index 2 gives 532 nm.
constexpr int ChoixAutre = 4;

} // namespace

TReglagesVue::TReglagesVue(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReglagesVue"));
    cbLaser = new QComboBox(this);
    cbLaser->setObjectName(QStringLiteral("cbLaser"));
    // Left empty here: FixerCalcul writes the computation's wavelength into it. The item order
    // must match Pointeurs and ChoixAutre.
    cbLaser->addItem(QString());
    cbLaser->addItem(QStringLiteral("405 nm (violet)"));
    cbLaser->addItem(QStringLiteral("532 nm (vert)"));
    cbLaser->addItem(QStringLiteral("650 nm (rouge)"));
    cbLaser->addItem(QStringLiteral("Autre"));
    spLambdaVue = new QDoubleSpinBox(this);
    spLambdaVue->setObjectName(QStringLiteral("spLambdaVue"));
    // setValue clamps to this range, so a computation wavelength outside 200–2000 nm shows
    // clamped. Vue does not read the box for index 0.
    spLambdaVue->setRange(200, 2000);
    spLambdaVue->setDecimals(1);
    spLambdaVue->setSuffix(QStringLiteral(" nm"));
    cbFaisceau = new QComboBox(this);
    cbFaisceau->setObjectName(QStringLiteral("cbFaisceau"));
    // Index 1 is the diverging beam; MettreAJour and Vue both test for that index.
    cbFaisceau->addItems({QStringLiteral("Onde plane"), QStringLiteral("Divergent, source à")});
    spSource = new QDoubleSpinBox(this);
    spSource->setObjectName(QStringLiteral("spSource"));
    // The minimum keeps a diverging beam's distance above 0, which is the value Vue gives for a
    // plane wave.
    spSource->setRange(0.01, 100000);
    spSource->setDecimals(2);
    spSource->setValue(2);
    spSource->setSuffix(QStringLiteral(" m"));
    spSource->setToolTip(QStringLiteral(
        "Distance entre la plaque et le point d'où diverge le faisceau, sur l'axe de la plaque"));
    cbModelePlaque = new QComboBox(this);
    cbModelePlaque->setObjectName(QStringLiteral("cbModelePlaque"));
    // The order must follow the values of ModelePlaque, because ImpressionChoisie casts the index
    // directly.
    cbModelePlaque->addItems({QStringLiteral("Amplitude (niveau)"),
                              QStringLiteral("Intensité (film, transparent)"),
                              QStringLiteral("Phase (impression blanchie)")});
    cbModelePlaque->setToolTip(QStringLiteral(
        "Comment l'impression module la lumière : transmittance en amplitude = niveau / 255, "
        "transmittance en intensité = niveau / 255, ou déphasage π × niveau / 255"));
    spEngraissement = new QDoubleSpinBox(this);
    spEngraissement->setObjectName(QStringLiteral("spEngraissement"));
    spEngraissement->setRange(0, reconstruction::EngraissementMax);
    spEngraissement->setDecimals(2);
    spEngraissement->setSingleStep(0.05);
    spEngraissement->setSuffix(QStringLiteral(" pixel"));
    spEngraissement->setToolTip(QStringLiteral(
        "Imprimante laser : l'encre de chaque point noir déborde de cette part de pixel de chaque côté"));
    lbRendement = new QLabel(this);
    lbRendement->setObjectName(QStringLiteral("lbRendement"));
    lbRendement->setWordWrap(true);

    // Gives each label an object name, like the controls, and parents it to the panel.
    const auto etiquette = [this](const char* nom, const QString& texte) {
        auto* l = new QLabel(texte, this);
        l->setObjectName(QString::fromLatin1(nom));
        return l;
    };
    auto* ligne = new QHBoxLayout;
    ligne->addWidget(etiquette("lbLaser", QStringLiteral("Laser de vue :")));
    ligne->addWidget(cbLaser);
    ligne->addWidget(spLambdaVue);
    ligne->addWidget(etiquette("lbFaisceau", QStringLiteral("Faisceau :")));
    ligne->addWidget(cbFaisceau);
    ligne->addWidget(spSource);
    ligne->addStretch(1);
    auto* ligne2 = new QHBoxLayout;
    ligne2->addWidget(etiquette("lbModelePlaque", QStringLiteral("Modèle de plaque :")));
    ligne2->addWidget(cbModelePlaque);
    ligne2->addWidget(etiquette("lbEngraissement", QStringLiteral("Engraissement :")));
    ligne2->addWidget(spEngraissement);
    ligne2->addStretch(1);
    auto* tout = new QVBoxLayout(this);
    tout->setContentsMargins(0, 0, 0, 0);
    tout->addLayout(ligne);
    tout->addLayout(ligne2);
    tout->addWidget(lbRendement);

    // Refreshing before emitting means a listener that reads the panel sees the wavelength box
    // already matching the laser choice.
    const auto changer = [this] {
        MettreAJour();
        emit Change();
    };
    connect(cbLaser, &QComboBox::currentIndexChanged, this, changer);
    connect(spLambdaVue, &QDoubleSpinBox::valueChanged, this, changer);
    connect(cbFaisceau, &QComboBox::currentIndexChanged, this, changer);
    connect(spSource, &QDoubleSpinBox::valueChanged, this, changer);
    connect(cbModelePlaque, &QComboBox::currentIndexChanged, this, changer);
    connect(spEngraissement, &QDoubleSpinBox::valueChanged, this, changer);
    // Sets the starting state: index 0 shows the default 632.8 nm and locks the box, and the
    // source box starts disabled for the plane wave. No Change is emitted during construction.
    MettreAJour();
}

// lambda is in metres and is shown ×1e9 in nm. Renaming an item keeps the current index, so no
// change signal fires and MettreAJour is called directly. Change is not emitted.
void TReglagesVue::FixerCalcul(double lambda, char separateur) {
    lambdaCalcul_ = lambda;
    separateur_ = separateur;
    cbLaser->setItemText(0, QStringLiteral("Celui du calcul (%1 nm)")
                                .arg(QString::fromStdString(FormaterDecimal(lambda * 1e9, 1, separateur))));
    MettreAJour();
}

void TReglagesVue::MettreAJour() {
    // Blocks valueChanged for the programmatic setValue below so it does not re-enter the change
    // handler; the block lifts at the end of scope.
    const QSignalBlocker sansSignal(spLambdaVue);
    const int laser = cbLaser->currentIndex();
    // The spin box shows the wavelength in use; it is typed in for "Autre".
    if (laser == 0)
        spLambdaVue->setValue(lambdaCalcul_ * 1e9);
    else if (laser > 0 && laser < ChoixAutre)
        spLambdaVue->setValue(Pointeurs[laser - 1]);
    // The box can only be typed in for "Autre"; for the other entries it just displays.
    spLambdaVue->setEnabled(laser == ChoixAutre);
    spSource->setEnabled(cbFaisceau->currentIndex() == 1);
}

// Starts from the plate's optics, so for index 0 Lambda stays plaque.Lambda rather than
// lambdaCalcul_.
reconstruction::Optique TReglagesVue::Vue(const reconstruction::Optique& plaque) const {
    reconstruction::Optique o = plaque;
    const int laser = cbLaser->currentIndex();
    // The computation's own wavelength exactly, not as the spin box rounds it.
    if (laser > 0 && laser < ChoixAutre)
        o.Lambda = Pointeurs[laser - 1] * 1e-9;
    else if (laser == ChoixAutre)
        o.Lambda = spLambdaVue->value() * 1e-9;
    // Distance in metres for a diverging beam; 0 for a plane wave.
    o.Source = cbFaisceau->currentIndex() == 1 ? spSource->value() : 0;
    return o;
}

reconstruction::Impression TReglagesVue::ImpressionChoisie() const {
    reconstruction::Impression i;
    i.Modele = static_cast<reconstruction::ModelePlaque>(cbModelePlaque->currentIndex());
    i.Engraissement = spEngraissement->value();
    return i;
}

// A negative valeur means there is no value, and the label is cleared.
void TReglagesVue::FixerPicSurMoyenne(double valeur, reconstruction::ModelePlaque modele) {
    if (valeur < 0) {
        lbRendement->clear();
        return;
    }
    // The index is clamped, so a model value of 5 reads "de phase"; the number uses the separator
    // from FixerCalcul.
    static const char* const Plaques[] = {"en amplitude", "en intensité", "de phase"};
    lbRendement->setText(
        QStringLiteral("Pic / moyenne de l'image : %1 avec une plaque %2 (le plus grand détache le "
                       "mieux les points du fond : comparez les modèles pour choisir l'impression)")
            .arg(QString::fromStdString(FormaterDecimal(valeur, 1, separateur_)),
                 QString::fromUtf8(Plaques[std::clamp(static_cast<int>(modele), 0, 2)])));
}

} // namespace zonaplot::ui
