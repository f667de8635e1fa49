/*
 * Builds the import options dialog: the point count, quarter turns about each axis, a Z mirror,
 * hidden-face removal and ignoring isolated points. It also shows a description of the model,
 * remarks drawn from its report, and front and side previews. Each change of a control calls
 * Recompter, which refreshes the remarks and sends a numbered request to a CalculApercu worker.
 * The worker's results come back through a queued call to Montrer, which shows only the latest
 * number. done waits for a computation in progress, so no sampling is still running once the
 * dialog has closed.
 */
#include "dialogue_import.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QStringList>
#include <QVBoxLayout>

namespace zonaplot::ui {

namespace {

QComboBox* ChoixQuarts(QWidget* parent, const char* nom, int quarts) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(nom));
    c->addItems({QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("180°"),
                 QStringLiteral("270°")});
    // The index is the number of quarter turns reduced into 0..3, even for negative input. For
    // example, -1 gives ((-1 % 4) + 4) % 4 = 3, which is 270°, and 5 gives 1, which is 90°.
    c->setCurrentIndex(((quarts % 4) + 4) % 4);
    return c;
}

QString Reel(double v) {
    // Uses up to 7 significant digits in the French format, with a decimal comma.
    return QLocale(QLocale::French).toString(v, 'g', 7);
}

QString Description(const DemandeImport& d) {
    // Adds an "s" only when n is above 1, so 0 and 1 both stay singular.
    const auto pluriel = [](size_t n, const char* mot) {
        return QStringLiteral("%1 %2%3").arg(NombreEnFrancais(n), QString::fromUtf8(mot),
                                             n > 1 ? QStringLiteral("s") : QString());
    };
    QString texte = d.Maillage ? QStringLiteral("Maillage de %1 (%2).")
                                     .arg(pluriel(d.Triangles, "triangle"), pluriel(d.Sommets, "sommet"))
                               : QStringLiteral("Nuage de %1.").arg(pluriel(d.Sommets, "point"));
    // Min and Max are shown per axis, in the order X, Y, Z.
    texte += QStringLiteral("\nBoîte englobante : X de %1 à %2, Y de %3 à %4, Z de %5 à %6.")
                 .arg(Reel(d.Min[0]), Reel(d.Max[0]), Reel(d.Min[1]), Reel(d.Max[1]), Reel(d.Min[2]),
                      Reel(d.Max[2]));
    return texte;
}

constexpr int CoteVue = 201;

// A view of the cube as the main window draws it: white, the points black,
// with a grey frame so that an empty view still shows its extent.
QImage Vue(const std::vector<THoloObj>& points, bool deFace) {
    // The image is one pixel wider than the view on each side, giving 203 by 203 pixels. The grey
    // fill stays visible only as that border once the inside is painted white.
    QImage image(CoteVue + 2, CoteVue + 2, QImage::Format_RGB32);
    image.fill(QColor(160, 160, 160));
    QPainter peintre(&image);
    peintre.fillRect(1, 1, CoteVue, CoteVue, Qt::white);
    peintre.end();
    // A coordinate c lands on pixel 1 + c, so values from 0 to 200 cover the white area. The front
    // view uses X across and the side view uses Z, with Y down the image in both.
    for (const THoloObj& p : points)
        image.setPixel(1 + (deFace ? p.X : p.Z), 1 + p.Y, qRgb(0, 0, 0));
    return image;
}

QLabel* ImageVue(QWidget* parent, const char* nom, const QString& bulle) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->setToolTip(bulle);
    // Starts from an empty view, so the label shows its frame before the first preview arrives.
    l->setPixmap(QPixmap::fromImage(Vue({}, true)));
    l->setFixedSize(CoteVue + 2, CoteVue + 2);
    return l;
}

} // namespace

QString TexteRemarques(const BilanModele& bilan, bool maillage, bool ignorerIsoles) {
    QStringList remarques;
    // The remark about face orientation applies to meshes only. Its wording depends on whether the
    // mesh is closed.
    if (maillage && bilan.OrientationIncoherente)
        remarques << (bilan.Ferme
                          ? QStringLiteral("Les faces du modèle ne sont pas toutes orientées de la "
                                           "même façon ; le maillage étant fermé, « Faces cachées "
                                           "retirées » s'en tient à la profondeur.")
                          : QStringLiteral("Les faces du modèle ne sont pas toutes orientées de la "
                                           "même façon : « Faces cachées retirées » peut retirer des "
                                           "parties visibles."));
    // Isolated points are dropped only from a cloud and only when the option is checked. That same
    // case picks which "ramassé" flag of the report applies.
    const bool isoles = !maillage && ignorerIsoles;
    if (isoles && bilan.PointsIsoles > 0)
        remarques << (bilan.PointsIsoles == 1
                          ? QStringLiteral("1 point isolé ignoré.")
                          : QStringLiteral("%1 points isolés ignorés.")
                                .arg(NombreEnFrancais(bilan.PointsIsoles)));
    if (isoles ? bilan.RamasseSansIsoles : bilan.Ramasse)
        remarques << QStringLiteral("Attention : l'essentiel du modèle occupe moins d'un dixième du "
                                    "cube ; des points éloignés agrandissent sans doute le cadrage.");
    // The result is empty when there is no remark, and Recompter then hides the label.
    return remarques.join('\n');
}

QString NombreEnFrancais(size_t n) {
    QString chiffres = QString::number(n);
    // A narrow no-break space between groups of three digits.
    for (qsizetype i = chiffres.size() - 3; i > 0; i -= 3)
        chiffres.insert(i, QChar(0x202F));
    return chiffres;
}

TDialogueImport::TDialogueImport(const DemandeImport& demande, QWidget* parent)
    : QDialog(parent), bilan_(demande.Bilan), maillage_(demande.Maillage) {
    setObjectName(QStringLiteral("dlgImport"));
    setWindowTitle(QStringLiteral("Importer « %1 »").arg(demande.NomModele));
    // Wide enough for the title with a usual file name.
    setMinimumWidth(380);

    auto* formulaire = new QFormLayout;
    edPoints = new QSpinBox(this);
    edPoints->setObjectName(QStringLiteral("edPoints"));
    // The spin box holds between 1 and PointsImportMax points.
    edPoints->setRange(1, PointsImportMax);
    edPoints->setValue(demande.Options.Points);
    formulaire->addRow(QStringLiteral("Nombre de points :"), edPoints);
    cbRotationX = ChoixQuarts(this, "cbRotationX", demande.Options.QuartsDeTour[0]);
    cbRotationY = ChoixQuarts(this, "cbRotationY", demande.Options.QuartsDeTour[1]);
    cbRotationZ = ChoixQuarts(this, "cbRotationZ", demande.Options.QuartsDeTour[2]);
    formulaire->addRow(QStringLiteral("Rotation autour de X :"), cbRotationX);
    formulaire->addRow(QStringLiteral("Rotation autour de Y :"), cbRotationY);
    formulaire->addRow(QStringLiteral("Rotation autour de Z :"), cbRotationZ);
    // Which way a turn goes, as the model's own axes name it.
    lbSensRotation = new QLabel(
        QStringLiteral("Les angles tournent dans le sens inverse des aiguilles d'une montre, vu du "
                       "bout de l'axe : 90° autour de X amène le haut du modèle vers vous, autour "
                       "de Y son avant vers la droite, autour de Z sa droite vers le haut."),
        this);
    lbSensRotation->setObjectName(QStringLiteral("lbSensRotation"));
    lbSensRotation->setWordWrap(true);

    cbMiroirZ = new QCheckBox(QStringLiteral("Miroir Z (profondeur inversée)"), this);
    cbMiroirZ->setObjectName(QStringLiteral("cbMiroirZ"));
    cbMiroirZ->setChecked(demande.Options.MiroirZ);
    cbFacesCachees = new QCheckBox(QStringLiteral("Faces cachées retirées"), this);
    cbFacesCachees->setObjectName(QStringLiteral("cbFacesCachees"));
    // A point cloud has no faces to hide.
    cbFacesCachees->setEnabled(demande.Maillage);
    // A cloud gets this box unchecked, as well as disabled.
    cbFacesCachees->setChecked(demande.Maillage && demande.Options.FacesVisibles);
    cbPointsIsoles = new QCheckBox(QStringLiteral("Ignorer les points isolés"), this);
    cbPointsIsoles->setObjectName(QStringLiteral("cbPointsIsoles"));
    // A mesh keeps every vertex its faces use; the choice is kept for the
    // next cloud.
    cbPointsIsoles->setEnabled(!demande.Maillage);
    // The box keeps its check even when disabled for a mesh; TexteRemarques and the import ignore
    // it for meshes.
    cbPointsIsoles->setChecked(demande.Options.IgnorerPointsIsoles);

    lbModele = new QLabel(Description(demande), this);
    lbModele->setObjectName(QStringLiteral("lbModele"));
    lbPointsModele = new QLabel(this);
    lbPointsModele->setObjectName(QStringLiteral("lbPointsModele"));
    ImageApercuXY = ImageVue(this, "ImageApercuXY", QStringLiteral("Vue de face (X, Y)"));
    ImageApercuZY = ImageVue(this, "ImageApercuZY", QStringLiteral("Vue de côté (Z, Y)"));
    auto* vues = new QHBoxLayout;
    vues->addWidget(ImageApercuXY);
    vues->addWidget(ImageApercuZY);
    vues->addStretch();
    lbRemarques = new QLabel(this);
    lbRemarques->setObjectName(QStringLiteral("lbRemarques"));
    lbRemarques->setWordWrap(true);

    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    boutons->setObjectName(QStringLiteral("btnsImport"));
    boutons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    boutons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    boutons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    boutons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnAnnuler"));
    connect(boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(lbModele);
    colonne->addLayout(formulaire);
    colonne->addWidget(lbSensRotation);
    colonne->addWidget(cbMiroirZ);
    colonne->addWidget(cbFacesCachees);
    colonne->addWidget(cbPointsIsoles);
    colonne->addLayout(vues);
    colonne->addWidget(lbPointsModele);
    colonne->addWidget(lbRemarques);
    colonne->addWidget(boutons);

    // Without a positions function there is no worker: no preview is computed and the previews
    // stay empty.
    if (demande.PositionsDuModele) {
        // Delivered on the worker's thread; shown on this one. A result
        // posted after the dialog is gone is dropped with it.
        calcul_ = std::make_unique<CalculApercu>(demande.PositionsDuModele, [this](Apercu a) {
            // The Apercu is moved into the posted call, and Montrer runs on the dialog's thread.
            QMetaObject::invokeMethod(this, [this, a = std::move(a)] { Montrer(a); }, Qt::QueuedConnection);
        });
    }
    for (QComboBox* c : {cbRotationX, cbRotationY, cbRotationZ})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { Recompter(); });
    for (QCheckBox* c : {cbMiroirZ, cbFacesCachees, cbPointsIsoles})
        connect(c, &QCheckBox::toggled, this, [this] { Recompter(); });
    connect(edPoints, &QSpinBox::valueChanged, this, [this] { Recompter(); });
    // The controls were filled before these connections existed, so their setters sent nothing.
    // This one call makes the first request, using the starting options.
    Recompter();
}

void TDialogueImport::done(int resultat) {
    // The dialog is closed first. Then the pending request is dropped, so at most the computation
    // already running is left to wait for.
    QDialog::done(resultat);
    if (!calcul_) return;
    calcul_->Abandonner();
    if (!calcul_->Occupe()) return;
    // A local event loop checks every 20 ms until the worker is idle. User input is excluded while
    // it waits, and queued previews can still be delivered.
    QEventLoop attente;
    QTimer regard;
    connect(&regard, &QTimer::timeout, &attente, [&] {
        if (!calcul_->Occupe()) attente.quit();
    });
    regard.start(20);
    attente.exec(QEventLoop::ExcludeUserInputEvents);
}

TDialogueImport::~TDialogueImport() {
    // The worker ends (after the sampling in progress) before the widgets
    // it posts to go.
    calcul_.reset();
}

OptionsImport TDialogueImport::Options() const {
    OptionsImport o;
    // Each combo box index is read back as the number of quarter turns, the same value ChoixQuarts
    // was given.
    o.Points = edPoints->value();
    o.QuartsDeTour = {cbRotationX->currentIndex(), cbRotationY->currentIndex(),
                      cbRotationZ->currentIndex()};
    o.MiroirZ = cbMiroirZ->isChecked();
    // FacesVisibles comes from the "Faces cachées retirées" box.
    o.FacesVisibles = cbFacesCachees->isChecked();
    o.IgnorerPointsIsoles = cbPointsIsoles->isChecked();
    return o;
}

void TDialogueImport::Recompter() {
    // The remarks depend only on the report and the isolated-points box, so they are refreshed
    // even when no preview is computed.
    lbRemarques->setText(TexteRemarques(bilan_, maillage_, cbPointsIsoles->isChecked()));
    lbRemarques->setVisible(!lbRemarques->text().isEmpty());
    if (!calcul_) return;
    // Each request gets a new number, so Montrer can recognise results for options that are no
    // longer shown.
    calcul_->Demander(++numero_, Options());
    // This text stays until Montrer replaces it with the result for this number.
    lbPointsModele->setText(QStringLiteral("Calcul de l'aperçu ..."));
}

void TDialogueImport::Montrer(const Apercu& a) {
    // The options have changed since: a newer preview is on its way.
    if (a.Numero != numero_) return;
    // This records the options the displayed preview was computed for.
    optionsApercu_ = a.Options;
    // The views are redrawn even after an error; the points are then empty and the views blank.
    ImageApercuXY->setPixmap(QPixmap::fromImage(Vue(a.Points, true)));
    ImageApercuZY->setPixmap(QPixmap::fromImage(Vue(a.Points, false)));
    // n counts the distinct positions the model gives, not the points kept. An error takes
    // precedence over every count.
    const size_t n = a.Positions;
    if (!a.Erreur.empty())
        lbPointsModele->setText(QStringLiteral("Aperçu impossible : %1.").arg(QString::fromStdString(a.Erreur)));
    else if (n == 0)
        lbPointsModele->setText(
            QStringLiteral("Aucun point : aucune face n'est tournée vers le spectateur."));
    else if (n == 1)
        lbPointsModele->setText(QStringLiteral("Le modèle donne 1 point."));
    else
        lbPointsModele->setText(
            QStringLiteral("Le modèle donne %1 points.").arg(NombreEnFrancais(n)));
}

} // namespace zonaplot::ui
