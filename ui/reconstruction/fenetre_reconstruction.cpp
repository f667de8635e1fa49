#include "fenetre_reconstruction.h"

#include "core/conversions.h"
#include "core/reconstruction/distance.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace zonaplot::ui {

using reconstruction::Contraste;
using reconstruction::TexteLongueur;

namespace {

QString Texte(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// ---- Slider with marks ---------------------------------------------------

TRegletteMarquee::TRegletteMarquee(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setMinimumHeight(28);
}

void TRegletteMarquee::FixerMarques(std::vector<int> valeurs) {
    marques_ = std::move(valeurs);
    update();
}

void TRegletteMarquee::paintEvent(QPaintEvent* evenement) {
    QSlider::paintEvent(evenement);
    if (marques_.empty() || maximum() <= minimum()) return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect poignee =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const int course = width() - poignee.width();
    QPainter p(this);
    p.setPen(QPen(QColor(200, 0, 0), 2));
    for (const int v : marques_) {
        const int x =
            poignee.width() / 2 + QStyle::sliderPositionFromValue(minimum(), maximum(), v, course);
        p.drawLine(x, height() - 6, x, height() - 1);
    }
}

// ---- The picture ----------------------------------------------------------

TVueIntensite::TVueIntensite(QWidget* parent) : QWidget(parent) {}

void TVueIntensite::FixerImage(QImage image) {
    image_ = std::move(image);
    Redimensionner();
    update();
}

void TVueIntensite::FixerZoom(double zoom) {
    zoom_ = zoom;
    Redimensionner();
    update();
}

void TVueIntensite::Redimensionner() {
    const int l = static_cast<int>(std::lround(image_.width() * zoom_));
    const int h = static_cast<int>(std::lround(image_.height() * zoom_));
    setFixedSize(std::max(l, 1), std::max(h, 1));
}

void TVueIntensite::paintEvent(QPaintEvent* evenement) {
    if (image_.isNull()) return;
    QPainter p(this);
    // Nearest pixel, whatever the zoom: the dots stay sharp.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect zone = evenement->rect();
    // Only the part that is shown: at 800 % a whole 4800-pixel image would
    // be scaled for nothing.
    const QRectF source(zone.x() / zoom_, zone.y() / zoom_, zone.width() / zoom_,
                        zone.height() / zoom_);
    p.drawImage(QRectF(zone), image_, source);
}

// ---- The window -----------------------------------------------------------

TFReconstruction::TFReconstruction(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FReconstruction"));
    setWindowTitle(QStringLiteral("Reconstruction"));
    resize(720, 720);

    slDistance = new TRegletteMarquee(this);
    slDistance->setObjectName(QStringLiteral("slDistance"));
    edDistance = new QLineEdit(this);
    edDistance->setObjectName(QStringLiteral("edDistance"));
    edDistance->setMaximumWidth(110);
    lbPlage = new QLabel(this);
    lbPlage->setObjectName(QStringLiteral("lbPlage"));
    cbContraste = new QComboBox(this);
    cbContraste->setObjectName(QStringLiteral("cbContraste"));
    cbContraste->addItems(
        {QStringLiteral("Linéaire"), QStringLiteral("Gamma"), QStringLiteral("Logarithmique")});
    spGamma = new QDoubleSpinBox(this);
    spGamma->setObjectName(QStringLiteral("spGamma"));
    spGamma->setRange(0.1, 1.0);
    spGamma->setSingleStep(0.05);
    spGamma->setValue(0.5);
    spGamma->setPrefix(QStringLiteral("γ "));
    spDecades = new QDoubleSpinBox(this);
    spDecades->setObjectName(QStringLiteral("spDecades"));
    spDecades->setRange(1, 8);
    spDecades->setDecimals(1);
    spDecades->setValue(3);
    spDecades->setSuffix(QStringLiteral(" décades"));
    cbZoom = new QComboBox(this);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    for (const int pourcent : {25, 50, 100, 200, 400, 800})
        cbZoom->addItem(QStringLiteral("%1 %").arg(pourcent), pourcent);
    cbZoom->setCurrentIndex(2);
    imIntensite = new TVueIntensite;
    imIntensite->setObjectName(QStringLiteral("imIntensite"));
    saImage = new QScrollArea(this);
    saImage->setObjectName(QStringLiteral("saImage"));
    saImage->setWidget(imIntensite);
    saImage->setAlignment(Qt::AlignCenter);
    saImage->setBackgroundRole(QPalette::Dark);
    lbInfos = new QLabel(this);
    lbInfos->setObjectName(QStringLiteral("lbInfos"));
    lbMessage = new QLabel(this);
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    lbMessage->setWordWrap(true);
    lbMessage->setStyleSheet(QStringLiteral("color: #b00000"));

    auto* lbDistance = new QLabel(QStringLiteral("Distance (m) :"), this);
    lbDistance->setObjectName(QStringLiteral("lbDistance"));
    auto* lbContraste = new QLabel(QStringLiteral("Contraste :"), this);
    lbContraste->setObjectName(QStringLiteral("lbContraste"));
    auto* lbZoom = new QLabel(QStringLiteral("Zoom :"), this);
    lbZoom->setObjectName(QStringLiteral("lbZoom"));

    auto* haut = new QHBoxLayout;
    haut->addWidget(lbDistance);
    haut->addWidget(edDistance);
    haut->addWidget(slDistance, 1);
    auto* reglages = new QHBoxLayout;
    reglages->addStretch(1);
    reglages->addWidget(lbContraste);
    reglages->addWidget(cbContraste);
    reglages->addWidget(spGamma);
    reglages->addWidget(spDecades);
    reglages->addWidget(lbZoom);
    reglages->addWidget(cbZoom);
    auto* tout = new QVBoxLayout(this);
    tout->addLayout(haut);
    tout->addWidget(lbPlage);
    tout->addLayout(reglages);
    tout->addWidget(saImage, 1);
    tout->addWidget(lbInfos);
    tout->addWidget(lbMessage);

    connect(slDistance, &QSlider::valueChanged, this, &TFReconstruction::slDistanceChange);
    connect(edDistance, &QLineEdit::editingFinished, this, &TFReconstruction::edDistanceExit);
    connect(cbContraste, &QComboBox::currentIndexChanged, this,
            &TFReconstruction::cbContrasteChange);
    connect(spGamma, &QDoubleSpinBox::valueChanged, this, &TFReconstruction::cbContrasteChange);
    connect(spDecades, &QDoubleSpinBox::valueChanged, this, &TFReconstruction::cbContrasteChange);
    connect(cbZoom, &QComboBox::currentIndexChanged, this, &TFReconstruction::cbZoomChange);
    cbContrasteChange();

    LancerCalcul();
}

void TFReconstruction::LancerCalcul() {
    // Results come on the worker's thread; they are shown on this one.
    calcul_ = std::make_unique<CalculArrierePlan>([this](ResultatReconstruction r) {
        QMetaObject::invokeMethod(
            this, [this, r = std::move(r)]() mutable { Recevoir(std::move(r)); },
            Qt::QueuedConnection);
    });
}

void TFReconstruction::closeEvent(QCloseEvent* evenement) {
    calcul_.reset();
    source_.plaque.reset();
    QWidget::closeEvent(evenement);
}

TFReconstruction::~TFReconstruction() {
    // The worker goes first: nothing reaches a half-destroyed window.
    calcul_.reset();
    // The controls outlive this object's members while the base class
    // deletes them; the distance field, losing its focus then, would still
    // call its handler on a freed plate.
    for (QObject* controle : std::initializer_list<QObject*>{slDistance, edDistance, cbContraste,
                                                             spGamma, spDecades, cbZoom})
        controle->disconnect(this);
}

const QImage& TFReconstruction::ImageAffichee() const {
    return imIntensite->Image();
}

void TFReconstruction::Charger(SourceReconstruction source) {
    // The same plate again (the command chosen twice): the worker keeps its
    // spectrum instead of transforming the plate anew.
    if (source_.plaque && source.plaque && source_.plaque->Niveaux == source.plaque->Niveaux &&
        source_.plaque->Optique.Cote == source.plaque->Optique.Cote &&
        source_.plaque->Optique.Pas == source.plaque->Optique.Pas &&
        source_.plaque->Optique.Lambda == source.plaque->Optique.Lambda)
        source.plaque = source_.plaque;
    if (!calcul_) LancerCalcul();
    source_ = std::move(source);
    if (source_.ProfondeurMax < source_.ProfondeurMin)
        std::swap(source_.ProfondeurMin, source_.ProfondeurMax);
    const char sep = source_.Separateur;
    const auto& o = source_.plaque->Optique;
    lbPlage->setText(Texte("Profondeurs du cube : " + TexteLongueur(source_.ProfondeurMin, sep) +
                           " à " + TexteLongueur(source_.ProfondeurMax, sep) +
                           " ; permis : jusqu'à " +
                           TexteLongueur(reconstruction::DistanceMax(o), sep)));
    {
        miseAJourReglette_ = true;
        const bool plage = source_.ProfondeurMax > source_.ProfondeurMin;
        slDistance->setRange(0, plage ? Pas : 0);
        slDistance->setEnabled(plage);
        std::vector<int> marques;
        for (const double p : source_.Profondeurs)
            marques.push_back(ValeurReglette(p));
        slDistance->FixerMarques(std::move(marques));
        miseAJourReglette_ = false;
    }
    lbMessage->clear();
    double d = source_.DistanceInitiale;
    try {
        reconstruction::VerifierDistance(d, o, sep);
    } catch (const reconstruction::ErreurReconstruction& e) {
        // The point's depth is not one the plate allows (a negative
        // "Position Z"): the nearest allowed end of the range instead.
        lbMessage->setText(Texte(e.what()));
        d = std::min(std::max(source_.ProfondeurMin, 1e-6), reconstruction::DistanceMax(o));
    }
    FixerDistance(d, false);
}

int TFReconstruction::ValeurReglette(double d) const {
    const double largeur = source_.ProfondeurMax - source_.ProfondeurMin;
    if (!(largeur > 0)) return 0;
    return static_cast<int>(
        std::lround(std::clamp((d - source_.ProfondeurMin) / largeur, 0.0, 1.0) * Pas));
}

double TFReconstruction::DistanceReglette(int valeur) const {
    return source_.ProfondeurMin + (source_.ProfondeurMax - source_.ProfondeurMin) * valeur / Pas;
}

void TFReconstruction::FixerDistance(double d, bool depuisReglette) {
    distance_ = d;
    if (!depuisReglette) {
        miseAJourReglette_ = true;
        slDistance->setValue(ValeurReglette(d));
        miseAJourReglette_ = false;
    }
    AfficherDistance();
    Demander();
}

void TFReconstruction::AfficherDistance() {
    const char sep = source_.Separateur;
    edDistance->setText(Texte(FormaterDecimal(distance_, 4, sep)));
    if (!source_.plaque) return;
    const auto& o = source_.plaque->Optique;
    lbInfos->setText(Texte("Distance : " + TexteLongueur(distance_, sep) +
                           " — résolution latérale attendue (λd / (N × pas)) : " +
                           TexteLongueur(reconstruction::ResolutionLaterale(o, distance_), sep) +
                           " ; " + std::to_string(o.Cote) + " pixels au pas de " +
                           TexteLongueur(o.Pas, sep)));
}

void TFReconstruction::slDistanceChange(int valeur) {
    if (miseAJourReglette_ || !source_.plaque) return;
    const double d = DistanceReglette(valeur);
    try {
        reconstruction::VerifierDistance(d, source_.plaque->Optique, source_.Separateur);
    } catch (const reconstruction::ErreurReconstruction& e) {
        lbMessage->setText(Texte(e.what()));
        return;
    }
    lbMessage->clear();
    FixerDistance(d, true);
}

void TFReconstruction::edDistanceExit() {
    // Left or validated without an edit: the text is the distance shown,
    // rounded; reading it back would move the distance.
    if (!source_.plaque || !edDistance->isModified()) return;
    try {
        const double d = reconstruction::LireDistance(edDistance->text().toStdString());
        reconstruction::VerifierDistance(d, source_.plaque->Optique, source_.Separateur);
        lbMessage->clear();
        if (d != distance_) FixerDistance(d, false);
    } catch (const reconstruction::ErreurReconstruction& e) {
        // Refused: the distance stays, the field shows it again.
        lbMessage->setText(Texte(e.what()));
        AfficherDistance();
    }
}

reconstruction::Rendu TFReconstruction::RenduChoisi() const {
    reconstruction::Rendu r;
    r.Mode = static_cast<Contraste>(cbContraste->currentIndex());
    r.Gamma = spGamma->value();
    r.Decades = spDecades->value();
    return r;
}

void TFReconstruction::cbContrasteChange() {
    spGamma->setVisible(cbContraste->currentIndex() == static_cast<int>(Contraste::Gamma));
    spDecades->setVisible(cbContraste->currentIndex() ==
                          static_cast<int>(Contraste::Logarithmique));
    Demander();
}

void TFReconstruction::cbZoomChange() {
    imIntensite->FixerZoom(cbZoom->currentData().toInt() / 100.0);
}

void TFReconstruction::Demander() {
    if (!source_.plaque || !calcul_) return;
    DemandeReconstruction d;
    d.Numero = ++demande_;
    d.plaque = source_.plaque;
    d.Distance = distance_;
    d.Rendu = RenduChoisi();
    calcul_->Demander(std::move(d));
    if (affiche_ != demande_) setCursor(Qt::BusyCursor);
}

void TFReconstruction::Recevoir(ResultatReconstruction r) {
    affiche_ = r.Numero;
    if (affiche_ == demande_) unsetCursor();
    if (!r.Erreur.empty()) {
        lbMessage->setText(Texte(r.Erreur));
    } else {
        imIntensite->FixerImage(std::move(r.Image));
        distanceAffichee_ = r.Distance;
    }
    emit ImageRecue();
}

} // namespace zonaplot::ui
