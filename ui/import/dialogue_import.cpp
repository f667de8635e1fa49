#include "dialogue_import.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

namespace zonaplot::ui {

namespace {

QComboBox* ChoixQuarts(QWidget* parent, const char* nom, int quarts) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(nom));
    c->addItems({QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("180°"),
                 QStringLiteral("270°")});
    c->setCurrentIndex(((quarts % 4) + 4) % 4);
    return c;
}

} // namespace

QString TexteRemarques(const BilanModele& bilan, bool maillage, bool ignorerIsoles) {
    QStringList remarques;
    if (maillage && bilan.OrientationIncoherente)
        remarques << (bilan.Ferme
                          ? QStringLiteral("Les faces du modèle ne sont pas toutes orientées de la "
                                           "même façon ; le maillage étant fermé, « Faces cachées "
                                           "retirées » s'en tient à la profondeur.")
                          : QStringLiteral("Les faces du modèle ne sont pas toutes orientées de la "
                                           "même façon : « Faces cachées retirées » peut retirer des "
                                           "parties visibles."));
    const bool isoles = !maillage && ignorerIsoles;
    if (isoles && bilan.PointsIsoles > 0)
        remarques << (bilan.PointsIsoles == 1
                          ? QStringLiteral("1 point isolé ignoré.")
                          : QStringLiteral("%1 points isolés ignorés.")
                                .arg(NombreEnFrancais(bilan.PointsIsoles)));
    if (isoles ? bilan.RamasseSansIsoles : bilan.Ramasse)
        remarques << QStringLiteral("Attention : l'essentiel du modèle occupe moins d'un dixième du "
                                    "cube ; des points éloignés agrandissent sans doute le cadrage.");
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
    : QDialog(parent), positions_(demande.PositionsDuModele), bilan_(demande.Bilan),
      maillage_(demande.Maillage) {
    setObjectName(QStringLiteral("dlgImport"));
    setWindowTitle(QStringLiteral("Importer « %1 »").arg(demande.NomModele));
    // Wide enough for the title with a usual file name.
    setMinimumWidth(380);

    auto* formulaire = new QFormLayout;
    edPoints = new QSpinBox(this);
    edPoints->setObjectName(QStringLiteral("edPoints"));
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
    cbFacesCachees->setChecked(demande.Maillage && demande.Options.FacesVisibles);
    cbPointsIsoles = new QCheckBox(QStringLiteral("Ignorer les points isolés"), this);
    cbPointsIsoles->setObjectName(QStringLiteral("cbPointsIsoles"));
    // A mesh keeps every vertex its faces use; the choice is kept for the
    // next cloud.
    cbPointsIsoles->setEnabled(!demande.Maillage);
    cbPointsIsoles->setChecked(demande.Options.IgnorerPointsIsoles);

    lbPointsModele = new QLabel(this);
    lbPointsModele->setObjectName(QStringLiteral("lbPointsModele"));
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
    colonne->addLayout(formulaire);
    colonne->addWidget(lbSensRotation);
    colonne->addWidget(cbMiroirZ);
    colonne->addWidget(cbFacesCachees);
    colonne->addWidget(cbPointsIsoles);
    colonne->addWidget(lbPointsModele);
    colonne->addWidget(lbRemarques);
    colonne->addWidget(boutons);

    // The count depends on the orientation (a turned model falls on other
    // positions) and on the hidden faces, not on the number asked for.
    for (QComboBox* c : {cbRotationX, cbRotationY, cbRotationZ})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { Recompter(); });
    for (QCheckBox* c : {cbMiroirZ, cbFacesCachees, cbPointsIsoles})
        connect(c, &QCheckBox::toggled, this, [this] { Recompter(); });
    Recompter();
}

OptionsImport TDialogueImport::Options() const {
    OptionsImport o;
    o.Points = edPoints->value();
    o.QuartsDeTour = {cbRotationX->currentIndex(), cbRotationY->currentIndex(),
                      cbRotationZ->currentIndex()};
    o.MiroirZ = cbMiroirZ->isChecked();
    o.FacesVisibles = cbFacesCachees->isChecked();
    o.IgnorerPointsIsoles = cbPointsIsoles->isChecked();
    return o;
}

void TDialogueImport::Recompter() {
    lbRemarques->setText(TexteRemarques(bilan_, maillage_, cbPointsIsoles->isChecked()));
    lbRemarques->setVisible(!lbRemarques->text().isEmpty());
    if (!positions_) return;
    const size_t n = positions_(Options());
    if (n == 0)
        lbPointsModele->setText(
            QStringLiteral("Aucun point : aucune face n'est tournée vers le spectateur."));
    else if (n == 1)
        lbPointsModele->setText(QStringLiteral("Le modèle donne 1 point."));
    else
        lbPointsModele->setText(
            QStringLiteral("Le modèle donne %1 points.").arg(NombreEnFrancais(n)));
}

} // namespace zonaplot::ui
