// "Zoom des vues": the two views shown with each cube position as a square
// of 1 to 4 screen pixels. The rasters stay at cube resolution (the views
// scale them when they paint), so editing, the keys and the files never see
// the zoom. The panel around the views grows with them; the controls keep
// their places relative to the views, and the window takes the new size.
#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <algorithm>

#include "barre_etat.h"
#include "ui/affichage/fenetre_holo.h"
#include "fenetre_principale.h"
#include "vue_ortho.h"

namespace zonaplot::ui {

namespace {

// How a control of the views' panel follows the zoom: its offsets across and
// down, as multiples of the growth of one view (`d`) and of the shift of a
// view's centre (`c`), and whether it grows with the view.
struct Suivi {
    const char* nom;
    int dAcross, cAcross;
    int dDown, cDown;
    bool grandit;
};

// The views and their outlines, the ticks that point at each view's centre
// row and column, and the axis letters beside them. The front view stays
// where it is; everything right of it moves by its growth.
constexpr Suivi SuivisVues[] = {
    {"Shape1", 0, 0, 0, 0, true},   {"ImageXY", 0, 0, 0, 0, true},   {"Shape3", 1, 0, 0, 0, true},
    {"ImageZY", 1, 0, 0, 0, true},  {"Shape9", 0, 1, 0, 0, false},   {"Shape4", 0, 1, 1, 0, false},
    {"Shape6", 0, 0, 0, 1, false},  {"Shape7", 1, 0, 0, 1, false},   {"Shape2", 1, 1, 0, 0, false},
    {"Shape5", 1, 1, 1, 0, false},  {"Shape8", 1, 0, 0, 1, false},   {"Shape10", 2, 0, 0, 1, false},
    {"lbEtiqX", 0, 0, 0, 1, false}, {"lbEtiqY1", 0, 1, 0, 0, false}, {"lbEtiqZ", 1, 0, 0, 1, false},
    {"lbEtiqY2", 1, 1, 0, 0, false},
};

const Suivi* SuiviDe(const QWidget* w) {
    for (const Suivi& s : SuivisVues)
        if (w->objectName() == QLatin1String(s.nom)) return &s;
    return nullptr;
}

// Right of the front view at x1 (its outline ends at 224): the controls
// between the two views move with the front view's right edge.
constexpr int BordFaceZoom1 = 225;

// The keypad's plus and minus step through the points whatever modifier is
// held: with Ctrl they must not reach the zoom's shortcuts. Accepting the
// override makes them arrive as plain key presses.
class PaveHorsRaccourcis : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() == QEvent::ShortcutOverride) {
            const auto* touche = static_cast<QKeyEvent*>(evenement);
            if (touche->modifiers().testFlag(Qt::KeypadModifier) &&
                (touche->key() == Qt::Key_Plus || touche->key() == Qt::Key_Minus)) {
                evenement->accept();
                return true;
            }
        }
        return QObject::eventFilter(objet, evenement);
    }
};

} // namespace

void TF::ConstruireMenuAffichage() {
    installEventFilter(new PaveHorsRaccourcis(this));

    miAffichage = new QMenu(QStringLiteral("Affic&hage"), this);
    miAffichage->setObjectName(QStringLiteral("miAffichage"));
    menuBar()->insertMenu(miAide->menuAction(), miAffichage);

    ZoomsVues = new QActionGroup(this);
    ZoomsVues->setObjectName(QStringLiteral("ZoomsVues"));
    ZoomsVues->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (int z = 1; z <= TVueOrtho::ZoomMax; ++z) {
        auto* a = new QAction(QStringLiteral("Zoom des vues \u00D7&%1").arg(z), this);
        a->setObjectName(QStringLiteral("miZoomVues%1").arg(z));
        a->setCheckable(true);
        a->setChecked(z == 1);
        a->setData(z);
        ZoomsVues->addAction(a);
        miAffichage->addAction(a);
        connect(a, &QAction::triggered, this, [this, z] { Proteger([&] { FixerZoomVues(z); }); });
    }
    miAffichage->addSeparator();
    miAgrandirVues = new QAction(QStringLiteral("&Agrandir les vues"), this);
    miAgrandirVues->setObjectName(QStringLiteral("miAgrandirVues"));
    // Ctrl++ as printed on the key, and Ctrl+= where "+" needs Shift.
    miAgrandirVues->setShortcuts({QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    miReduireVues = new QAction(QStringLiteral("&Réduire les vues"), this);
    miReduireVues->setObjectName(QStringLiteral("miReduireVues"));
    miReduireVues->setShortcut(QKeySequence(QKeySequence::ZoomOut));
    miReduireVues->setEnabled(false);
    miAffichage->addAction(miAgrandirVues);
    miAffichage->addAction(miReduireVues);
    connect(miAgrandirVues, &QAction::triggered, this, [this] { Proteger([&] { FixerZoomVues(ZoomVues() + 1); }); });
    connect(miReduireVues, &QAction::triggered, this, [this] { Proteger([&] { FixerZoomVues(ZoomVues() - 1); }); });

    miAffichage->addSeparator();
    miBarreHolo = new QAction(QString::fromUtf8("Barre d'état de l'&hologramme"), this);
    miBarreHolo->setObjectName(QStringLiteral("miBarreHolo"));
    miBarreHolo->setCheckable(true);
    miAffichage->addAction(miBarreHolo);
}

void TF::RelierBarreHolo() {
    miBarreHolo->setChecked(FHolo->BarreDemandee());
    // Either side may change it: the item, or a zoom chosen in the window.
    connect(FHolo, &TFHolo::BarreDemandeeModifiee, miBarreHolo, &QAction::setChecked);
    connect(miBarreHolo, &QAction::toggled, this, [this](bool coche) {
        Proteger([&] {
            if (FHolo != nullptr) FHolo->FixerBarreDemandee(coche);
        });
    });
}

int TF::ZoomVues() const { return ImageXY->Zoom(); }

void TF::FixerZoomVues(int zoom) {
    zoom = std::clamp(zoom, 1, TVueOrtho::ZoomMax);
    // The designed places, read once while the views are still at x1.
    if (geometriesZoom1_.empty()) {
        for (QWidget* w : plSaisieHolo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            geometriesZoom1_.emplace_back(w, w->geometry());
        for (QWidget* w : plReglages->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            geometriesZoom1_.emplace_back(w, w->geometry());
        for (QWidget* w : {static_cast<QWidget*>(plSaisieHolo), static_cast<QWidget*>(plReglages),
                           static_cast<QWidget*>(StatusBar), static_cast<QWidget*>(ProgressBar)})
            geometriesZoom1_.emplace_back(w, w->geometry());
        geometriesZoom1_.emplace_back(Client, QRect(QPoint(0, 0), Client->size()));
    }

    // Growth of one view, and how far its centre pixel's middle moves.
    const int d = VueRaster::Cote * (zoom - 1);
    const int c = (VueRaster::Cote / 2) * (zoom - 1) + zoom / 2;
    ImageXY->FixerZoom(zoom);
    ImageZY->FixerZoom(zoom);
    for (const auto& [w, g] : geometriesZoom1_) {
        QRect n = g;
        if (w == Client) {
            Client->setFixedSize(g.width() + 2 * d, g.height() + d);
            continue;
        }
        if (w == plSaisieHolo) {
            n.setSize(g.size() + QSize(2 * d, d));
        } else if (w == plReglages || w == StatusBar) {
            n.translate(0, d);
            n.setWidth(g.width() + 2 * d);
        } else if (w == ProgressBar) {
            n.translate(0, d);
        } else if (w->parentWidget() == plReglages) {
            // The settings keep their layout, centred under the wider views.
            n.translate(d, 0);
        } else if (const Suivi* s = SuiviDe(w)) {
            n.translate(s->dAcross * d + s->cAcross * c, s->dDown * d + s->cDown * c);
            if (s->grandit) n.setSize(g.size() + QSize(d, d));
        } else if (g.left() >= BordFaceZoom1) {
            // Between the views: the delete button and the selection panel,
            // kept mid-height beside the taller views.
            n.translate(d, d / 2);
        }
        if (n != w->geometry()) w->setGeometry(n);
    }
    ProgressBar->raise();

    for (QAction* a : ZoomsVues->actions()) a->setChecked(a->data().toInt() == zoom);
    miAgrandirVues->setEnabled(zoom < TVueOrtho::ZoomMax);
    miReduireVues->setEnabled(zoom > 1);

    // The window takes the client's new size, and a window that grew past
    // the screen's edges comes back inside them where it can.
    layout()->activate();
    adjustSize();
    if (isVisible()) {
        const QScreen* ecran = screen();
        if (ecran != nullptr) {
            const QRect dispo = ecran->availableGeometry();
            QRect cadre = frameGeometry();
            if (cadre.right() > dispo.right()) cadre.moveRight(dispo.right());
            if (cadre.bottom() > dispo.bottom()) cadre.moveBottom(dispo.bottom());
            if (cadre.left() < dispo.left()) cadre.moveLeft(dispo.left());
            if (cadre.top() < dispo.top()) cadre.moveTop(dispo.top());
            if (cadre.topLeft() != frameGeometry().topLeft()) move(cadre.topLeft());
        }
    }
}

} // namespace zonaplot::ui
