#pragma once
// The scene editor without its window: every edit of the point scene made
// with the mouse, the keyboard, the selection panel, "Nouveau" and opening a
// file, applied to the scene and to the two views pixel by pixel.
//
// The window forwards its events here and applies the returned
// `Changements` to its controls. What stays the window's business:
//
// - Focus release. A press in the front view: call AppuyerSouris, apply the
//   result, then take the focus away from every control. A press in the side
//   view: take the focus away first, then call AppuyerSouris. (When a
//   selection field had the focus, taking it away runs QuitterChamp, so a
//   typed value is applied before a side-view press acts, and is overwritten
//   by a front-view press that adds or picks a point.)
// - Deletion by the button (sbSupprimerClick): call Supprimer, apply the
//   enabling and the field texts, then release the focus (which may run
//   QuitterChamp on the texts just written), then set the caption.
// - A selection field that loses the focus (Enter, another control, a focus
//   release) calls QuitterChamp with its text; an ErreurConversion it throws
//   goes to the application's error reporter.
// - Keys reach AppuyerTouche only while no control of the window has the
//   focus. Keypad plus and minus are ToucheEditeur::PlusPave / MoinsPave; the
//   main keyboard's plus and minus are ToucheEditeur::Autre.
// - "Nouveau" also disables Montrer and "Enregistrer hologramme", clears
//   FichierNomme and HoloNoirBlanc and releases the focus; opening a file
//   also clears HoloNoirBlanc (and sets FichierNomme for a document) and
//   releases the focus. Neither touches the settings nor the status bar.
// - Shift, Ctrl and Alt are never looked at.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "historique/etat_edition.h"
#include "scene.h"
#include "vues.h"

namespace zonaplot {

// The three editable fields of the selection panel.
enum class ChampSelection { X, Y, Z }; // edSelX, edSelY, edSelZ

enum class BoutonSouris { Gauche, Milieu, Droit };

// Keys the editor knows, with the platform's virtual-key codes.
enum class ToucheEditeur : int {
    Autre = 0, // any other key, including the main keyboard's + and -
    Echap = 27,
    PageHaut = 33,
    PageBas = 34,
    Gauche = 37,
    Haut = 38,
    Droite = 39,
    Bas = 40,
    Suppr = 46,
    PlusPave = 107,
    MoinsPave = 109,
};

// New texts of the selection fields; an empty optional leaves a field as it
// is (it may hold text the user typed). An empty string empties the field.
struct TextesSelection {
    std::optional<std::string> X;  // edSelX: shown value of X
    std::optional<std::string> Y;  // edSelY
    std::optional<std::string> Z;  // edSelZ
    std::optional<std::string> Zf; // edSelZf: depth in metres
};

// What the window must update after an operation; an empty optional means
// "unchanged". The operation itself is complete when it returns (scene and
// views), so a focus change that the window causes while applying this (for
// instance disabling the panel that holds the focused field) may call
// QuitterChamp safely.
struct Changements {
    // Commands that need at least one point: btnCalculer, miCalculer,
    // btnImprimer, miImprimer, miEnregistrerSous, miEnregistrer.
    std::optional<bool> Commandes;
    // The selection panel gbSelection and the delete button sbSupprimer.
    std::optional<bool> Selection;
    TextesSelection Champs;
    // Caption of sbSupprimer, "   Supprimer (N pts)".
    std::optional<std::string> Legende;
    // Status bar panels 1, 3 and 5: the cursor's X, Y and Z as shown values.
    std::optional<std::string> CurseurX, CurseurY, CurseurZ;
    // Some pixels of the views may have changed: repaint ImageXY and ImageZY.
    bool Vues = false;
    // The points themselves changed (one added, moved, deleted, or the list
    // replaced): the scene no longer matches the document it was read from or
    // last saved as. A selection or a cursor change alone leaves it false.
    bool Points = false;
};

// The texts of the two depth fields (edEchTZ "Taille Z (m) :" and edEchPZ
// "Position Z (m) :") and the user's decimal separator, read each time a
// depth in metres is shown.
struct SaisieProfondeur {
    std::string TailleZ = "0.5";
    std::string PositionZ = "1";
    char Separateur = '.';
};

// "   Supprimer (N pts)", three blanks first; "(1 pt)" for a single point.
std::string LegendeSupprimer(int32_t nbObjets);

class Editeur {
public:
    // `lireProfondeur` gives the current depth texts; without it the start
    // values are used.
    explicit Editeur(std::function<SaisieProfondeur()> lireProfondeur = {});

    const Scene& scene() const { return scene_; }
    const Vues& vues() const { return vues_; }
    const VueRaster& ImageXY() const { return vues_.ImageXY; }
    const VueRaster& ImageZY() const { return vues_.ImageZY; }

    // --- Mouse (ImageXYMouseMove / ImageZYMouseMove, ...MouseDown, ImageMouseUp)

    // A move over a view at view pixel (x, y), which may lie outside 0..200
    // while the mouse is captured: updates the cursor panels and Curseur, and
    // drags the selected point while Glissement is set.
    Changements BougerSouris(Vue vue, int x, int y);
    // A press in a view, at Curseur as the last move left it. Right: adds a
    // point and drags it. Left or middle: grabs the selected point by its
    // yellow mark, else picks the point under the cursor (and grabs it), else
    // clears the selection.
    Changements AppuyerSouris(Vue vue, BoutonSouris bouton);
    // A release of any button over either view: the drag ends.
    void RelacherSouris() { scene_.Glissement = false; }

    // --- The editing procedures the handlers share

    // Appends a point at the cursor in that view and selects it; the
    // coordinate the view cannot show comes from Dernier.
    Changements AjouterPoint(Vue vue);
    // Selects the point under (h, v) of the view and grabs it, or clears the
    // selection when none lies there.
    Changements ChoisirPoint(Vue vue, int h, int v);
    // Only clears the selection (Esc, opening a file).
    Changements ChoisirPoint();
    // One drag step of the selected point in that view, from Curseur and
    // Decalage. Only while a point is selected.
    Changements DeplacerSelection(Vue vue);

    // --- Keyboard (FormKeyDown), only while no control has the focus.
    // Esc clears the selection; keypad + / - select the next / previous
    // point; Delete deletes; arrows and Page Up / Down move the selected
    // point by one; any other key repaints the mark.
    Changements AppuyerTouche(ToucheEditeur touche);

    // --- Selection panel

    // Leaving a selection field (edSelExit) holding `texte`: brings it into
    // -100..100 (the field then shows "100" or "-100") and applies it to the
    // selected point. Nothing happens with no selection. Throws
    // ErreurConversion, changing nothing, when the text is not a whole number.
    Changements QuitterChamp(ChampSelection champ, std::string_view texte);
    // Deletes the selected point (sbSupprimerClick, the Delete key); nothing
    // happens with no selection.
    Changements Supprimer();

    // --- Documents

    // "Nouveau": empty scene, both views white.
    Changements Nouveau();
    // A file was read in full: the scene becomes `points`, in file order,
    // drawn on white views, with no selection. Call only after a successful
    // read, so a failed one leaves scene and views as they were.
    Changements Remplacer(std::vector<THoloObj> points);

    // Depth in metres of a stored z as edSelZf shows it; empty when a depth
    // field does not hold a number (a drag must not stop half-way on it).
    std::string TexteProfondeurZ(uint8_t z) const;

    // --- History

    // The commands that need points are enabled, as the edits last set them
    // (Changements::Commandes): an empty point list read from a file keeps
    // them enabled.
    bool CommandesActives() const { return commandes_; }
    // The state an undo puts back.
    EtatEdition Etat() const;
    // Puts back a state that Etat() gave, exactly: points, selection,
    // Dernier, commands and both views. A drag under way ends. Every control
    // an edit may change is in the result.
    Changements Restaurer(const EtatEdition& etat);

private:
    void RemplirChamps(Changements& ch) const;
    static void ViderChamps(Changements& ch);
    void EffacerMarqueSelection();
    void MarquerSelectionCourante();
    void PrendreDecalage();
    Changements Pas(ToucheEditeur touche);

    Scene scene_;
    Vues vues_;
    std::function<SaisieProfondeur()> lireProfondeur_;
    bool commandes_ = false;
};

} // namespace zonaplot
