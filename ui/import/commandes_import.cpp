// "Importer un modèle 3D ..." and "Exporter les points ...": a model read
// in full and turned into points before anything changes, so that a model
// that fails to read, or a cancelled options dialog, leaves the scene, the
// views, the settings and the document's name as they were.
#include "import/bilan_modele.h"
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

QString NombrePoints(size_t n) {
    return n == 1 ? QStringLiteral("1 point") : QStringLiteral("%1 points").arg(n);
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
        this, DemandeFichier{QString::fromStdString(FiltreModeles3D()), QString(), QString()});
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
    demande.Bilan = EtablirBilan(modele);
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
    QString etape = QStringLiteral("%1 importés").arg(NombrePoints(resultat.Points.size()));
    if (!modele.EstMaillage() && options->IgnorerPointsIsoles && demande.Bilan.PointsIsoles > 0)
        etape += demande.Bilan.PointsIsoles == 1
                     ? QStringLiteral(" (1 point isolé ignoré)")
                     : QStringLiteral(" (%1 points isolés ignorés)").arg(demande.Bilan.PointsIsoles);
    RemplacerParPointsImportes(std::move(resultat.Points), *nom, etape);
}

void TF::RemplacerParPointsImportes(std::vector<THoloObj> points, const QString& nomModele,
                                    const QString& etape) {
    // A new document: no name, so "&Enregistrer" asks for one, offering the
    // model's with ".hol". The points exist nowhere else yet; the step,
    // name and status text included, can be taken back like any edit.
    const QString texte = QStringLiteral("l'import du modèle 3D");
    EtatNomDocument apres;
    if (!nomModele.isEmpty()) apres.Propose = NomExportPropose(nomModele, QStringLiteral("hol"));
    apres.Etape = etape.isEmpty() ? QStringLiteral("%1 importés").arg(NombrePoints(points.size()))
                                  : etape;
    RemplacerPointsEtNom(std::move(points), texte, apres);
    // The next print computes the hologram afresh.
    Modele().etat.Couleurs.HoloNoirBlanc = false;
    LibererFocus();
}

void TF::miExporterPointsClick() {
    const std::optional<QString> nom = dialogues_.NomEnregistrer(
        this, DemandeFichier{FiltrePly, QStringLiteral("ply"), NomExportPropose(nomDocument_, QStringLiteral("ply"))});
    if (!nom) return;
    // A write that fails leaves the old file as it was and is reported.
    EcrirePly(CheminFichier(*nom), Modele().scene().Objets());
    StatusBar->FixerTexte(
        PanneauEtape, QStringLiteral("%1 exportés").arg(NombrePoints(Modele().scene().NbObjets())));
    LibererFocus();
}

} // namespace zonaplot::ui
