#include "fenetre_reconstruction.h"

#include "core/pluriel.h"
#include "core/conversions.h"
#include "core/reconstruction/distance.h"
#include "core/reconstruction/plans_fftw.h"
#include "ui/application/ecran.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QWheelEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace zonaplot::ui {

using reconstruction::Contraste;
using reconstruction::TexteDistance;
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
    // Until the picture's size is known; within the screen's free area.
    resize(QSize(720, 720).boundedTo(ClientMaximal(*this)));

    slDistance = new TRegletteMarquee(this);
    slDistance->setObjectName(QStringLiteral("slDistance"));
    edDistance = new QLineEdit(this);
    edDistance->setObjectName(QStringLiteral("edDistance"));
    edDistance->setMaximumWidth(110);
    lbPlage = new QLabel(this);
    lbPlage->setObjectName(QStringLiteral("lbPlage"));
    // With another beam it also says where the cube's depths come to focus:
    // wrapped rather than widening the window.
    lbPlage->setWordWrap(true);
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
    // The whole picture in the view, whatever the window's size.
    cbZoom->addItem(QStringLiteral("Ajuster"), 0);
    cbZoom->setCurrentIndex(2);
    imIntensite = new TVueIntensite;
    imIntensite->setObjectName(QStringLiteral("imIntensite"));
    saImage = new QScrollArea(this);
    saImage->setObjectName(QStringLiteral("saImage"));
    saImage->setWidget(imIntensite);
    saImage->setAlignment(Qt::AlignCenter);
    saImage->setBackgroundRole(QPalette::Dark);
    saImage->installEventFilter(this);
    saImage->viewport()->installEventFilter(this);
    lbInfos = new QLabel(this);
    lbInfos->setObjectName(QStringLiteral("lbInfos"));
    // Two long lines: wrapped to the window rather than widening it.
    lbInfos->setWordWrap(true);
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
    btnMiseAuPoint = new QPushButton(QStringLiteral("Mise au point automatique"), this);
    btnMiseAuPoint->setObjectName(QStringLiteral("btnMiseAuPoint"));
    btnMiseAuPoint->setToolTip(QStringLiteral(
        "Cherche, autour du foyer qu'annonce sa zone, la distance où le point choisi est le plus net"));
    btnMiseAuPoint->setEnabled(false);
    auto* reglages = new QHBoxLayout;
    reglages->addWidget(btnMiseAuPoint);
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
    reglagesVue = new TReglagesVue(this);
    tout->addWidget(reglagesVue);
    tout->addWidget(saImage, 1);
    tout->addWidget(lbInfos);
    tout->addWidget(lbMessage);

    connect(slDistance, &QSlider::valueChanged, this, &TFReconstruction::slDistanceChange);
    connect(btnMiseAuPoint, &QPushButton::clicked, this, &TFReconstruction::btnMiseAuPointClick);
    connect(edDistance, &QLineEdit::editingFinished, this, &TFReconstruction::edDistanceExit);
    connect(cbContraste, &QComboBox::currentIndexChanged, this,
            &TFReconstruction::cbContrasteChange);
    connect(spGamma, &QDoubleSpinBox::valueChanged, this, &TFReconstruction::cbContrasteChange);
    connect(spDecades, &QDoubleSpinBox::valueChanged, this, &TFReconstruction::cbContrasteChange);
    connect(cbZoom, &QComboBox::currentIndexChanged, this, &TFReconstruction::cbZoomChange);
    connect(reglagesVue, &TReglagesVue::Change, this, &TFReconstruction::VueChange);
    cbContrasteChange();
    CreerMesures();

    attenteMesure_ = new QTimer(this);
    attenteMesure_->setSingleShot(true);
    attenteMesure_->setInterval(DelaiAvantMesureMs);
    connect(attenteMesure_, &QTimer::timeout, this, &TFReconstruction::LancerMesure);

    LancerCalcul();
}

bool TFReconstruction::MesureEnCours() const {
    return mesure_ != nullptr;
}

void TFReconstruction::LancerMesure() {
    if (mesure_ != nullptr || plansMesures_ || grille_ < 1 || grillesTentees_.count(grille_) > 0)
        return;
    // FFTW measures for minutes at large sizes and cannot be interrupted:
    // the measure runs in a process of its own (the command-line tool, next
    // to this program), which closing the window simply kills. Once per
    // grid and session, whatever its outcome; without the tool, the plans
    // stay estimated.
    const QString outil =
        QCoreApplication::applicationDirPath() + QStringLiteral("/zonaplot-calcul");
    if (!QFileInfo(outil).isExecutable()) return;
    grillesTentees_.insert(grille_);
    grilleMesuree_ = grille_;
    mesure_ = new QProcess(this);
    mesure_->setProcessChannelMode(QProcess::SeparateChannels);
    mesure_->setStandardErrorFile(QProcess::nullDevice());
    connect(mesure_, &QProcess::finished, this, [this](int code) { MesureFinie(code); });
    connect(mesure_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError erreur) {
        if (erreur == QProcess::FailedToStart) MesureFinie(-1);
    });
    mesure_->start(outil, {QStringLiteral("--mesurer-plans"), QString::number(grille_),
                           QString::number(std::max(1, QThread::idealThreadCount()))});
}

void TFReconstruction::MesureFinie(int code) {
    if (mesure_ == nullptr) return;
    QProcess* p = mesure_;
    mesure_ = nullptr;
    if (code == 0 && p->exitStatus() == QProcess::NormalExit) {
        // The worker takes the plans at its next picture; the cache keeps
        // them for the next sessions.
        if (reconstruction::ImporterSagesse(p->readAllStandardOutput().toStdString()))
            reconstruction::EcrireSagesse(EcrireCacheSagesse);
    }
    p->deleteLater();
}

void TFReconstruction::ArreterMesure() {
    attenteMesure_->stop();
    if (mesure_ == nullptr) return;
    QProcess* p = mesure_;
    mesure_ = nullptr;
    // Stopped, not failed: the window measures this grid again when shown.
    grillesTentees_.erase(grilleMesuree_);
    p->disconnect(this);
    // SIGKILL: gone at once, whatever FFTW was doing; the process object
    // reaps it when it sees it end. It outlives the window, but not the
    // program: the application deletes it at the latest when it ends.
    p->setParent(QCoreApplication::instance());
    if (p->state() == QProcess::NotRunning) {
        p->deleteLater();
        return;
    }
    connect(p, &QProcess::finished, p, &QObject::deleteLater);
    p->kill();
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
    ArreterMesure();
    calcul_.reset();
    source_.plaque.reset();
    ViderMesures();
    QWidget::closeEvent(evenement);
}

TFReconstruction::~TFReconstruction() {
    ArreterMesure();
    // The worker goes first: nothing reaches a half-destroyed window.
    calcul_.reset();
    // The controls outlive this object's members while the base class
    // deletes them; the distance field, losing its focus then, would still
    // call its handler on a freed plate.
    for (QObject* controle : std::initializer_list<QObject*>{slDistance, edDistance, cbContraste,
                                                             spGamma, spDecades, cbZoom, reglagesVue})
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
    for (QWidget* c : std::initializer_list<QWidget*>{edDistance, cbContraste, spGamma, spDecades})
        c->setEnabled(true);
    btnMiseAuPoint->setEnabled(source_.CentreX >= 0 && source_.RayonChoisi > 0);
    if (source_.ProfondeurMax < source_.ProfondeurMin)
        std::swap(source_.ProfondeurMin, source_.ProfondeurMax);
    const char sep = source_.Separateur;
    reglagesVue->FixerCalcul(source_.plaque->Optique.Lambda, sep);
    const auto o = OptiqueVue();
    AppliquerVue();
    EffacerSignal();
    double d = source_.DistanceInitiale;
    // A depth, under another beam: where that beam focuses it.
    if (!source_.DistanceSuivie) {
        const double image = reconstruction::DistanceImage(d, source_.plaque->Optique.Lambda, o);
        if (image > 0 && std::isfinite(image)) d = image;
    }
    try {
        reconstruction::VerifierDistance(d, o, sep);
    } catch (const reconstruction::ErreurReconstruction& e) {
        // The point's depth is not one the plate allows (a negative
        // "Position Z"): the nearest allowed end of the range instead.
        Signaler(Texte(e.what()));
        d = std::clamp(regletteMin_, reconstruction::DistanceMin(o),
                       reconstruction::DistanceMax(o));
    }
    FixerDistance(d, false);
}

void TFReconstruction::Vider(const QString& raison) {
    // Whatever the worker still sends is for the plate that goes now.
    oublies_ = demande_;
    affiche_ = demande_;
    unsetCursor();
    calcul_.reset();
    source_.plaque.reset();
    source_.Profondeurs.clear();
    imIntensite->FixerImage(QImage());
    {
        miseAJourReglette_ = true;
        slDistance->FixerMarques({});
        slDistance->setRange(0, 0);
        miseAJourReglette_ = false;
    }
    for (QWidget* c : std::initializer_list<QWidget*>{slDistance, edDistance, cbContraste, spGamma, spDecades,
                                                      btnMiseAuPoint})
        c->setEnabled(false);
    reglagesVue->FixerPicSurMoyenne(-1, reconstruction::ModelePlaque::Amplitude);
    edDistance->clear();
    lbPlage->clear();
    lbInfos->clear();
    ViderMesures();
    Signaler(raison);
}

void TFReconstruction::Signaler(const QString& message) {
    lbMessage->setText(message);
    erreurCalcul_ = false;
}

void TFReconstruction::EffacerSignal() {
    lbMessage->clear();
    erreurCalcul_ = false;
}

int TFReconstruction::ValeurReglette(double d) const {
    const double largeur = regletteMax_ - regletteMin_;
    if (!(largeur > 0)) return 0;
    return static_cast<int>(std::lround(std::clamp((d - regletteMin_) / largeur, 0.0, 1.0) * Pas));
}

double TFReconstruction::DistanceReglette(int valeur) const {
    return regletteMin_ + (regletteMax_ - regletteMin_) * valeur / Pas;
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
    const auto o = OptiqueVue();
    std::string infos = "Distance : " + TexteDistance(distance_, sep) + " ; plaque de " +
                        Compter(static_cast<uint64_t>(std::max(o.Cote, 0)), "pixel", "pixels") +
                        " au pas de " + TexteLongueur(o.Pas, sep) + ", bordée de noir";
    if (source_.RayonChoisi > 0) {
        // What the selected point's zone gives at its focus: the width of
        // its spot where the light is half the peak, and the distances over
        // which the peak keeps half its best. The focus is where this beam
        // brings it: the zone's focal length scales as 1 / wavelength, and
        // a diverging beam pushes the focus away (see DistanceImage).
        const double image = reconstruction::DistanceImage(
            source_.ProfondeurChoisie, source_.plaque->Optique.Lambda, o);
        if (!(image > 0) || !std::isfinite(image)) {
            infos += "\nPoint choisi (zone de rayon " + TexteLongueur(source_.RayonChoisi, sep) +
                     ") : ce faisceau diverge plus que sa zone ne converge, il n'a pas de foyer "
                     "derrière la plaque";
            lbInfos->setText(Texte(infos));
            return;
        }
        const auto foyer = reconstruction::FoyerDUneZone(o.Lambda, image, source_.RayonChoisi);
        infos += "\nPoint choisi (zone de rayon " + TexteLongueur(source_.RayonChoisi, sep) +
                 ") : tache de " + TexteLongueur(foyer.Tache, sep) + " (" +
                 FormaterDecimal(foyer.Tache / o.Pas, 1, sep) +
                 (foyer.Tache / o.Pas >= 2 ? " pixels" : " pixel") + ") de large à mi-hauteur, la plus claire vers " +
                 TexteLongueur(foyer.Pic, sep) + " ; plus de la moitié de ce pic de " +
                 TexteLongueur(foyer.NetDebut, sep) + " à " +
                 (std::isfinite(foyer.NetFin) ? TexteLongueur(foyer.NetFin, sep)
                                              : std::string("l'infini")) +
                 " (profondeur de champ)";
    }
    lbInfos->setText(Texte(infos));
}

void TFReconstruction::slDistanceChange(int valeur) {
    if (miseAJourReglette_ || !source_.plaque) return;
    const double d = DistanceReglette(valeur);
    try {
        reconstruction::VerifierDistance(d, OptiqueVue(), source_.Separateur);
    } catch (const reconstruction::ErreurReconstruction& e) {
        Signaler(Texte(e.what()));
        return;
    }
    EffacerSignal();
    FixerDistance(d, true);
}

void TFReconstruction::edDistanceExit() {
    // Left or validated without an edit: the text is the distance shown,
    // rounded; reading it back would move the distance.
    if (!source_.plaque || !edDistance->isModified()) return;
    try {
        const double d = reconstruction::LireDistance(edDistance->text().toStdString());
        reconstruction::VerifierDistance(d, OptiqueVue(), source_.Separateur);
        EffacerSignal();
        if (d != distance_) FixerDistance(d, false);
    } catch (const reconstruction::ErreurReconstruction& e) {
        // Refused: the distance stays, the field shows it again.
        Signaler(Texte(e.what()));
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
    // A rendering always accepted: what was refused before is no longer
    // the last word (without a plate, the reason stays).
    if (source_.plaque) EffacerSignal();
    Demander();
}

double TFReconstruction::ZoomChoisi() const {
    const int pourcent = cbZoom->currentData().toInt();
    if (pourcent > 0) return pourcent / 100.0;
    const QImage& image = imIntensite->Image();
    if (image.isNull()) return imIntensite->Zoom();
    // The view without scroll bars, which the fitted picture never needs.
    const QSize vue = saImage->maximumViewportSize();
    return std::min(static_cast<double>(vue.width()) / image.width(),
                    static_cast<double>(vue.height()) / image.height());
}

QPoint TFReconstruction::CentreVue() const {
    return saImage->viewport()->rect().center();
}

void TFReconstruction::GarderSousLePoint(const std::function<void()>& changer, QPoint ancre) {
    // Where the anchor falls on the picture, as a fraction of its size (the
    // picture's position in the view counts its scrolling and its centring).
    // The first picture comes centred.
    const QSize avant = imIntensite->size();
    const QPoint coin = imIntensite->pos();
    const bool premiere = imIntensite->Image().isNull();
    const auto fraction = [premiere](int point, int debut, int taille) {
        return premiere || taille <= 0 ? 0.5 : std::clamp(static_cast<double>(point - debut) / taille, 0.0, 1.0);
    };
    const double fx = fraction(ancre.x(), coin.x(), avant.width());
    const double fy = fraction(ancre.y(), coin.y(), avant.height());
    changer();
    if (imIntensite->size() == avant) return;
    const QSize apres = imIntensite->size();
    saImage->horizontalScrollBar()->setValue(static_cast<int>(std::lround(fx * apres.width() - ancre.x())));
    saImage->verticalScrollBar()->setValue(static_cast<int>(std::lround(fy * apres.height() - ancre.y())));
}

void TFReconstruction::cbZoomChange() {
    GarderSousLePoint([this] { imIntensite->FixerZoom(ZoomChoisi()); }, CentreVue());
    if (source_.plaque) EffacerSignal();
}

void TFReconstruction::ZoomMolette(int crans, QPoint souris) {
    if (crans == 0) return;
    // From the zoom shown (a fitted one lies between two of the list).
    const double actuel = imIntensite->Zoom();
    int choix = -1;
    for (int i = 0; i < cbZoom->count(); ++i) {
        const int pourcent = cbZoom->itemData(i).toInt();
        if (pourcent <= 0) continue;
        const double z = pourcent / 100.0;
        if (crans > 0 && z > actuel * 1.0001 && (choix < 0 || pourcent < cbZoom->itemData(choix).toInt()))
            choix = i;
        if (crans < 0 && z < actuel * 0.9999 && (choix < 0 || pourcent > cbZoom->itemData(choix).toInt()))
            choix = i;
    }
    if (choix < 0) return;
    GarderSousLePoint(
        [&] {
            const QSignalBlocker sansSignal(cbZoom);
            cbZoom->setCurrentIndex(choix);
            imIntensite->FixerZoom(ZoomChoisi());
        },
        souris);
}

bool TFReconstruction::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == saImage && evenement->type() == QEvent::Resize && cbZoom->currentData().toInt() <= 0) {
        // Fitted: the picture follows the view's size.
        imIntensite->FixerZoom(ZoomChoisi());
    } else if (objet == saImage->viewport() && evenement->type() == QEvent::Wheel) {
        auto* molette = static_cast<QWheelEvent*>(evenement);
        if (molette->modifiers() & Qt::ControlModifier) {
            // One notch is 120; a touchpad sends smaller steps.
            crans_ += molette->angleDelta().y();
            const int crans = crans_ / 120;
            crans_ -= crans * 120;
            ZoomMolette(crans, molette->position().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(objet, evenement);
}

void TFReconstruction::showEvent(QShowEvent* evenement) {
    if (!tailleFixee_ && source_.plaque) {
        tailleFixee_ = true;
        // The controls' height and the picture at 100 %, or the free area.
        const int cote = source_.plaque->Optique.Cote + 2 * saImage->frameWidth();
        const QSize tout = layout()->sizeHint();
        const QMargins marges = layout()->contentsMargins();
        const int controles = tout.height() - saImage->sizeHint().height();
        const QSize place = ClientMaximal(*this);
        // Cut in height, the picture needs its scroll bar beside it.
        const int barre = cote + controles > place.height()
                              ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, saImage)
                              : 0;
        const QSize voulue(std::max({720, tout.width(), cote + barre + marges.left() + marges.right()}),
                           std::max(720, cote + controles));
        resize(voulue.boundedTo(place));
    }
    // Placed by the program, beside the main window, rather than left to the
    // window manager, which may put a tall window partly below the screen;
    // GarderDansEcran then pulls it inside the free area.
    if (!placee_ && !testAttribute(Qt::WA_Moved) && parentWidget() != nullptr) {
        placee_ = true;
        const QRect principale = parentWidget()->window()->frameGeometry();
        move(principale.right() + 1, principale.top());
    }
    QWidget::showEvent(evenement);
    GarderDansEcran(*this);
}

void TFReconstruction::Demander(std::optional<RechercheFoyer> recherche) {
    if (!source_.plaque || !calcul_) return;
    DemandeReconstruction d;
    d.Recherche = recherche;
    d.Numero = ++demande_;
    d.plaque = source_.plaque;
    d.Distance = distance_;
    d.Rendu = RenduChoisi();
    d.Vue = OptiqueVue();
    d.Impression = reglagesVue->ImpressionChoisie();
    calcul_->Demander(std::move(d));
    if (affiche_ != demande_) setCursor(Qt::BusyCursor);
}

void TFReconstruction::Recevoir(ResultatReconstruction r) {
    // For a plate that has gone since it was asked.
    if (r.Numero <= oublies_) return;
    affiche_ = r.Numero;
    if (affiche_ == demande_) unsetCursor();
    if (!r.Erreur.empty()) {
        Signaler(Texte(r.Erreur));
        erreurCalcul_ = true;
    } else {
        // A picture made after a failed one: that failure is over.
        if (erreurCalcul_) EffacerSignal();
        RecevoirMesures(r);
        GarderSousLePoint(
            [&] {
                imIntensite->FixerImage(std::move(r.Image));
                if (cbZoom->currentData().toInt() <= 0) imIntensite->FixerZoom(ZoomChoisi());
            },
            CentreVue());
        distanceAffichee_ = r.Distance;
        if (r.MiseAuPoint && r.Numero == demande_) {
            // The distance found: the slider and the field show it (the
            // picture is already for it).
            distance_ = r.Distance;
            miseAJourReglette_ = true;
            slDistance->setValue(ValeurReglette(distance_));
            miseAJourReglette_ = false;
            AfficherDistance();
        }
        reglagesVue->FixerPicSurMoyenne(r.PicSurMoyenne, r.Impression.Modele);
        grille_ = r.Grille;
        plansMesures_ = r.PlansMesures;
        // Measured once the user has left the window alone for a moment.
        if (!plansMesures_ && mesure_ == nullptr) attenteMesure_->start();
    }
    emit ImageRecue();
}

} // namespace zonaplot::ui
