#include "fenetre_holo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <utility>
#include <vector>

#include "ui/application/ecran.h"
#include "ui/application/messagerie.h"
#include "ui/application/protection.h"
#include "niveau_pixel.h"
#include "place_holo.h"

namespace zonaplot::ui {

namespace {

// The image control: paints the hologram image without copying it, each
// screen pixel the image pixel under it at the window's zoom, and hands its
// mouse events to the window's handlers. A left or middle drag pans the
// view; a left press and release without a drag is the designed click.
class TImage1 : public QWidget {
public:
    TImage1(TFHolo& fenetre, const ImageHolo& image, Messagerie& messagerie)
        : QWidget(&fenetre), fenetre_(fenetre), image_(image), messagerie_(messagerie) {
        setObjectName(QStringLiteral("Image1"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The pixel under the mouse is told without a button held.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent* evenement) override {
        QPainter p(this);
        const QRect zone = evenement->rect();
        p.fillRect(zone, palette().window());
        if (image_.Largeur() <= 0 || image_.Hauteur() <= 0) return;
        const ZoomHolo zoom = fenetre_.Zoom();
        if (zoom == ZoomHolo{}) {
            // 0x00BBGGRR words are the bytes R, G, B, 0 in memory: RGBX8888.
            const QImage vue(reinterpret_cast<const uchar*>(image_.Ligne(0)), image_.Largeur(),
                             image_.Hauteur(), static_cast<qsizetype>(image_.Largeur()) * 4,
                             QImage::Format_RGBX8888);
            const QRect visible = zone.intersected(vue.rect());
            if (!visible.isEmpty()) p.drawImage(visible.topLeft(), vue, visible);
            return;
        }
        // Zoomed: the visible part only, each screen pixel copied from the
        // image pixel under it (no smoothing: the pattern is the hologram).
        const QRect visible =
            zone.intersected(QRect(0, 0, static_cast<int>(zoom.Ecran(image_.Largeur())),
                                   static_cast<int>(zoom.Ecran(image_.Hauteur()))));
        if (visible.isEmpty()) return;
        QImage vue(visible.size(), QImage::Format_RGBX8888);
        std::vector<int> colonnes(static_cast<size_t>(visible.width()));
        for (int x = 0; x < visible.width(); ++x)
            colonnes[static_cast<size_t>(x)] = static_cast<int>(zoom.Image(visible.left() + x));
        for (int y = 0; y < visible.height(); ++y) {
            const Couleur* source = image_.Ligne(static_cast<int>(zoom.Image(visible.top() + y)));
            auto* ligne = reinterpret_cast<Couleur*>(vue.scanLine(y));
            for (int x = 0; x < visible.width(); ++x) ligne[x] = source[colonnes[static_cast<size_t>(x)]];
        }
        p.drawImage(visible.topLeft(), vue);
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint pos = e->position().toPoint();
        if (e->button() == Qt::LeftButton) clicEnCours_ = true;
        if (e->button() == Qt::LeftButton || e->button() == Qt::MiddleButton) {
            boutonDefilement_ = e->button();
            departDefilement_ = e->globalPosition().toPoint();
            dernierDefilement_ = departDefilement_;
            defile_ = e->button() == Qt::MiddleButton;
            if (defile_) setCursor(Qt::ClosedHandCursor);
        }
        Proteger(messagerie_, &fenetre_, [&] { fenetre_.Image1MouseDown(e->button(), pos.x(), pos.y()); });
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint pos = e->position().toPoint();
        if (boutonDefilement_ != Qt::NoButton && (e->buttons() & boutonDefilement_)) {
            const QPoint ici = e->globalPosition().toPoint();
            if (!defile_ && (ici - departDefilement_).manhattanLength() >= QApplication::startDragDistance()) {
                // A drag, not a click: the release will not close the window.
                defile_ = true;
                clicEnCours_ = false;
                setCursor(Qt::ClosedHandCursor);
            }
            if (defile_) {
                fenetre_.Defiler(dernierDefilement_ - ici);
                dernierDefilement_ = ici;
            }
        }
        Proteger(messagerie_, &fenetre_, [&] { fenetre_.Image1MouseMove(pos.x(), pos.y()); });
        Montrer(pos);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const bool clic = clicEnCours_ && e->button() == Qt::LeftButton &&
                          rect().contains(e->position().toPoint());
        if (e->button() == Qt::LeftButton) clicEnCours_ = false;
        if (e->button() == boutonDefilement_) {
            boutonDefilement_ = Qt::NoButton;
            if (std::exchange(defile_, false)) unsetCursor();
        }
        Proteger(messagerie_, &fenetre_, [&] {
            fenetre_.Image1MouseUp();
            if (clic) fenetre_.Image1Click();
        });
    }
    void leaveEvent(QEvent*) override {
        if (fenetre_.lbPixel != nullptr) fenetre_.lbPixel->clear();
    }

private:
    void Montrer(QPoint pos) {
        if (fenetre_.lbPixel != nullptr) fenetre_.lbPixel->setText(fenetre_.TexteSous(pos));
    }

    TFHolo& fenetre_;
    const ImageHolo& image_;
    Messagerie& messagerie_;
    bool clicEnCours_ = false;
    Qt::MouseButton boutonDefilement_ = Qt::NoButton;
    bool defile_ = false;
    QPoint departDefilement_;
    QPoint dernierDefilement_;
};

ImageHolo ImageBlanche(int largeur, int hauteur) { return ImageHolo(largeur, hauteur, Blanc); }

// Esc closes the window as a click on the image does, whichever of its
// controls has the focus (the scroll area passes on the keys it does not
// use). A filter keeps this key apart from the window's designed handlers.
class EchapFerme : public QObject {
public:
    explicit EchapFerme(QWidget& fenetre) : QObject(&fenetre), fenetre_(fenetre) {}

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (objet == &fenetre_ && evenement->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(evenement)->key() == Qt::Key_Escape) {
            fenetre_.close();
            return true;
        }
        return QObject::eventFilter(objet, evenement);
    }

private:
    QWidget& fenetre_;
};

} // namespace

TFHolo::TFHolo(Messagerie& messagerie, FabriqueImage fabrique)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      messagerie_(messagerie), fabrique_(fabrique ? std::move(fabrique) : FabriqueImage(ImageBlanche)) {
    setObjectName(QStringLiteral("FHolo"));
    setWindowTitle(QStringLiteral("Hologramme"));
    setAttribute(Qt::WA_QuitOnClose, false);
    saHolo_ = new QScrollArea(this);
    saHolo_->setObjectName(QStringLiteral("saHolo"));
    saHolo_->setFrameShape(QFrame::NoFrame);
    image1_ = new TImage1(*this, image_, messagerie_);
    saHolo_->setWidget(image1_);
    // Ctrl + wheel anywhere over the view, the image or beside it.
    saHolo_->viewport()->installEventFilter(this);
    ConstruireBarre();
    ConstruireTouches();
    installEventFilter(new EchapFerme(*this));
    FixerTailleClient(200, 200);
    move(354, 141);
    placeAuto_ = pos();
    FormCreate();
}

void TFHolo::ConstruireBarre() {
    sbHolo = new QWidget(this);
    sbHolo->setObjectName(QStringLiteral("sbHolo"));
    lbPixel = new QLabel(sbHolo);
    lbPixel->setObjectName(QStringLiteral("lbPixel"));
    // Wide enough for the longest reading: the line does not jump.
    lbPixel->setMinimumWidth(
        lbPixel->fontMetrics().horizontalAdvance(QStringLiteral("x : 4799   y : 4799   niveau : blanc")) + 4);
    cbZoomHolo = new QComboBox(sbHolo);
    cbZoomHolo->setObjectName(QStringLiteral("cbZoomHolo"));
    cbZoomHolo->addItem(QStringLiteral("Ajuster"), -1);
    for (size_t i = 0; i < ZoomsHolo.size(); ++i)
        cbZoomHolo->addItem(QStringLiteral("%1 %").arg(ZoomsHolo[i].Pourcent()), static_cast<int>(i));
    cbZoomHolo->setToolTip(QStringLiteral("Zoom de l'hologramme (Ctrl + molette, Ctrl++, Ctrl+-, Ctrl+0, F)"));
    btnFermer = new QPushButton(QStringLiteral("Fermer"), sbHolo);
    btnFermer->setObjectName(QStringLiteral("btnFermer"));
    btnFermer->setAutoDefault(false);
    auto* ligne = new QHBoxLayout(sbHolo);
    ligne->setContentsMargins(6, 2, 2, 2);
    ligne->addWidget(lbPixel, 1);
    ligne->addWidget(cbZoomHolo);
    ligne->addWidget(btnFermer);
    sbHolo->hide();
    const auto choisir = [this](int index) {
        Proteger(messagerie_, this, [&] {
            const int rang = cbZoomHolo->itemData(index).toInt();
            if (rang < 0)
                Ajuster();
            else
                FixerZoom(ZoomsHolo[static_cast<size_t>(rang)]);
        });
    };
    // Picked in the list (again: "Ajuster" fits anew), or turned with the
    // wheel over it.
    connect(cbZoomHolo, &QComboBox::activated, this, choisir);
    connect(cbZoomHolo, &QComboBox::currentIndexChanged, this, choisir);
    connect(btnFermer, &QPushButton::clicked, this, [this] { close(); });
    AfficherZoom();
}

void TFHolo::ConstruireTouches() {
    const auto touche = [this](const char* nom, const QList<QKeySequence>& sequences, std::function<void()> action) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(nom));
        a->setShortcuts(sequences);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, action] { Proteger(messagerie_, this, action); });
    };
    // Ctrl++ as printed on the key, and Ctrl+= where "+" needs Shift.
    touche("aAgrandirHolo", {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
           [this] { Agrandir(); });
    touche("aReduireHolo", {QKeySequence(QKeySequence::ZoomOut)}, [this] { Reduire(); });
    touche("aTailleReelleHolo", {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { FixerZoom(ZoomHolo{}); });
    touche("aAjusterHolo", {QKeySequence(Qt::Key_F)}, [this] { Ajuster(); });
}

void TFHolo::FixerTailleClient(int largeur, int hauteur) {
    tailleClient_ = QSize(std::max(largeur, 0), std::max(hauteur, 0));
    if (ajuste_) {
        // Fitted: the new size is fitted again, the view kept at its top left.
        zoom_ = ZoomAjuste(tailleClient_.width(), tailleClient_.height(), PlaceImage().width(),
                           PlaceImage().height());
        AfficherZoom();
    }
    image1_->setFixedSize(static_cast<int>(zoom_.Ecran(tailleClient_.width())),
                          static_cast<int>(zoom_.Ecran(tailleClient_.height())));
    AjusterALEcran();
}

QSize TFHolo::TailleClient() const { return tailleClient_; }

int TFHolo::HauteurBarre() const { return BarreVisible() ? sbHolo->sizeHint().height() : 0; }

QSize TFHolo::PlaceImage() const {
    const QSize place = ClientMaximal(*this);
    return {place.width(), std::max(place.height() - HauteurBarre(), 1)};
}

void TFHolo::AjusterALEcran() {
    const QSize contenu = image1_->size();
    const QSize place = PlaceImage();
    const int barre = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, saHolo_);
    // A scroll bar across takes height, one down takes width, and either may
    // bring the other.
    int largeur = std::min(contenu.width(), place.width());
    int hauteur = std::min(contenu.height(), place.height());
    for (int tour = 0; tour < 2; ++tour) {
        if (contenu.width() > largeur) hauteur = std::min(contenu.height() + barre, place.height());
        if (contenu.height() > hauteur) largeur = std::min(contenu.width() + barre, place.width());
    }
    // The bars that this size needs, no other: the area never guesses.
    saHolo_->setHorizontalScrollBarPolicy(contenu.width() > largeur ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    saHolo_->setVerticalScrollBarPolicy(contenu.height() > hauteur ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The status line is never cut: the window is at least as wide, the
    // image then at the left of its view.
    if (BarreVisible()) largeur = std::max(largeur, std::min(sbHolo->minimumSizeHint().width(), place.width()));
    // The window is not resizable by the user: its size is fixed each time.
    setFixedSize(largeur, hauteur + HauteurBarre());
    Disposer();
    if (isVisible()) GarderDansEcran(*this);
}

void TFHolo::Disposer() {
    const int barre = HauteurBarre();
    saHolo_->setGeometry(0, 0, width(), height() - barre);
    sbHolo->setGeometry(0, height() - barre, width(), barre);
}

void TFHolo::resizeEvent(QResizeEvent*) { Disposer(); }

void TFHolo::showEvent(QShowEvent* evenement) {
    QWidget::showEvent(evenement);
    PlacerParDefaut();
    // The title bar and its close box within reach.
    GarderDansEcran(*this);
}

bool TFHolo::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == saHolo_->viewport() && evenement->type() == QEvent::Wheel) {
        auto* roue = static_cast<QWheelEvent*>(evenement);
        if (roue->modifiers() & Qt::ControlModifier) {
            // A notch is 120; a touchpad sends less at a time.
            roue_ += roue->angleDelta().y();
            const QPoint ancre = roue->position().toPoint();
            Proteger(messagerie_, this, [&] {
                for (; roue_ >= 120; roue_ -= 120) Agrandir(ancre);
                for (; roue_ <= -120; roue_ += 120) Reduire(ancre);
            });
            roue->accept();
            return true;
        }
    }
    return QWidget::eventFilter(objet, evenement);
}

// ---- Zoom and pan ---------------------------------------------------------

void TFHolo::FixerZoom(ZoomHolo zoom, std::optional<QPoint> ancre) {
    ajuste_ = false;
    AppliquerZoom(zoom, ancre);
}

void TFHolo::Agrandir(std::optional<QPoint> ancre) {
    // From a zoom between two of the list, to the one above it.
    const int suivant = std::min<int>(RangZoom(zoom_) + 1, static_cast<int>(ZoomsHolo.size()) - 1);
    FixerZoom(ZoomsHolo[static_cast<size_t>(suivant)], ancre);
}

void TFHolo::Reduire(std::optional<QPoint> ancre) {
    const int rang = RangZoom(zoom_);
    const int precedent = ZoomsHolo[static_cast<size_t>(rang)] == zoom_ ? rang - 1 : rang;
    FixerZoom(ZoomsHolo[static_cast<size_t>(std::max(precedent, 0))], ancre);
}

void TFHolo::Ajuster() {
    // The status line shows with any zoom chosen: fitted with it below.
    if (!barreDemandee_) FixerBarreDemandee(true);
    const QSize place = PlaceImage();
    AppliquerZoom(ZoomAjuste(tailleClient_.width(), tailleClient_.height(), place.width(), place.height()),
                  std::nullopt);
    ajuste_ = true;
    AfficherZoom();
}

void TFHolo::AppliquerZoom(ZoomHolo zoom, std::optional<QPoint> ancre) {
    QScrollBar* h = saHolo_->horizontalScrollBar();
    QScrollBar* v = saHolo_->verticalScrollBar();
    const QPoint point = ancre ? *ancre : saHolo_->viewport()->rect().center();
    // The image point under the anchor, in image pixels.
    const double xImage = static_cast<double>(point.x() + h->value()) * zoom_.den / zoom_.num;
    const double yImage = static_cast<double>(point.y() + v->value()) * zoom_.den / zoom_.num;
    zoom_ = zoom;
    // Any zoom chosen brings the status line, which tells it.
    if (!barreDemandee_) FixerBarreDemandee(true);
    image1_->setFixedSize(static_cast<int>(zoom_.Ecran(tailleClient_.width())),
                          static_cast<int>(zoom_.Ecran(tailleClient_.height())));
    AjusterALEcran();
    // The same image point back under the anchor, as far as the bars go.
    h->setValue(static_cast<int>(std::lround(xImage * zoom_.num / zoom_.den - point.x())));
    v->setValue(static_cast<int>(std::lround(yImage * zoom_.num / zoom_.den - point.y())));
    AfficherZoom();
    image1_->update();
}

void TFHolo::AfficherZoom() {
    const QSignalBlocker bloque(cbZoomHolo);
    cbZoomHolo->setCurrentIndex(ajuste_ ? 0 : 1 + RangZoom(zoom_));
}

void TFHolo::Defiler(QPoint delta) {
    QScrollBar* h = saHolo_->horizontalScrollBar();
    QScrollBar* v = saHolo_->verticalScrollBar();
    h->setValue(h->value() + delta.x());
    v->setValue(v->value() + delta.y());
}

// ---- Under the mouse ------------------------------------------------------

std::optional<QPoint> TFHolo::PixelSous(QPoint point) const {
    const int64_t x = zoom_.Image(point.x());
    const int64_t y = zoom_.Image(point.y());
    if (x < 0 || y < 0 || x >= tailleClient_.width() || y >= tailleClient_.height() || !image_.Contient(x, y))
        return std::nullopt;
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

QString TFHolo::TexteSous(QPoint point) const {
    const std::optional<QPoint> pixel = PixelSous(point);
    if (!pixel) return {};
    QString texte = QStringLiteral("x : %1   y : %2").arg(pixel->x()).arg(pixel->y());
    if (couleurs_) {
        const std::string niveau = TexteNiveau(image_.Pixel(pixel->x(), pixel->y()), *couleurs_);
        if (!niveau.empty()) texte += QStringLiteral("   niveau : %1").arg(QString::fromStdString(niveau));
    }
    return texte;
}

void TFHolo::FixerCouleurs(std::optional<EtatCouleurs> couleurs) { couleurs_ = couleurs; }

// ---- Status line ----------------------------------------------------------

bool TFHolo::BarreVisible() const { return barreDemandee_; }

void TFHolo::FixerBarreDemandee(bool demandee) {
    if (demandee == barreDemandee_) return;
    barreDemandee_ = demandee;
    sbHolo->setVisible(BarreVisible());
    AjusterALEcran();
    emit BarreDemandeeModifiee(demandee);
}

// ---- Placement ------------------------------------------------------------

void TFHolo::FixerVoisine(QWidget* principale, QWidget* panneau) {
    principale_ = principale;
    panneau_ = panneau;
}

void TFHolo::PlacerParDefaut() {
    // Placed by the user (dragged, or put back where it was last time).
    if (pos() != placeAuto_) return;
    if (principale_ == nullptr || panneau_ == nullptr || !principale_->isVisible()) return;
    const QSize cadre = size().grownBy(CadreFenetre(*this));
    const QRect panneau(panneau_->mapToGlobal(QPoint(0, 0)), panneau_->size());
    const QPoint coin = PlaceSansCouvrir(ZoneEcran(*principale_), cadre, principale_->frameGeometry(), panneau, pos());
    if (coin != pos()) PlacerCadre(*this, coin);
    placeAuto_ = pos();
}

void TFHolo::ImageModifiee() { image1_->update(); }

void TFHolo::ToucherImage() {
    if (!imageCreee_) {
        // Square, whatever height the window was granted: the hologram is.
        const int cote = tailleClient_.width();
        image_ = fabrique_(cote, cote);
        imageCreee_ = true;
    }
    image_.FixerPixel(0, 0, Blanc);
}

void TFHolo::SonderTailles() {
    for (const TailleFenetre& exterieur : TaillesSondees) {
        try {
            FixerTailleClient(exterieur.largeur - CadreLargeur, exterieur.hauteur - CadreHauteur);
            ToucherImage();
            return;
        } catch (const std::bad_alloc&) {
            // No room for a window or an image of this size: try the next one.
        }
    }
    messagerie_.Information(nullptr, QStringLiteral("Il n'y a pas assez de mémoire"));
    finDemandee_ = true;
    // The message loop ends as soon as it starts.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}

void TFHolo::FormCreate() {
    std::exception_ptr autreErreur;
    try {
        SonderTailles();
    } catch (...) {
        autreErreur = std::current_exception();
    }
    tailleMax_ = TailleClient().width();
    FixerTailleClient(100 - CadreLargeur, 100 - CadreHauteur);
    if (autreErreur) Proteger(messagerie_, nullptr, [&] { std::rethrow_exception(autreErreur); });
}

void TFHolo::Image1MouseDown(Qt::MouseButton bouton, int x, int y) {
    if (bouton != Qt::RightButton) return;
    OrigineX = x;
    OrigineY = y;
    DeplaceFenetre = true;
}

void TFHolo::Image1MouseMove(int x, int y) {
    if (!DeplaceFenetre) return;
    // Brings the grabbed point of the image back under the cursor.
    move(pos() + QPoint(x - OrigineX, y - OrigineY));
}

void TFHolo::Image1MouseUp() { DeplaceFenetre = false; }

void TFHolo::Image1Click() { close(); }

} // namespace zonaplot::ui
