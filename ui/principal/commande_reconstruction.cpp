// "Reconstruction": the light that the hologram of the last computation
// would give once printed, in a window of its own. The command follows
// "&Montrer holo", which is enabled exactly while there is a computed
// hologram to show.
#include "core/erreurs.h"
#include "core/zones.h"
#include "core/reconstruction/niveaux_imprimes.h"
#include "fenetre_principale.h"
#include "ui/affichage/fenetre_holo.h"
#include "ui/reconstruction/fenetre_reconstruction.h"

#include <QAction>
#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

namespace zonaplot::ui {

void TF::ConnecterReconstruction() {
    miReconstruction->setEnabled(miMontrer->isEnabled());
    connect(miMontrer, &QAction::changed, this,
            [this] { miReconstruction->setEnabled(miMontrer->isEnabled()); });
    Relier(miReconstruction, &QAction::triggered, &TF::miReconstructionClick);
}

void TF::miReconstructionClick() {
    // The image is being written; the window follows it once complete.
    if (CalculEnCours()) return;
    const EtatHologramme& etat = Modele().etat;
    if (FHolo == nullptr || etat.TailleHolo < 1 || !miMontrer->isEnabled()) {
        throw Erreur("Aucun hologramme n'a encore été calculé : lancez « Calculer » d'abord");
    }
    if (FReconstruction == nullptr) {
        FReconstruction = new TFReconstruction(this);
        FReconstruction->FixerDialogues(dialogues_, messagerie_);
        RestaurerPlace(FReconstruction);
    }
    ChargerReconstruction(std::nullopt);
    FReconstruction->show();
    FReconstruction->raise();
    FReconstruction->activateWindow();
}

void TF::SuivreCalculDansReconstruction() {
    // An open window follows the new hologram, at the distance it shows.
    if (FReconstruction == nullptr || !FReconstruction->isVisible()) return;
    // The computation itself went well: what keeps the window from using
    // its hologram (no side, one colour at both ends of the ramp, no memory
    // for the plate) is said there, and the plate before is let go.
    try {
        ChargerReconstruction(FReconstruction->Distance());
    } catch (const std::exception& erreur) {
        FReconstruction->Vider(TexteErreur(erreur));
    } catch (...) {
        FReconstruction->Vider(AvecPointFinal(QStringLiteral("Erreur inattendue")));
    }
}

void TF::ChargerReconstruction(std::optional<double> distance) {
    const EtatHologramme& etat = Modele().etat;
    const ReglagesHolo& r = etat.Reglages;
    auto plaque = std::make_shared<Plaque>();
    plaque->Niveaux =
        reconstruction::NiveauxImprimes(FHolo->Image(), etat.TailleHolo);
    plaque->Optique = {etat.TailleHolo, r.Pas, r.Lambda};

    SourceReconstruction source;
    DecrireMesures(*plaque, source);
    source.plaque = std::move(plaque);
    source.ProfondeurMin = r.PositionZ;
    source.ProfondeurMax = r.PositionZ + 200 * r.PasZ;
    const auto profondeur = [&r](const THoloObj& p) { return p.Z * r.PasZ + r.PositionZ; };
    for (const THoloObj& p : etat.Points)
        source.Profondeurs.push_back(profondeur(p));
    // The selected point's depth; without a selection, the first point's.
    // Its zone's radius says what focus it can give.
    const Scene& scene = Modele().scene();
    const THoloObj* choisi = nullptr;
    if (scene.IndexSelection() >= 0 && scene.IndexSelection() < scene.NbObjets())
        choisi = &scene.Objets()[static_cast<size_t>(scene.IndexSelection())];
    else if (!etat.Points.empty())
        choisi = &etat.Points.front();
    if (choisi != nullptr) {
        source.ProfondeurChoisie = profondeur(*choisi);
        source.DistanceInitiale = source.ProfondeurChoisie;
        try {
            const THoloProp zone = ZoneDuPoint(*choisi, r);
            source.RayonChoisi = std::sqrt(static_cast<double>(std::max<int64_t>(zone.R2Max, 0))) * r.Pas;
            source.CentreX = zone.X;
            source.CentreY = zone.Y;
        } catch (const std::exception&) {
            // A point the engine cannot place has no zone: nothing to say.
        }
    } else {
        source.DistanceInitiale = source.ProfondeurMin;
    }
    if (distance) {
        source.DistanceInitiale = *distance;
        source.DistanceSuivie = true;
    }
    source.Separateur = Separateur();
    FReconstruction->Charger(std::move(source));
}

} // namespace zonaplot::ui
