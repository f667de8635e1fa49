// "Importer un modèle 3D ..." and "Exporter les points ...": a model read
// in full and turned into points before anything changes, so that a model
// that fails to read, or a cancelled options dialog, leaves the scene, the
// views, the settings and the document's name as they were.
#include "core/pluriel.h"
#include "import/conversion.h"
#include "import/export_ply.h"
#include "import/importation.h"
#include "import/lecture_modele.h"
#include "ui/principal/barre_etat.h"
#include "ui/principal/dialogues.h"
#include "ui/principal/fenetre_principale.h"
#include "ui/principal/fichier_textes.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

namespace zonaplot::ui {

namespace {

const QString FiltrePly = QStringLiteral("Nuages de points PLY (*.ply)|*.ply");

// "1 point importé", "20000 points importés".
QString PointsTraites(size_t n, const char* participe) {
    const std::string accord = n == 1 ? participe : std::string(participe) + "s";
    return QString::fromStdString(Compter(n, "point", "points") + " " + accord);
}

} // namespace

void TF::ConnecterImport() {
    Relier(miImporterModele, &QAction::triggered, &TF::miImporterModeleClick);
    Relier(miExporterPoints, &QAction::triggered, &TF::miExporterPointsClick);
}

void TF::miImporterModeleClick() {
    // Asked first, as "&Ouvrir ..." does: an import replaces the scene.
    if (!ProposerEnregistrement()) {
        LibererFocus();
        return;
    }
    const std::optional<QString> nom = dialogues_.NomOuvrir(
        this, DemandeFichier{QString::fromStdString(FiltreModeles3D()), QString(), QString(),
                             QStringLiteral("Importer un modèle 3D")});
    if (!nom) {
        LibererFocus();
        return;
    }
    const std::filesystem::path chemin = CheminFichier(*nom);
    // ErreurImport names the file and the reason; nothing has changed.
    const Modele3D modele = LireModele3D(chemin);

    DemandeImport demande;
    demande.NomModele = QFileInfo(*nom).fileName();
    demande.Maillage = modele.EstMaillage();
    // The dialog counts the positions for each choice (a large model takes
    // a while); the last count serves the import when its options, the
    // number of points aside, are the ones accepted.
    OptionsImport optionsComptees;
    std::vector<uint32_t> positions;
    bool compte = false;
    demande.PositionsDuModele = [&](const OptionsImport& o) {
        positions = PositionsDuModele(modele, o);
        optionsComptees = o;
        compte = true;
        return positions.size();
    };
    const std::optional<OptionsImport> options = dialogues_.OptionsImportModele(this, demande);
    if (!options) {
        LibererFocus();
        return;
    }
    optionsComptees.Points = options->Points;
    if (!compte || optionsComptees != *options) positions = PositionsDuModele(modele, *options);
    ResultatImport resultat = VerifierImport(ConvertirPositions(positions, options->Points), chemin);
    const size_t nombre = resultat.Points.size();
    RemplacerParPointsImportes(std::move(resultat.Points));
    StatusBar->FixerTexte(PanneauEtape, PointsTraites(nombre, "importé"));
}

void TF::RemplacerParPointsImportes(std::vector<THoloObj> points) {
    // A new document: no name, so "&Enregistrer" asks for one. The points
    // exist nowhere else yet; the step can be taken back like any edit.
    nomDocument_.clear();
    Modele().FichierNomme = false;
    RemplacerPointsScene(std::move(points), QStringLiteral("l'import du modèle 3D"));
    // The next print computes the hologram afresh.
    Modele().etat.Couleurs.HoloNoirBlanc = false;
    LibererFocus();
}

void TF::miExporterPointsClick() {
    // Whichever way it is reached, an empty scene writes no empty cloud.
    if (Modele().scene().NbObjets() == 0) {
        miExporterPoints->setEnabled(false);
        return;
    }
    const std::optional<QString> nom = dialogues_.NomEnregistrer(
        this, DemandeFichier{FiltrePly, QStringLiteral("ply"), NomExportPropose(nomDocument_, QStringLiteral("ply")),
                             QStringLiteral("Exporter les points (nuage PLY)")});
    if (!nom) return;
    // A write that fails leaves the old file as it was and is reported.
    EcrirePly(CheminFichier(*nom), Modele().scene().Objets());
    StatusBar->FixerTexte(PanneauEtape, PointsTraites(Modele().scene().NbObjets(), "exporté"));
    LibererFocus();
}

} // namespace zonaplot::ui
