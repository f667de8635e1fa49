#include "fenetre_holo.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <exception>
#include <new>

#include "ui/application/ecran.h"
#include "ui/application/messagerie.h"
#include "ui/application/protection.h"

namespace zonaplot::ui {

namespace {

// The image control: paints the hologram image without copying it and hands
// its mouse events to the window's handlers.
class TImage1 : public QWidget {
public:
    TImage1(TFHolo& fenetre, const ImageHolo& image, Messagerie& messagerie)
        : QWidget(&fenetre), fenetre_(fenetre), image_(image), messagerie_(messagerie) {
        setObjectName(QStringLiteral("Image1"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* evenement) override {
        QPainter p(this);
        const QRect zone = evenement->rect();
        p.fillRect(zone, palette().window());
        if (image_.Largeur() <= 0 || image_.Hauteur() <= 0) return;
        // 0x00BBGGRR words are the bytes R, G, B, 0 in memory: RGBX8888.
        const QImage vue(reinterpret_cast<const uchar*>(image_.Ligne(0)), image_.Largeur(),
                         image_.Hauteur(), static_cast<qsizetype>(image_.Largeur()) * 4,
                         QImage::Format_RGBX8888);
        const QRect visible = zone.intersected(vue.rect());
        if (!visible.isEmpty()) p.drawImage(visible.topLeft(), vue, visible);
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint pos = e->position().toPoint();
        if (e->button() == Qt::LeftButton) clicEnCours_ = true;
        Proteger(messagerie_, &fenetre_, [&] { fenetre_.Image1MouseDown(e->button(), pos.x(), pos.y()); });
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint pos = e->position().toPoint();
        Proteger(messagerie_, &fenetre_, [&] { fenetre_.Image1MouseMove(pos.x(), pos.y()); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const bool clic = clicEnCours_ && e->button() == Qt::LeftButton &&
                          rect().contains(e->position().toPoint());
        if (e->button() == Qt::LeftButton) clicEnCours_ = false;
        Proteger(messagerie_, &fenetre_, [&] {
            fenetre_.Image1MouseUp();
            if (clic) fenetre_.Image1Click();
        });
    }

private:
    TFHolo& fenetre_;
    const ImageHolo& image_;
    Messagerie& messagerie_;
    bool clicEnCours_ = false;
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
    installEventFilter(new EchapFerme(*this));
    FixerTailleClient(200, 200);
    move(354, 141);
    FormCreate();
}

void TFHolo::FixerTailleClient(int largeur, int hauteur) {
    image1_->setFixedSize(std::max(largeur, 0), std::max(hauteur, 0));
    AjusterALEcran();
}

QSize TFHolo::TailleClient() const { return image1_->size(); }

void TFHolo::AjusterALEcran() {
    const QSize contenu = image1_->size();
    const QSize place = ClientMaximal(*this);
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
    // The window is not resizable by the user: its size is fixed each time.
    setFixedSize(largeur, hauteur);
    saHolo_->setGeometry(rect());
    if (isVisible()) GarderDansEcran(*this);
}

void TFHolo::resizeEvent(QResizeEvent*) { saHolo_->setGeometry(rect()); }

void TFHolo::showEvent(QShowEvent* evenement) {
    QWidget::showEvent(evenement);
    // The title bar and its close box within reach.
    GarderDansEcran(*this);
}

void TFHolo::ImageModifiee() { image1_->update(); }

void TFHolo::ToucherImage() {
    if (!imageCreee_) {
        // Square, whatever height the window was granted: the hologram is.
        const int cote = image1_->width();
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
