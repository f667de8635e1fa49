#include "fenetre_principale.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QUndoStack>
#include <algorithm>
#include <utility>

#include "ui/application/placement.h"
#include "ui/affichage/fenetre_holo.h"
#include "ui/apropos/boite_apropos.h"
#include "barre_etat.h"
#include "core/conversions.h"
#include "dialogues.h"
#include "forme.h"
#include "vue_ortho.h"

namespace zonaplot::ui {

namespace {

// The user's decimal separator; the decimal fields and their formatting use a
// single character.
char SeparateurLocal() {
    const QString point = QLocale().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() < 0x80) return static_cast<char>(point.at(0).unicode());
    return '.';
}

// The designed font where it exists; elsewhere a narrow sans serif, so that
// the captions keep close to their designed widths.
QFont PoliceFenetre() {
    QFont police(QStringLiteral("MS Sans Serif"));
    police.setPixelSize(11);
    if (!QFontInfo(police).exactMatch()) police.setFamily(QStringLiteral("DejaVu Sans Condensed"));
    return police;
}

// A caption wider than its designed box (another font than the designed one)
// widens the box instead of being cut; a right-aligned label keeps its right
// edge where its text ends.
void LaisserLaPlaceAuTexte(QWidget* c) {
    const int voulue = c->sizeHint().width();
    if (voulue <= c->width()) return;
    QRect g = c->geometry();
    const auto* etiquette = qobject_cast<QLabel*>(c);
    if (etiquette != nullptr && (etiquette->alignment() & Qt::AlignRight)) {
        g.setLeft(g.right() + 1 - voulue);
    } else {
        g.setWidth(voulue);
    }
    c->setGeometry(g);
}

// A button whose caption changes, and its bevel, grown about their designed
// centre so that the widest caption it will show (icon included) is never
// cut, within `marge` pixels on each side.
void LaisserLaPlaceALaLegende(QPushButton* bouton, QWidget* biseau, const QString& plusLongue, int marge) {
    const QString legende = bouton->text();
    bouton->setText(plusLongue);
    const int surplus = std::min(bouton->sizeHint().width() - bouton->width(), 2 * marge);
    bouton->setText(legende);
    if (surplus <= 0) return;
    const int gauche = (surplus + 1) / 2;
    for (QWidget* c : {static_cast<QWidget*>(bouton), biseau})
        c->setGeometry(c->geometry().adjusted(-gauche, 0, surplus - gauche, 0));
}

// A label sized to its text, or of a given width with its text on the right.
QLabel* Etiquette(QWidget* parent, const char* nom, const QString& texte, int x, int y,
                  int largeurDroite = 0) {
    auto* l = new QLabel(texte, parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->adjustSize();
    if (largeurDroite > 0) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setGeometry(x, y, largeurDroite, l->height());
    } else {
        l->move(x, y);
    }
    return l;
}

QLineEdit* Champ(QWidget* parent, const char* nom, const QString& texte, int x, int y, int largeur,
                 int longueurMax = 0) {
    auto* e = Placer(new QLineEdit(texte, parent), nom, x, y, largeur, 21);
    if (longueurMax > 0) e->setMaxLength(longueurMax);
    return e;
}

// A flat button: a push button that never keeps the keyboard focus.
QPushButton* BoutonPlat(QWidget* parent, const char* nom, const QString& texte, int x, int y,
                        int largeur, int hauteur) {
    auto* b = Placer(new QPushButton(texte, parent), nom, x, y, largeur, hauteur);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

QFrame* Biseau(QWidget* parent, const char* nom, int x, int y, int largeur, int hauteur) {
    auto* f = Placer(new QFrame(parent), nom, x, y, largeur, hauteur);
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    return f;
}

TForme* Forme(QWidget* parent, const char* nom, TForme::Genre genre, int x, int y, int largeur,
              int hauteur) {
    return Placer(new TForme(genre, parent), nom, x, y, largeur, hauteur);
}

QAction* Article(QMenu* menu, QObject* proprietaire, const char* nom, const QString& texte) {
    auto* a = new QAction(texte, proprietaire);
    a->setObjectName(QString::fromLatin1(nom));
    menu->addAction(a);
    return a;
}

const QStringList& NomsCouleurs() {
    static const QStringList noms = [] {
        QStringList n;
        for (const auto& c : CouleurEcran) n << QString::fromUtf8(c.Nom.data(), static_cast<qsizetype>(c.Nom.size()));
        return n;
    }();
    return noms;
}

} // namespace

TF::TF(Messagerie& messagerie, Dialogues& dialogues)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      messagerie_(messagerie), dialogues_(dialogues), modele_(std::make_unique<ModelePrincipal>([this] { return LireSaisieProfondeur(); })),
      separateur_(SeparateurLocal()) {
    setObjectName(QStringLiteral("F"));
    // The caption names the document: set with the history, below.
    setFont(PoliceFenetre());

    Client = new QWidget(this);
    Client->setObjectName(QStringLiteral("Client"));
    Client->setFixedSize(632, 434);
    setCentralWidget(Client);

    ConstruireSaisieHolo();
    ConstruireReglages();
    ConstruireBarreEtat();
    ConstruireMenu();
    ConstruireMenuAffichage();
    // Files dropped on the window open or import as their menu commands do.
    setAcceptDrops(true);
    // Not resizable: the client area keeps its designed size under the menu.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    for (QWidget* c : Client->findChildren<QWidget*>())
        if (qobject_cast<QLabel*>(c) || qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c))
            LaisserLaPlaceAuTexte(c);

    PoserBulles();
    FormCreate();
    NouvelHistorique();
    AfficherRecents();
    // Wired after the defaults: loading the layout runs no handler.
    ConnecterCommandes();
    ConnecterReglages();
    // As a user would set them: the rules between the options run.
    RestaurerReglagesRetenus();
}

TF::~TF() {
    // The controls outlive this object's members while the base class
    // deletes them: they must not reach the filters any more.
    for (const auto& [champ, sortie] : sortiesChamps_) champ->removeEventFilter(this);
    for (QObject* o : relachementsLiberentFocus_) o->removeEventFilter(this);
    // Its steps go before the model they restore, and its signals no longer
    // reach this window.
    delete PileAnnulation;
    FormDestroy();
}

void TF::ConstruireSaisieHolo() {
    plSaisieHolo = Placer(new QFrame(Client), "plSaisieHolo", 0, 0, 632, 245);
    plSaisieHolo->setFrameStyle(QFrame::Panel | QFrame::Raised);
    plSaisieHolo->setLineWidth(2);
    QWidget* p = plSaisieHolo;

    Forme(p, "Shape1", TForme::Genre::Contour, 23, 22, 203, 203);
    ImageXY = Placer(new TVueOrtho(modele_->editeur.ImageXY(), p), "ImageXY", 24, 23, 201, 201);
    Forme(p, "Shape3", TForme::Genre::Contour, 411, 22, 203, 203);
    ImageZY = Placer(new TVueOrtho(modele_->editeur.ImageZY(), p), "ImageZY", 412, 23, 201, 201);
    Forme(p, "Shape9", TForme::Genre::Trait, 124, 12, 1, 10);
    Forme(p, "Shape4", TForme::Genre::Trait, 124, 225, 1, 10);
    Forme(p, "Shape6", TForme::Genre::Trait, 13, 123, 10, 1);
    Forme(p, "Shape7", TForme::Genre::Trait, 226, 123, 10, 1);
    Forme(p, "Shape2", TForme::Genre::Trait, 512, 12, 1, 10);
    Forme(p, "Shape5", TForme::Genre::Trait, 512, 225, 1, 10);
    Forme(p, "Shape8", TForme::Genre::Trait, 401, 123, 10, 1);
    Forme(p, "Shape10", TForme::Genre::Trait, 614, 123, 10, 1);
    Etiquette(p, "lbEtiqX", QStringLiteral("X"), 8, 106);
    Etiquette(p, "lbEtiqY1", QStringLiteral("Y"), 129, 5);
    Etiquette(p, "lbEtiqZ", QStringLiteral("Z"), 396, 106);
    Etiquette(p, "lbEtiqY2", QStringLiteral("Y"), 517, 5);

    bvSupprimer = Biseau(p, "bvSupprimer", 249, 31, 136, 49);
    sbSupprimer = BoutonPlat(p, "sbSupprimer", QStringLiteral("   Supprimer (0 pts)"), 251, 33, 132, 45);
    sbSupprimer->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    sbSupprimer->setIconSize(QSize(16, 16));
    sbSupprimer->setEnabled(false);
    // Up to the most points a document holds; the bevel keeps clear of the
    // ticks beside the views.
    LaisserLaPlaceALaLegende(sbSupprimer, bvSupprimer, QStringLiteral("   Supprimer (65535 pts)"), 12);

    gbSelection = Placer(new QGroupBox(QStringLiteral("Sélection "), p), "gbSelection", 249, 107, 136, 108);
    gbSelection->setEnabled(false);
    QWidget* g = gbSelection;
    Etiquette(g, "lbSelX", QStringLiteral("X"), 24, 21);
    Etiquette(g, "lbSelY", QStringLiteral("Y"), 66, 21);
    Etiquette(g, "lbSelZ", QStringLiteral("Z"), 106, 21);
    edSelX = Champ(g, "edSelX", QString(), 10, 39, 33);
    edSelY = Champ(g, "edSelY", QString(), 52, 39, 33);
    edSelZ = Champ(g, "edSelZ", QString(), 93, 39, 33);
    Etiquette(g, "lbSelZf", QStringLiteral("Z (m) :"), 47, 80);
    edSelZf = Champ(g, "edSelZf", QString(), 82, 77, 44);
    edSelZf->setReadOnly(true);
    edSelZf->setFocusPolicy(Qt::NoFocus);
    QPalette face = edSelZf->palette();
    face.setBrush(QPalette::Base, face.button());
    edSelZf->setPalette(face);
}

void TF::ConstruireReglages() {
    plReglages = Placer(new QFrame(Client), "plReglages", 0, 245, 632, 170);
    plReglages->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QWidget* p = plReglages;

    // Created in the tab order of the groups.
    gbCouleur = Placer(new QGroupBox(QStringLiteral("Couleurs écran "), p), "gbCouleur", 15, 7, 165, 76);
    rbNoirBlanc = Placer(new QRadioButton(QStringLiteral("Noir blanc"), gbCouleur), "rbNoirBlanc", 10, 22, 72, 17);
    rb256niv = Placer(new QRadioButton(QStringLiteral("256 niv."), gbCouleur), "rb256niv", 86, 23, 62, 17);
    rb256niv->setChecked(true);
    cbCouleur1 = Placer(new QComboBox(gbCouleur), "cbCouleur1", 10, 45, 69, 21);
    cbCouleur2 = Placer(new QComboBox(gbCouleur), "cbCouleur2", 86, 45, 69, 21);
    cbCouleur1->addItems(NomsCouleurs());
    cbCouleur2->addItems(NomsCouleurs());

    gbEchelleZ = Placer(new QGroupBox(QStringLiteral("Echelles "), p), "gbEchelleZ", 192, 7, 138, 154);
    QWidget* e = gbEchelleZ;
    Etiquette(e, "lbEchTZ", QStringLiteral("Taille Z (m) :"), 29, 31, 58);
    edEchTZ = Champ(e, "edEchTZ", QStringLiteral("0.5"), 92, 28, 32, 6);
    Etiquette(e, "lbEchPZ", QStringLiteral("Position Z (m) :"), 17, 62, 70);
    edEchPZ = Champ(e, "edEchPZ", QStringLiteral("1"), 92, 59, 32, 6);
    Etiquette(e, "lbTaille", QStringLiteral("Taille objet (%) :"), 13, 94, 74);
    edEchXY = Champ(e, "edEchXY", QStringLiteral("60"), 92, 90, 32);
    Etiquette(e, "lbCoteHolo", QStringLiteral("Taille holo (pix) :"), 11, 126, 76);
    edCoteHolo = Champ(e, "edCoteHolo", QStringLiteral("300"), 91, 121, 33);

    gbEpsilon = Placer(new QGroupBox(QString(), p), "gbEpsilon", 342, 7, 126, 101);
    rbPix = Placer(new QRadioButton(QStringLiteral("Rayon (pix)"), gbEpsilon), "rbPix", 10, 20, 77, 17);
    rbVar = Placer(new QRadioButton(QStringLiteral("Nb lambdas"), gbEpsilon), "rbVar", 10, 35, 78, 17);
    rbTminL = Placer(new QRadioButton(QStringLiteral("Taille min lambda"), gbEpsilon), "rbTminL", 10, 50, 103, 17);
    rbVar->setChecked(true);
    lbEpsilon = Etiquette(gbEpsilon, "lbEpsilon", QStringLiteral("Etendue :"), 27, 76);
    edEpsilon = Champ(gbEpsilon, "edEpsilon", QStringLiteral("6"), 78, 73, 32, 6);
    FixerHint(edEpsilon, edEpsilon->text());

    gbDecalImpr = Placer(new QGroupBox(QStringLiteral("Décalage impression (pix) "), p), "gbDecalImpr", 480, 7, 137, 58);
    Etiquette(gbDecalImpr, "lbDecalX", QStringLiteral("X"), 14, 30);
    Etiquette(gbDecalImpr, "lbDecalY", QStringLiteral("Y"), 75, 30);
    edDecalX = Champ(gbDecalImpr, "edDecalX", QStringLiteral("0"), 29, 27, 32);
    edDecalY = Champ(gbDecalImpr, "edDecalY", QStringLiteral("0"), 90, 27, 32);
    // In the gap under the offsets, before the buttons.
    cbMiroir = Placer(new QCheckBox(QStringLiteral("Miroir"), p), "cbMiroir", 484, 62, 70, 15);

    gbMateriel = Placer(new QGroupBox(QString(), p), "gbMateriel", 15, 87, 165, 74);
    Etiquette(gbMateriel, "lbLambda", QStringLiteral("Lambda laser (nm) :"), 9, 18);
    edLambda = Champ(gbMateriel, "edLambda", QStringLiteral("632.8"), 111, 15, 38);
    Etiquette(gbMateriel, "lbResImp", QStringLiteral("Résolution (ppp) :"), 18, 47);
    edResImp = Champ(gbMateriel, "edResImp", QStringLiteral("600"), 111, 44, 38);

    gbOptions = Placer(new QGroupBox(QString(), p), "gbOptions", 341, 111, 127, 50);
    cbFondBl = Placer(new QCheckBox(QStringLiteral("Fond blanc"), gbOptions), "cbFondBl", 10, 10, 77, 17);
    cbFondBl->setEnabled(false);
    cbPhiPi = Placer(new QCheckBox(QStringLiteral("Inverser couleurs"), gbOptions), "cbPhiPi", 10, 28, 106, 17);

    // Lies across the top edge of gbEpsilon and serves as its title.
    cbEpsilon = Placer(new QCheckBox(QStringLiteral("Limiter émission"), p), "cbEpsilon", 351, 5, 94, 17);
    cbEpsilon->setChecked(true);
    cbEpsilon->setAutoFillBackground(true);

    Biseau(p, "bvMontrer", 480, 77, 70, 43);
    btnMontrer = BoutonPlat(p, "btnMontrer", QStringLiteral("Montrer"), 482, 79, 66, 39);
    Biseau(p, "bvImprimer", 548, 77, 70, 43);
    btnImprimer = BoutonPlat(p, "btnImprimer", QStringLiteral("Imprimer"), 550, 79, 66, 39);
    Biseau(p, "bvCalculer", 480, 118, 138, 43);
    btnCalculer = BoutonPlat(p, "btnCalculer", QStringLiteral("Calculer"), 482, 120, 134, 39);
    btnMontrer->setEnabled(false);
    btnImprimer->setEnabled(false);
    btnCalculer->setEnabled(false);
}

void TF::ConstruireBarreEtat() {
    StatusBar = new TBarreEtat(Client);
    StatusBar->setGeometry(0, 415, 632, 19);
    // Over panel 6, above the status bar.
    ProgressBar = Placer(new QProgressBar(Client), "ProgressBar", 245, 417, 265, 17);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    ProgressBar->raise();
    // Up to the progress bar's right edge; it never covers it.
    StatusBar->PermettreElargissement(ProgressBar->geometry().right() + 1 - StatusBar->x());
}

void TF::ConstruireMenu() {
    QMenuBar* barre = menuBar();
    barre->setObjectName(QStringLiteral("MainMenu"));

    miFichier = barre->addMenu(QStringLiteral("&Fichier"));
    miFichier->setObjectName(QStringLiteral("miFichier"));
    miNouveau = Article(miFichier, this, "miNouveau", QStringLiteral("&Nouveau"));
    miOuvrir = Article(miFichier, this, "miOuvrir", QStringLiteral("&Ouvrir ..."));
    miImporterModele = Article(miFichier, this, "miImporterModele", QStringLiteral("Importer un modèle 3D ..."));
    miEnregistrer = Article(miFichier, this, "miEnregistrer", QStringLiteral("&Enregistrer"));
    miEnregistrer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    miEnregistrerSous = Article(miFichier, this, "miEnregistrerSous", QStringLiteral("Enregistrer &sous ..."));
    miFichier->addSeparator()->setObjectName(QStringLiteral("miN2"));
    miEnregHolo = Article(miFichier, this, "miEnregHolo", QStringLiteral("Enregistrer &hologramme ..."));
    miExporterPoints = Article(miFichier, this, "miExporterPoints", QStringLiteral("Exporter les points ..."));
    miFichier->addSeparator()->setObjectName(QStringLiteral("miN1"));
    miQuitter = Article(miFichier, this, "miQuitter", QStringLiteral("&Quitter"));

    miActions = barre->addMenu(QStringLiteral("Ac&tions"));
    miActions->setObjectName(QStringLiteral("miActions"));
    miMontrer = Article(miActions, this, "miMontrer", QStringLiteral("&Montrer holo"));
    miImprimer = Article(miActions, this, "miImprimer", QStringLiteral("&Imprimer"));
    miCalculer = Article(miActions, this, "miCalculer", QStringLiteral("&Calculer"));
    miArreterCalcul = Article(miActions, this, "miArreterCalcul", QStringLiteral("Arrêter le calcul"));
    miReconstruction = Article(miActions, this, "miReconstruction", QStringLiteral("&Reconstruction"));
    ConstruireMenuNiveaux();
    ConstruireMenuEdition();

    miAide = barre->addMenu(QStringLiteral("&Aide"));
    miAide->setObjectName(QStringLiteral("miAide"));
    miRubrAide = Article(miAide, this, "miRubrAide", QStringLiteral("Rubriques d'&aide"));
    miApropos = Article(miAide, this, "miApropos", QStringLiteral("A &propos ..."));

    FixerRaccourcis();

    for (QAction* a :
         {miEnregistrer, miEnregistrerSous, miEnregHolo, miExporterPoints, miMontrer, miImprimer, miCalculer})
        a->setEnabled(false);

    // Disabled together while a computation runs. An action of a disabled
    // group stays disabled whatever its own state becomes meanwhile (a first
    // point added, an edit that can be taken back), and takes that state
    // again when the group is enabled. The recent documents join it as the
    // menu lists them.
    CommandesHorsCalcul = new QActionGroup(this);
    CommandesHorsCalcul->setObjectName(QStringLiteral("CommandesHorsCalcul"));
    CommandesHorsCalcul->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (QAction* a : {miNouveau, miOuvrir, miImporterModele, miEnregistrer, miEnregistrerSous, miEnregHolo,
                       miExporterPoints, miAnnuler, miRetablir, miMontrer, miImprimer, miCalculer,
                       miReconstruction, miNiveaux->menuAction(), miApropos})
        CommandesHorsCalcul->addAction(a);
    ConstruireReglagesDefaut();
}

void TF::ConnecterCommandes() {
    // The flat buttons are the menu commands' twins: they follow their
    // state, the computation's lock included.
    for (auto [action, bouton] : {std::pair{miCalculer, btnCalculer}, std::pair{miImprimer, btnImprimer},
                                  std::pair{miMontrer, btnMontrer}}) {
        bouton->setEnabled(action->isEnabled());
        connect(action, &QAction::changed, bouton, [action, bouton] { bouton->setEnabled(action->isEnabled()); });
    }
    Relier(btnCalculer, &QPushButton::clicked, &TF::btnCalculerClick);
    Relier(miCalculer, &QAction::triggered, &TF::btnCalculerClick);
    Relier(btnMontrer, &QPushButton::clicked, &TF::btnMontrerClick);
    Relier(miMontrer, &QAction::triggered, &TF::btnMontrerClick);
    Relier(miNouveau, &QAction::triggered, &TF::miNouveauClick);
    Relier(miQuitter, &QAction::triggered, &TF::miQuitterClick);
    ConnecterEdition();
    ConnecterFichiers();
    ConnecterSorties();
    ConnecterArret();
    ConnecterSuiviModifications();
    ConnecterReconstruction();
    ConnecterImport();
    ConnecterNiveaux();

    // A mouse release over these leaves no control with the focus.
    relachementsLiberentFocus_ = {plSaisieHolo, plReglages, gbCouleur, gbEchelleZ, gbEpsilon,
                                  gbDecalImpr,  rbNoirBlanc, rb256niv, rbVar,     rbPix,
                                  rbTminL,      cbEpsilon,  cbPhiPi,  cbFondBl};
    for (QObject* o : relachementsLiberentFocus_) o->installEventFilter(this);
}

void TF::Relier(TFHolo& fholo, TAboutBox& aboutBox) {
    FHolo = &fholo;
    AboutBox = &aboutBox;
    modele_->TailleMax = fholo.TailleMax();
    AfficherBorneCoteHolo();
    RestaurerPlace(&fholo);
    // Shown where it leaves the settings panel clear, until the user places it.
    fholo.FixerVoisine(this, plReglages);
    RestaurerBarreHolo();
    RelierBarreHolo();
}

// ---- Start and end -------------------------------------------------------

void TF::FormCreate() {
    // The views' white rasters, the cursor records and the colour ramps are
    // made with the model.
    cbCouleur1->setCurrentIndex(0);
    cbCouleur2->setCurrentIndex(1);
    edEchTZ->setText(QString::fromStdString(FormaterReel(0.5, separateur_)));
    edLambda->setText(QString::fromStdString(FormaterReel(632.8, separateur_)));
}

void TF::FormDestroy() { modele_->editeur.Nouveau(); }

// ---- Focus ---------------------------------------------------------------

void TF::LibererFocus() { setFocus(Qt::OtherFocusReason); }

void TF::RendreActif(QWidget* controle) {
    if (controle == nullptr || !controle->isEnabled()) return;
    // Giving the focus back is not the user entering the field again.
    const bool avant = focusSansControle_;
    focusSansControle_ = true;
    controle->setFocus(Qt::OtherFocusReason);
    focusSansControle_ = avant;
}

bool TF::AucunControleActif() const {
    const QWidget* actif = focusWidget();
    return actif == nullptr || actif == this;
}

void TF::FormActivate() {
    // Back from a modal box or dialog of this program: the window keeps the
    // focus as the command left it (an error box opens after the failed
    // command gave the field its focus back; a command that ends after its
    // dialog has released the focus itself). Only an activation from
    // elsewhere leaves no control with the focus.
    if (std::exchange(retourDeDialogue_, false)) {
        QWidget* controle = focusWidget();
        if (controle != nullptr && controle != this) RendreActif(controle);
        return;
    }
    LibererFocus();
}

void TF::FormDeactivate() {
    // A modal window of this program took the activation: a message box, a
    // file or printer dialog, the about box.
    const QWidget* modale = QApplication::activeModalWidget();
    retourDeDialogue_ = modale != nullptr && modale != this;
}

void TF::rbMouseUp() { LibererFocus(); }

bool TF::event(QEvent* evenement) {
    if (evenement->type() == QEvent::WindowDeactivate) FormDeactivate();
    const bool traite = QMainWindow::event(evenement);
    if (evenement->type() == QEvent::WindowActivate) Proteger([this] { FormActivate(); });
    return traite;
}

void TF::keyPressEvent(QKeyEvent* evenement) {
    // A key that a focused control did not use climbs up to here: it is not
    // the window's key.
    if (!AucunControleActif()) {
        evenement->ignore();
        return;
    }
    emit ToucheFenetre(evenement->key());
    Proteger([&] { FormKeyDown(*evenement); });
}

void TF::closeEvent(QCloseEvent* evenement) {
    if (!ProposerEnregistrement()) {
        evenement->ignore();
        return;
    }
    evenement->accept();
    RetenirReglages();
    // Closing the main window ends the program, whatever else is shown. exit()
    // ends the running loop at once; quit() would post one more quit request,
    // which a later loop (a modal dialog, a test) would receive.
    QCoreApplication::exit(0);
    // A computation running below this event would go on behind the closed
    // window until its last row.
    ArreterCalcul();
}

bool TF::eventFilter(QObject* objet, QEvent* evenement) {
    if (auto* champ = qobject_cast<QLineEdit*>(objet); champ != nullptr && sortiesChamps_.count(champ) != 0)
        return FiltrerChamp(champ, evenement);
    if (evenement->type() == QEvent::MouseButtonRelease &&
        std::find(relachementsLiberentFocus_.begin(), relachementsLiberentFocus_.end(), objet) !=
            relachementsLiberentFocus_.end()) {
        // The control handles the release first (a radio button is checked
        // then), and the focus goes afterwards.
        objet->event(evenement);
        Proteger([this] { rbMouseUp(); });
        return true;
    }
    return QMainWindow::eventFilter(objet, evenement);
}

// ---- Command states ------------------------------------------------------

void TF::FixerCommandesScene(bool actives) {
    // btnCalculer and btnImprimer follow their menu items.
    miCalculer->setEnabled(actives);
    miImprimer->setEnabled(actives);
    miEnregistrerSous->setEnabled(actives);
    miEnregistrer->setEnabled(actives);
    // An empty scene (an empty list or document opened) has no points to
    // export, though it can be computed.
    miExporterPoints->setEnabled(actives && modele_->scene().NbObjets() > 0);
}

void TF::FixerCommandesHolo(bool actives) {
    // btnMontrer follows miMontrer, and "Reconstruction" follows it too.
    miMontrer->setEnabled(actives);
    miEnregHolo->setEnabled(actives);
}

void TF::FixerSelectionActive(bool active) {
    gbSelection->setEnabled(active);
    sbSupprimer->setEnabled(active);
}

void TF::AfficherNbObjets() {
    sbSupprimer->setText(QString::fromStdString(LegendeSupprimer(modele_->scene().NbObjets())));
}

void TF::ViderChampsSelection() {
    for (QLineEdit* champ : {edSelX, edSelY, edSelZ, edSelZf}) champ->clear();
}

void TF::RafraichirVues() {
    ImageXY->update();
    ImageZY->update();
}

void TF::CocherCommeUnClic(QAbstractButton* bouton, bool coche) {
    // Qt refuses to turn off the checked button of an exclusive group.
    if (!coche && bouton->autoExclusive() && bouton->isChecked()) {
        bouton->setAutoExclusive(false);
        bouton->setChecked(false);
        bouton->setAutoExclusive(true);
        return;
    }
    bouton->setChecked(coche);
}

// ---- Simple commands -----------------------------------------------------

void TF::miNouveauClick() {
    // The scene is not dropped under a running computation.
    if (CalculEnCours()) return;
    if (!ProposerEnregistrement()) return;
    ModelePrincipal& m = *modele_;
    m.editeur.Nouveau();
    RafraichirVues();
    for (QAction* a : {miEnregistrer, miEnregistrerSous, miCalculer, miImprimer})
        a->setEnabled(false);
    OublierHologramme();
    m.FichierNomme = false;
    nomPropose_.clear();
    m.etat.Couleurs.HoloNoirBlanc = false;
    FixerSelectionActive(false);
    ViderChampsSelection();
    AfficherNbObjets();
    NouvelHistorique();
    LibererFocus();
}

// Closing the window asks about unsaved changes and ends the program.
void TF::miQuitterClick() { close(); }

void TF::btnMontrerClick() {
    // Hidden while a computation writes it, shown when it completes.
    if (CalculEnCours()) return;
    if (FHolo != nullptr) {
        FHolo->show();
        FHolo->raise();
    }
    LibererFocus();
}

} // namespace zonaplot::ui
