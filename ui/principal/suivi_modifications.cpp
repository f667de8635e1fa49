// Unsaved changes: what marks the document modified (an edit of its points,
// the user changing a setting that a document holds) and the question asked
// before "&Nouveau", "&Ouvrir ...", "&Quitter" or closing the window drop it.
// Opening, saving and "&Nouveau" mark it clean (fichier_ouvrir.cpp,
// commandes_fichier.cpp, fenetre_principale.cpp); for the scene the undo
// stack's clean state decides (historique.cpp).
#include "dialogues.h"
#include "fenetre_principale.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>

namespace zonaplot::ui {

void TF::ConnecterSuiviModifications() {
    // Only what a document keeps: a change of the wavelength, the printer's
    // resolution, the screen colours or the print offset is not saved, so
    // there is nothing to ask about.
    // textEdited comes from the user alone, never from setText.
    for (QLineEdit* champ : {edCoteHolo, edEchXY, edEchTZ, edEchPZ, edEpsilon})
        connect(champ, &QLineEdit::textEdited, this, [this] {
            Modele().ReglagesModifies = true;
            Modele().Modifie = true;
            ActualiserTitre();
        });
    // pressed and clicked come from the user's mouse or keys, never from
    // setChecked, which opening a document uses. A click on the radio button
    // already checked changes nothing.
    for (QAbstractButton* bouton : std::initializer_list<QAbstractButton*>{
             cbFondBl, cbPhiPi, cbEpsilon, rbPix, rbVar, rbTminL}) {
        auto avant = std::make_shared<bool>(false);
        connect(bouton, &QAbstractButton::pressed, this,
                [bouton, avant] { *avant = bouton->isChecked(); });
        connect(bouton, &QAbstractButton::clicked, this, [this, bouton, avant] {
            if (bouton->isChecked() == *avant) return;
            Modele().ReglagesModifies = Modele().Modifie = true;
            ActualiserTitre();
        });
    }
}

QString TF::NomAffiche() const {
    // The name that "&Enregistrer" would write to; without one it asks for a
    // name, and the document is untitled.
    if (Modele().FichierNomme) return QFileInfo(nomDocument_).fileName();
    return QStringLiteral("Sans titre");
}

bool TF::ProposerEnregistrement() {
    if (!Modele().Modifie) return true;
    bool continuer = false;
    Proteger([&] {
        const QString question =
            QStringLiteral("Enregistrer les modifications de « %1 » ?").arg(NomAffiche());
        switch (dialogues_.DemanderEnregistrer(this, question)) {
        case ReponseEnregistrer::Non:
            continuer = true;
            break;
        case ReponseEnregistrer::Annuler:
            break;
        case ReponseEnregistrer::Oui:
            // A name asked and refused, or a write that fails (reported by
            // the error handler), leaves the changes unsaved: stop there.
            miEnregistrerClick();
            continuer = !Modele().Modifie;
            break;
        }
    });
    return continuer;
}

} // namespace zonaplot::ui
