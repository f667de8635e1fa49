// Document commands: save, save as, save the hologram image as a bitmap, and
// the wiring of the "&Fichier" commands (opening is in fichier_ouvrir.cpp).
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>

#include "dialogues.h"
#include "fenetre_principale.h"
#include "fichier_textes.h"
#include "files/bmp.h"
#include "files/document_hol.h"
#include "files/document_saisie.h"
#include "ui/affichage/fenetre_holo.h"

namespace zonaplot::ui {

namespace {
const QString FiltreDocument = QStringLiteral("Fichiers hologrammes (*.hol)|*.hol");
} // namespace

void TF::ConnecterFichiers() {
    Relier(miOuvrir, &QAction::triggered, &TF::miOuvrirClick);
    Relier(miEnregistrer, &QAction::triggered, &TF::miEnregistrerClick);
    Relier(miEnregistrerSous, &QAction::triggered, &TF::miEnregistrerSousClick);
    Relier(miEnregHolo, &QAction::triggered, &TF::miEnregHoloClick);
    // A document may give these fields a text longer than one can type.
    for (QLineEdit* champ : {edEchTZ, edEchPZ, edEpsilon}) LimiterSaisieApresEdition(champ);
}

void TF::EcrireFichier(const QString& nom) {
    SaisieReglages saisie = LireSaisieReglages();
    // The stored texts are bytes of the single-byte code page.
    saisie.TailleZ = OctetsDuChamp(edEchTZ);
    saisie.PositionZ = OctetsDuChamp(edEchPZ);
    saisie.Etendue = OctetsDuChamp(edEpsilon);
    // Converts the side and the size, and refuses what the layout cannot
    // hold, before the file is touched.
    const DocumentHol document = DocumentDepuisSaisie(saisie, Modele().scene().Objets());
    EcrireDocument(CheminFichier(nom), document);
    // The hologram shown is of this scene: its caption names the file now.
    if (miMontrer->isEnabled()) nomDocumentHolo_ = nom;
    MarquerEnregistre();
    AnnoncerDocument(QStringLiteral("Enregistré"), nom);
    RetenirDocument(nom);
    LibererFocus();
}

void TF::miEnregistrerSousClick() {
    const QString offert = nomDocument_.isEmpty() ? nomPropose_ : nomDocument_;
    const std::optional<QString> nom =
        dialogues_.NomEnregistrer(this, DemandeFichier{FiltreDocument, QStringLiteral("hol"), offert,
                                                       QStringLiteral("Enregistrer le document sous")});
    if (!nom) return;
    // A write that fails stops here: no name is recorded.
    EcrireFichier(*nom);
    nomDocument_ = *nom;
    nomPropose_.clear();
    Modele().FichierNomme = true;
    ActualiserTitre();
    miEnregistrer->setEnabled(true);
}

void TF::miEnregistrerClick() {
    if (Modele().FichierNomme)
        EcrireFichier(nomDocument_);
    else
        miEnregistrerSousClick();
}

// "Enregistrer &hologramme ..." is in ui/sorties/enregistrer_hologramme.cpp.

} // namespace zonaplot::ui
