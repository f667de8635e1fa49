/*
 * Builds the about dialog from child widgets at fixed pixel positions in a fixed 309 x 194 size,
 * each named through Placer. The OK button, and the Return, Enter or Escape keys, accept the
 * dialog. The blue "Lire la licence" label is a TLien: its click opens a TFTexte holding the
 * licence text, which is created on the first click and reused after that. Montrer centres the box
 * on the primary screen and runs it modally. Every font comes from Police, which falls back to
 * another family when the designed one is not matched exactly.
 */
#include "boite_apropos.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>

#include "emblemes.h"
#include "fenetre_texte.h"
#include "textes_programme.h"
#include "ui/application/placement.h"

namespace zonaplot::ui {

namespace {

// The designed font where it exists, else a close sans serif.
QFont Police(int pixels, bool gras = false) {
    QFont police(QStringLiteral("MS Sans Serif"));
    police.setPixelSize(pixels);
    police.setBold(gras);
    // The fallback keeps the pixel size and boldness already set; only the family changes.
    if (!QFontInfo(police).exactMatch()) police.setFamily(QStringLiteral("DejaVu Sans Condensed"));
    return police;
}

// Another font than the designed one may be wider: the name then gets a
// smaller size rather than a third line cut off.
void AjusterAuCadre(QLabel* etiquette) {
    QFont police = etiquette->font();
    const QRect cadre(QPoint(0, 0), etiquette->size());
    // Shrinks the font one pixel at a time while the wrapped, centred text is taller than the
    // label. It stops at 9 pixels even if the text still overflows.
    while (police.pixelSize() > 9 &&
           QFontMetrics(police).boundingRect(cadre, Qt::AlignCenter | Qt::TextWordWrap, etiquette->text()).height() >
               cadre.height())
        police.setPixelSize(police.pixelSize() - 1);
    etiquette->setFont(police);
}

// A label that acts on a click, as a link does.
class TLien : public QLabel {
public:
    TLien(const QString& texte, QWidget* parent, std::function<void()> clic)
        : QLabel(texte, parent), clic_(std::move(clic)) {}

protected:
    // Only a left press arms the click; a press of any other button disarms it.
    void mousePressEvent(QMouseEvent* e) override { appui_ = e->button() == Qt::LeftButton; }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The left button must be pressed and then released over the label, so moving off the
        // label before releasing cancels the click.
        const bool clic = appui_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
        appui_ = false;
        if (clic) clic_();
    }

private:
    std::function<void()> clic_;
    bool appui_ = false;
};

} // namespace

TAboutBox::TAboutBox()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("A propos"));
    // Closing this dialog never counts toward ending the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(309, 194);
    setFont(Police(13));

    auto* panel2 = Placer(new QFrame(this), "Panel2", 0, 11, 309, 55);
    panel2->setFrameStyle(QFrame::NoFrame);
    QPalette fond = panel2->palette();
    fond.setColor(QPalette::Window, QColor(232, 224, 216));
    panel2->setPalette(fond);
    // Without this the frame would not paint its palette's Window colour behind the icon and the
    // name.
    panel2->setAutoFillBackground(true);

    auto* icone = Placer(new QLabel(panel2), "ProgramIcon", 12, 3, 49, 49);
    icone->setPixmap(EmblemeProgramme(49));

    auto* nom = Placer(new QLabel(QStringLiteral("Zonaplot"), panel2),
                       "ProductName", 86, 3, 196, 48);
    nom->setFont(Police(19, true));
    nom->setAlignment(Qt::AlignCenter);
    nom->setWordWrap(true);
    AjusterAuCadre(nom);

    auto* biseau = Placer(new QFrame(this), "Bevel1", 10, 78, 219, 108);
    biseau->setFrameStyle(QFrame::Box | QFrame::Sunken);

    auto* version = new QLabel(QStringLiteral("Version %1").arg(VersionProgramme()), this);
    version->setObjectName(QStringLiteral("Version"));
    // The label is sized to its text, so a version string of any length fits; move then fixes only
    // its top left corner.
    version->adjustSize();
    version->move(20, 89);

    auto* commentaires = Placer(new QLabel(QStringLiteral("Logiciel libre sous licence GNU GPL, version 3 ou ultérieure"), this), "Comments", 20, 117, 199, 32);
    commentaires->setWordWrap(true);
    commentaires->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* contact = new TLien(QStringLiteral("Lire la licence"), this, [this] { Label1Click(); });
    contact->setObjectName(QStringLiteral("Label1"));
    contact->setFont(Police(13));
    QPalette bleu = contact->palette();
    bleu.setColor(QPalette::WindowText, Qt::blue);
    contact->setPalette(bleu);
    contact->setCursor(Qt::PointingHandCursor);
    contact->adjustSize();
    contact->move(20, 161);

    auto* ok = Placer(new QToolButton(this), "SpeedButton1", 240, 79, 61, 106);
    ok->setText(QStringLiteral("OK"));
    ok->setIcon(QIcon(GlypheOK()));
    ok->setIconSize(QSize(16, 16));
    ok->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ok->setAutoRaise(true);
    // No control takes the focus: the box's own key handler gets the keys.
    ok->setFocusPolicy(Qt::NoFocus);
    connect(ok, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TAboutBox::Montrer() {
    if (const QScreen* ecran = QGuiApplication::primaryScreen(); ecran != nullptr) {
        // The frame rectangle, not the client area, is centred on the primary screen's free area;
        // with no screen the box keeps its current position.
        QRect cadre = frameGeometry();
        cadre.moveCenter(ecran->availableGeometry().center());
        move(cadre.topLeft());
    }
    exec();
}

void TAboutBox::SpeedButton1Click() { accept(); }

void TAboutBox::FormKeyDown(int touche) {
    if (touche == Qt::Key_Return || touche == Qt::Key_Enter || touche == Qt::Key_Escape) accept();
}

void TAboutBox::Label1Click() {
    // Created on the first click as a child of the box, so it is deleted with the box; later
    // clicks reuse it without setting the text again.
    if (licence_ == nullptr) {
        licence_ = new TFTexte(QStringLiteral("FLicence"),
                               QStringLiteral("Licence de Zonaplot : GNU GPL, version 3"), this);
        licence_->FixerTexte(TexteLicence());
    }
    licence_->exec();
}

// Every key goes to FormKeyDown and none to QDialog's handler, so keys other than Return, Enter
// and Escape do nothing.
void TAboutBox::keyPressEvent(QKeyEvent* evenement) { FormKeyDown(evenement->key()); }

} // namespace zonaplot::ui
