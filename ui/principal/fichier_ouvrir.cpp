// "&Ouvrir ...": reads a document or a point list in full, and only then
// puts it into the scene, the views and the settings controls, so that a
// file that fails to read changes nothing but the document's name.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <utility>
#include <variant>

#include "dialogues.h"
#include "fenetre_principale.h"
#include "fichier_textes.h"
#include "files/choix_fichier.h"
#include "files/document_saisie.h"

namespace zonaplot::ui {

namespace {

const QString FiltreOuvrir =
    QStringLiteral("Fichiers hologrammes (*.hol)|*.hol|Fichiers Liste Objets Hologramme (*.loh)|*.loh");

// The settings that a document holds, set as the user would set them: each
// check box or mode button that changes state runs its click handler (a mode
// button turned on first turns the two others off, then runs the mode
// exchange), then the side, the size and the three texts.
void AppliquerReglages(TF& f, const DocumentHol& document) {
    const EtatsOptions etats = EtatsDepuisOctet(document.Options);
    TF::CocherCommeUnClic(f.cbFondBl, etats.FondBlanc);
    TF::CocherCommeUnClic(f.cbPhiPi, etats.InverserCouleurs);
    TF::CocherCommeUnClic(f.cbEpsilon, etats.Limiter);
    TF::CocherCommeUnClic(f.rbPix, etats.RayonPix);
    TF::CocherCommeUnClic(f.rbVar, etats.NbLambdas);
    TF::CocherCommeUnClic(f.rbTminL, etats.TailleMinLambda);
    f.edCoteHolo->setText(QString::number(document.CoteHolo));
    f.edEchXY->setText(QString::number(document.TailleObjet));
    // After the mode exchange: the stored extent replaces the value the
    // exchange showed, while the values it filed for the other modes stay.
    FixerTexteStocke(f.edEchTZ, document.TailleZ);
    FixerTexteStocke(f.edEchPZ, document.PositionZ);
    FixerTexteStocke(f.edEpsilon, document.Etendue);
}

} // namespace

void TF::miOuvrirClick() {
    // The scene is not replaced under a running computation.
    if (CalculEnCours()) return;
    // Asked before the file dialog: a file that fails to read changes
    // nothing, but one that is read replaces everything.
    if (!ProposerEnregistrement()) {
        LibererFocus();
        return;
    }
    const std::optional<QString> nom = dialogues_.NomOuvrir(this, DemandeFichier{FiltreOuvrir, QString(), nomDocument_,
                                                                                    QStringLiteral("Ouvrir un document ou une liste de points")});
    if (!nom) {
        LibererFocus();
        return;
    }
    OuvrirFichier(*nom);
}

void TF::OuvrirFichier(const QString& nom) {
    // From here "&Enregistrer" asks for a name until a document is read in
    // full: it never writes over a point list or a file that failed to read.
    nomDocument_ = nom;
    ModelePrincipal& m = Modele();
    m.FichierNomme = false;
    ActualiserTitre();

    // Efichier leaves the scene, the views and the settings as they were.
    FichierScene lu = LireFichierScene(CheminFichier(nom));

    DocumentHol* document = std::get_if<DocumentHol>(&lu);
    if (document != nullptr) {
        // White views with the points read, no selection.
        m.editeur.Remplacer(std::move(document->Points));
        RafraichirVues();
        AppliquerReglages(*this, *document);
        m.FichierNomme = true;
        AfficherNbObjets();
        FixerCommandesScene(true);
        m.editeur.ChoisirPoint();
        FixerSelectionActive(false);
        ViderChampsSelection();
        // A document is a new start: its history begins here.
        NouvelHistorique();
    } else {
        // A point list only puts its points into the scene, which the user
        // can take back; the scene is then the file's.
        RemplacerPointsScene(std::move(std::get<ListeObjets>(lu).Points),
                             QStringLiteral("l'ouverture de la liste de points"));
        MarquerEnregistre();
    }
    // The next print computes the hologram afresh; the one shown is the
    // document's before.
    m.etat.Couleurs.HoloNoirBlanc = false;
    OublierHologramme();
    AnnoncerDocument(QStringLiteral("Ouvert"), nom);
    LibererFocus();
    RetenirDocument(nom);
}

} // namespace zonaplot::ui
