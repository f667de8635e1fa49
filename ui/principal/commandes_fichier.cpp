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
const QString FiltreBitmap = QStringLiteral("Images bitmaps (*.bmp)|*.bmp");

// The name offered for the bitmap: the document's, ending in ".bmp", so that
// accepting the dialog at once never puts a bitmap over the document.
QString NomBitmapPropose(const QString& nomDocument) {
    if (nomDocument.isEmpty()) return {};
    const QFileInfo info(nomDocument);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".bmp"));
}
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
    MarquerEnregistre();
    RetenirDocument(nom);
    LibererFocus();
}

void TF::miEnregistrerSousClick() {
    const std::optional<QString> nom =
        dialogues_.NomEnregistrer(this, DemandeFichier{FiltreDocument, QStringLiteral("hol"), nomDocument_});
    if (!nom) return;
    // A write that fails stops here: no name is recorded.
    EcrireFichier(*nom);
    nomDocument_ = *nom;
    Modele().FichierNomme = true;
    miEnregistrer->setEnabled(true);
}

void TF::miEnregistrerClick() {
    if (Modele().FichierNomme)
        EcrireFichier(nomDocument_);
    else
        miEnregistrerSousClick();
}

void TF::miEnregHoloClick() {
    const std::optional<QString> nom = dialogues_.NomEnregistrer(
        this, DemandeFichier{FiltreBitmap, QStringLiteral("bmp"), NomBitmapPropose(nomDocument_)});
    if (!nom || FHolo == nullptr) return;
    // The square of the last completed computation, whatever size the window
    // has now; white where the side went beyond the window's image.
    const int cote = std::max(Modele().etat.TailleHolo, 0);
    const ImageHolo& image = FHolo->Image();
    ImageHolo copie(cote, cote, Blanc);
    for (int y = 0; y < cote; ++y)
        for (int x = 0; x < cote; ++x) copie.FixerPixel(x, y, image.Pixel(x, y));
    // Written as a bitmap whatever the name's extension.
    EcrireBmp(CheminFichier(*nom), copie);
}

} // namespace zonaplot::ui
