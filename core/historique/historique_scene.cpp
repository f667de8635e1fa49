/*
 * Turns recorded edits into steps of two differences: Entre runs from the reference to the state
 * just before the edit, and Edition is the edit itself. reference_ moves over the steps: Refaire
 * applies Entre then Edition, and Defaire takes them back in reverse order.
 */
#include "historique_scene.h"

#include <utility>

namespace zonaplot {

std::string TexteEdition(GenreEdition genre) {
    switch (genre) {
    case GenreEdition::Ajout:
        return "l'ajout du point";
    case GenreEdition::Glissement:
    case GenreEdition::Touche:
        return "le déplacement du point";
    case GenreEdition::Saisie:
        return "la saisie de la coordonnée";
    case GenreEdition::Suppression:
        return "la suppression du point";
    case GenreEdition::RemplacementPoints:
        return "le remplacement des points";
    }
    return {};
}

std::optional<EtapeEdition> HistoriqueScene::Enregistrer(GenreEdition genre,
                                                         const EtatEdition& avant,
                                                         EtatEdition apres, int touche) {
    // When the points are unchanged there is no step and reference_ stays put, so anything changed
    // meanwhile is caught by the next step's Entre.
    if (avant.Objets == apres.Objets) return std::nullopt;
    EtapeEdition etape;
    etape.Genre = genre;
    etape.Touche = touche;
    etape.Point = avant.Selection;
    // Entre is computed from reference_ before reference_ is replaced by apres.
    etape.Entre = Comparer(reference_, avant);
    etape.Edition = Comparer(avant, apres);
    reference_ = std::move(apres);
    return etape;
}

EtatEdition HistoriqueScene::Defaire(const EtapeEdition& etape) {
    Reculer(reference_, etape.Edition);
    // The copy is taken between the two Reculer calls: the state before the edit is shown, then
    // reference_ goes back to where the previous step left it.
    EtatEdition avant = reference_;
    Reculer(reference_, etape.Entre);
    return avant;
}

EtatEdition HistoriqueScene::Refaire(const EtapeEdition& etape) {
    Avancer(reference_, etape.Entre);
    Avancer(reference_, etape.Edition);
    return reference_;
}

bool HistoriqueScene::Fusionner(EtapeEdition& precedente, const EtapeEdition& suivante) const {
    if (precedente.Genre != GenreEdition::Touche || suivante.Genre != GenreEdition::Touche ||
        precedente.Touche != suivante.Touche || precedente.Point != suivante.Point ||
        !suivante.Entre.Vide())
        return false;
    // The history stands after `suivante`: go back over both edits to the
    // state before the first, and compare it with where the run ended.
    EtatEdition debut = reference_;
    // Taking back suivante first is required, since each difference only applies from its own end
    // state; precedente keeps its Entre.
    Reculer(debut, suivante.Edition);
    Reculer(debut, precedente.Edition);
    precedente.Edition = Comparer(debut, reference_);
    return true;
}

} // namespace zonaplot
