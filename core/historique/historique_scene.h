#pragma once
// The history of the scene's edits without the undo stack that shows it:
// each recorded edit becomes a step that can be taken back and done again,
// restoring the editor's state exactly (points, selection, views).
//
// Only edits that change the points are steps. What happens between two
// steps without changing the points (picking another point, Esc) is kept
// with the next step, so that undoing a step gives back exactly the state
// before it, and undoing the one before still starts from the state that
// step left. The history keeps its own copy of the state where it stands
// (after the last step done), so that what the user does between an undo
// and a redo does not disturb either.
#include "difference_etats.h"
#include "etat_edition.h"

#include <optional>
#include <string>

namespace zonaplot {

enum class GenreEdition {
    Ajout,              // a right press and its drag
    Glissement,         // a left or middle press and its drag
    Touche,             // arrows, Page Up / Page Down
    Saisie,             // a value typed in the selection panel
    Suppression,        // Delete, "Supprimer"
    RemplacementPoints, // the point list replaced: a point list opened, a model imported
};

// What "Annuler" and "Rétablir" name a step by ("le déplacement du point").
// RemplacementPoints is named by whoever replaces the points.
std::string TexteEdition(GenreEdition genre);

struct EtapeEdition {
    GenreEdition Genre = GenreEdition::Ajout;
    // For GenreEdition::Touche: the key's code and the place of the point it
    // moved; a run of the same key on the same point is one step.
    int Touche = 0;
    int32_t Point = -1;
    // From the state the previous step left to the state before this edit.
    DifferenceEtats Entre;
    // The edit itself.
    DifferenceEtats Edition;
};

class HistoriqueScene {
public:
    // A new history that stands at `depart` ("Nouveau", a document opened).
    void Recommencer(EtatEdition depart) { reference_ = std::move(depart); }

    // The edit from `avant` to `apres` as a step, and the history now stands
    // after it; nothing when the edit left the points as they were.
    std::optional<EtapeEdition> Enregistrer(GenreEdition genre, const EtatEdition& avant,
                                            EtatEdition apres, int touche = 0);

    // Takes back `etape`, the last step done: the state before its edit,
    // for the editor to show.
    EtatEdition Defaire(const EtapeEdition& etape);
    // Does `etape`, the first step undone, again: the state after its edit.
    EtatEdition Refaire(const EtapeEdition& etape);

    // `suivante`, just recorded after `precedente`, continues it (the same
    // key again on the same point, nothing in between): `precedente` becomes
    // both steps and true is returned.
    bool Fusionner(EtapeEdition& precedente, const EtapeEdition& suivante) const;

    // Where the history stands: the state after the last step done.
    const EtatEdition& Reference() const { return reference_; }

private:
    EtatEdition reference_;
};

} // namespace zonaplot
