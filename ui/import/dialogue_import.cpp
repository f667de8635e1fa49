#include "dialogue_import.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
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

QString NombreEnFrancais(size_t n) {
    QString chiffres = QString::number(n);
    // A narrow no-break space between groups of three digits.
    for (qsizetype i = chiffres.size() - 3; i > 0; i -= 3)
        chiffres.insert(i, QChar(0x202F));
    return chiffres;
}

TDialogueImport::TDialogueImport(const DemandeImport& demande, QWidget* parent)
    : QDialog(parent), positions_(demande.PositionsDuModele) {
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

    cbMiroirZ = new QCheckBox(QStringLiteral("Miroir Z (profondeur inversée)"), this);
    cbMiroirZ->setObjectName(QStringLiteral("cbMiroirZ"));
    cbMiroirZ->setChecked(demande.Options.MiroirZ);
    cbFacesCachees = new QCheckBox(QStringLiteral("Faces cachées retirées"), this);
    cbFacesCachees->setObjectName(QStringLiteral("cbFacesCachees"));
    // A point cloud has no faces to hide.
    cbFacesCachees->setEnabled(demande.Maillage);
    cbFacesCachees->setChecked(demande.Maillage && demande.Options.FacesVisibles);

    lbPointsModele = new QLabel(this);
    lbPointsModele->setObjectName(QStringLiteral("lbPointsModele"));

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
    colonne->addWidget(cbMiroirZ);
    colonne->addWidget(cbFacesCachees);
    colonne->addWidget(lbPointsModele);
    colonne->addWidget(boutons);

    // The count depends on the orientation (a turned model falls on other
    // positions) and on the hidden faces, not on the number asked for.
    for (QComboBox* c : {cbRotationX, cbRotationY, cbRotationZ})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { Recompter(); });
    for (QCheckBox* c : {cbMiroirZ, cbFacesCachees})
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
    return o;
}

void TDialogueImport::Recompter() {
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
