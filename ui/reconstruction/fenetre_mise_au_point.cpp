// The reconstruction window's "Mise au point automatique": where the search
// looks, and the request that makes the worker search.
#include "core/reconstruction/distance.h"
#include "core/reconstruction/propagation.h"
#include "fenetre_reconstruction.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace zonaplot::ui {

void TFReconstruction::btnMiseAuPointClick() {
    if (!source_.plaque || source_.CentreX < 0 || !(source_.RayonChoisi > 0)) return;
    const reconstruction::Optique o = OptiqueVue();
    const double image =
        reconstruction::DistanceImage(source_.ProfondeurChoisie, source_.plaque->Optique.Lambda, o);
    if (!(image > 0) || !std::isfinite(image)) {
        Signaler(QStringLiteral("Mise au point impossible : ce faisceau n'a pas de foyer derrière la plaque "
                                "pour le point choisi"));
        return;
    }
    // Around the focus the zone announces, three times its depth of field
    // on either side, within the distances the sampling allows: the light
    // of another point focused on the same pixel at another depth stays out.
    const auto foyer = reconstruction::FoyerDUneZone(o.Lambda, image, source_.RayonChoisi);
    const double netFin = std::isfinite(foyer.NetFin) ? foyer.NetFin : 2 * image;
    const double champ = netFin - foyer.NetDebut;
    RechercheFoyer recherche;
    recherche.X = source_.CentreX;
    recherche.Y = source_.CentreY;
    // The spot's width, two pixels at least: a focus a pixel off its zone's
    // centre still counts.
    recherche.Rayon = std::max(2, static_cast<int>(std::lround(foyer.Tache / o.Pas)));
    const double plusPres = reconstruction::DistanceMin(o), plusLoin = reconstruction::DistanceMax(o);
    recherche.Debut = std::clamp(foyer.NetDebut - 3 * champ, plusPres, plusLoin);
    recherche.Fin = std::clamp(netFin + 3 * champ, recherche.Debut, plusLoin);
    EffacerSignal();
    Demander(recherche);
}

} // namespace zonaplot::ui
