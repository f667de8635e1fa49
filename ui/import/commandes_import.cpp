// "Importer un modèle 3D ..." and "Exporter les points ...": a model read
// in full and turned into points before anything changes, so that a model
// that fails to read, a reading or a sampling cancelled, or a cancelled
// options dialog, leaves the scene, the views, the settings and the
// document's name as they were. The reading and the sampling run off the
// window's thread.
// that fails to read, or a cancelled options dialog, leaves the scene, the
// views, the settings and the document's name as they were.
#include "import/bilan_modele.h"
#include "core/pluriel.h"
#include "import/conversion.h"
#include "import/export_ply.h"
#include "import/importation.h"
#include "import/lecture_modele.h"
#include "ui/import/options_retenues.h"
#include "ui/import/progression.h"
#include "ui/principal/barre_etat.h"
#include "ui/principal/dialogues.h"
#include "ui/principal/fenetre_principale.h"
#include "ui/principal/fichier_textes.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <mutex>

namespace zonaplot::ui {

namespace {

const QString FiltrePly = QStringLiteral("Nuages de points PLY (*.ply)|*.ply");

// "1 point importé", "20000 points importés".
QString PointsTraites(size_t n, const char* participe) {
    const std::string accord = n == 1 ? participe : std::string(participe) + "s";
    return QString::fromStdString(Compter(n, "point", "points") + " " + accord);
}

// The positions the options dialog last counted, on its thread, with the
// options they are for.
struct DernierCompte {
    std::mutex m;
    std::optional<OptionsImport> options;
    std::vector<uint32_t> positions;
};

// The options that decide the positions: all but the number of points.
bool MemesPositions(OptionsImport a, OptionsImport b) {
    a.Points = b.Points;
    return a == b;
}

void DecrireBoite(const Modele3D& modele, DemandeImport& demande) {
    if (modele.Sommets.empty()) return;
    const Sommet3D& premier = modele.Sommets.front();
    demande.Min = demande.Max = {premier.X, premier.Y, premier.Z};
    for (const Sommet3D& s : modele.Sommets) {
        const double c[3] = {s.X, s.Y, s.Z};
        for (size_t k = 0; k < 3; ++k) {
            demande.Min[k] = std::min(demande.Min[k], c[k]);
            demande.Max[k] = std::max(demande.Max[k], c[k]);
        }
    }
}

} // namespace

void TF::ConnecterImport() {
    Relier(miImporterModele, &QAction::triggered, &TF::miImporterModeleClick);
    Relier(miExporterPoints, &QAction::triggered, &TF::miExporterPointsClick);
}

void TF::miImporterModeleClick() {
    // The scene is not replaced under a running computation.
    if (CalculEnCours()) return;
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
    ImporterModele(*nom);
}

void TF::ImporterModele(const QString& nom) {
    const std::filesystem::path chemin = CheminFichier(nom);
    const QString nomModele = QFileInfo(nom).fileName();
    // Read off the window's thread: ErreurImport names the file and the
    // reason; a cancel, like a refusal, leaves everything as it was.
    // What the model says about its import (faces that disagree, isolated
    // points) is found there too: on a large mesh it takes a while.
    std::optional<std::pair<Modele3D, BilanModele>> lu = AvecProgression<std::pair<Modele3D, BilanModele>>(
        this, QStringLiteral("Lecture de « %1 » ...").arg(nomModele), [&](const JetonArret& arret) {
            Modele3D m = LecteurModeles ? LecteurModeles(chemin, &arret) : LireModele3D(chemin, &arret);
            BilanModele bilan = EtablirBilan(m);
            return std::pair<Modele3D, BilanModele>(std::move(m), std::move(bilan));
        });
    if (!lu) {
        LibererFocus();
        return;
    }
    const Modele3D& modele = lu->first;

    DemandeImport demande;
    demande.NomModele = nomModele;
    demande.Maillage = modele.EstMaillage();
    demande.Options = OptionsImportRetenues();
    demande.Bilan = lu->second;
    demande.Sommets = modele.Sommets.size();
    demande.Triangles = modele.Triangles.size();
    DecrireBoite(modele, demande);
    // The dialog counts the positions for each choice on its own thread (a
    // large model takes a while); the last count serves the import when its
    // options, the number of points aside, are the ones accepted.
    DernierCompte compte;
    demande.PositionsDuModele = [&modele, &compte](const OptionsImport& o) {
        std::vector<uint32_t> positions = PositionsDuModele(modele, o);
        std::lock_guard verrou(compte.m);
        compte.options = o;
        compte.positions = positions;
        return positions;
    };
    const std::optional<OptionsImport> options = dialogues_.OptionsImportModele(this, demande);
    if (!options) {
        LibererFocus();
        return;
    }
    RetenirOptionsImport(*options, demande.Maillage);
    std::optional<std::vector<uint32_t>> comptees;
    {
        std::lock_guard verrou(compte.m);
        if (compte.options && MemesPositions(*compte.options, *options)) comptees = std::move(compte.positions);
    }
    std::optional<ResultatImport> resultat = AvecProgression<ResultatImport>(
        this, QStringLiteral("Échantillonnage de « %1 » ...").arg(nomModele), [&](const JetonArret&) {
            if (!comptees) comptees = PositionsDuModele(modele, *options);
            return ConvertirPositions(*comptees, options->Points);
        });
    if (!resultat) {
        LibererFocus();
        return;
    }
    ResultatImport points = VerifierImport(std::move(*resultat), chemin);
    // The model named as a saved or opened document is; the points are
    // counted on "Supprimer".
    QString etape = QStringLiteral("Importé : %1").arg(nomModele);
    if (!modele.EstMaillage() && options->IgnorerPointsIsoles && demande.Bilan.PointsIsoles > 0)
        etape += demande.Bilan.PointsIsoles == 1
                     ? QStringLiteral(" (1 point isolé ignoré)")
                     : QStringLiteral(" (%1 points isolés ignorés)").arg(demande.Bilan.PointsIsoles);
    RemplacerParPointsImportes(std::move(points.Points), nom, etape);
}

void TF::RemplacerParPointsImportes(std::vector<THoloObj> points, const QString& nomModele,
                                    const QString& etape) {
    // A new document: no name, so "&Enregistrer" asks for one, offering the
    // model's with ".hol". The points exist nowhere else yet; the step,
    // name and status text included, can be taken back like any edit.
    const QString texte = QStringLiteral("l'import du modèle 3D");
    EtatNomDocument apres;
    if (!nomModele.isEmpty()) apres.Propose = NomExportPropose(nomModele, QStringLiteral("hol"));
    apres.Etape = etape.isEmpty() ? PointsTraites(points.size(), "importé")
                                  : etape;
    // The next print computes the hologram afresh; the one shown is the
    // document's before (forgotten first: that clears the status text the
    // import then sets).
    Modele().etat.Couleurs.HoloNoirBlanc = false;
    OublierHologramme();
    RemplacerPointsEtNom(std::move(points), texte, apres);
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
