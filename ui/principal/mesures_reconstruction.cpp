// What the reconstruction window's measurements take from the last
// computation: the points' focus places and zones, the resolution for the
// saved files, the document's name, and the levels' rule that made the
// plate, named as the "Niveaux" menu names it.
#include "core/zones.h"
#include "fenetre_principale.h"
#include "ui/reconstruction/fenetre_reconstruction.h"

#include <QString>
#include <cmath>
#include <exception>

namespace zonaplot::ui {

namespace {

std::string NomNiveaux(const EtatHologramme& etat) {
    if (etat.Couleurs.HoloNoirBlanc) return "noir et blanc";
    switch (etat.Niveaux.Regle) {
    case ReglesNiveaux::Etires:
        return "niveaux « Étirés »";
    case ReglesNiveaux::Ecretes:
        return "niveaux « Écrêtés à ± " + std::to_string(etat.Niveaux.Sigmas) + " σ »";
    case ReglesNiveaux::Normalises:
        break;
    }
    return "niveaux « Normalisés »";
}

} // namespace

void TF::DecrireMesures(Plaque& plaque, SourceReconstruction& source) const {
    const EtatHologramme& etat = Modele().etat;
    const ReglagesHolo& r = etat.Reglages;
    source.Resolution = etat.ResImp;
    source.Document = nomDocumentHolo_.toStdString();
    source.Niveaux = NomNiveaux(etat);
    plaque.Points.clear();
    for (const THoloObj& p : etat.Points) {
        try {
            const THoloProp zone = ZoneDuPoint(p, r);
            reconstruction::PointVise v;
            v.X = zone.X;
            v.Y = zone.Y;
            v.Profondeur = p.Z * r.PasZ + r.PositionZ;
            v.Rayon = std::sqrt(static_cast<double>(std::max<int64_t>(zone.R2Max, 0))) * r.Pas;
            plaque.Points.push_back(v);
        } catch (const std::exception&) {
            // A point the engine cannot place has no zone and no focus.
        }
    }
}

} // namespace zonaplot::ui
