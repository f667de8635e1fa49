/*
 * Holds the point scene and its two view rasters, and turns each mouse, key, panel, document and
 * history event into an edit of both. Each edit returns a Changements that tells the window which
 * controls to update. An edit of the selected point mostly runs in one order: erase its yellow
 * mark, call LibererXY / LibererZY for the views that show the changed coordinates, change the
 * point, draw it, mark it again, then refresh the field texts. Dernier keeps the last X and Z, so
 * a point added in one view gets the coordinate that view cannot show. commandes_ mirrors the last
 * Commandes value so Etat and Restaurer can carry it.
 */
#include "editeur.h"

#include <algorithm>

#include "pluriel.h"

#include "conversions.h"
#include "erreurs.h"

namespace zonaplot {

namespace {

std::string TexteAffiche(uint8_t c) { return std::to_string(ValeurAffichee(c)); }

int16_t Difference(int16_t a, int16_t b) { return static_cast<int16_t>(a - b); }

} // namespace

std::string LegendeSupprimer(int32_t nbObjets) {
    // Negative counts show as 0; three objects give "   Supprimer (3 pts)".
    return "   Supprimer (" + Compter(static_cast<uint64_t>(std::max(nbObjets, 0)), "pt", "pts") + ")";
}

Editeur::Editeur(std::function<SaisieProfondeur()> lireProfondeur)
    : lireProfondeur_(std::move(lireProfondeur)) {}

std::string Editeur::TexteProfondeurZ(uint8_t z) const {
    const SaisieProfondeur saisie = lireProfondeur_ ? lireProfondeur_() : SaisieProfondeur{};
    try {
        return TexteProfondeur(saisie.TailleZ, saisie.PositionZ, z, saisie.Separateur);
    } catch (const Erreur&) {
        return {};
    }
}

void Editeur::RemplirChamps(Changements& ch) const {
    // Precondition: a point is selected, since Selection() is read without a check.
    const THoloObj& p = scene_.Selection();
    ch.Champs.X = TexteAffiche(p.X);
    ch.Champs.Y = TexteAffiche(p.Y);
    ch.Champs.Z = TexteAffiche(p.Z);
    ch.Champs.Zf = TexteProfondeurZ(p.Z);
}

void Editeur::ViderChamps(Changements& ch) {
    // Empty strings rather than empty optionals, so the window clears all four fields even if they
    // hold typed text.
    ch.Champs.X = ch.Champs.Y = ch.Champs.Z = ch.Champs.Zf = std::string();
}

void Editeur::EffacerMarqueSelection() {
    if (scene_.ASelection()) vues_.EffacerMarque(scene_.Selection());
}

void Editeur::MarquerSelectionCourante() {
    if (scene_.ASelection()) vues_.MarquerSelection(scene_.Selection());
}

void Editeur::PrendreDecalage() {
    // Per-axis offset from the point to the cursor, kept for DeplacerSelection. Example: cursor X
    // 120 on a point at X 115 gives Decalage.X 5.
    const THoloObj& p = scene_.Selection();
    scene_.Decalage.X = Difference(scene_.Curseur.X, p.X);
    scene_.Decalage.Y = Difference(scene_.Curseur.Y, p.Y);
    scene_.Decalage.Z = Difference(scene_.Curseur.Z, p.Z);
}

// --- Mouse ---------------------------------------------------------------

Changements Editeur::BougerSouris(Vue vue, int x, int y) {
    Changements ch;
    // The panels show the position as reported, even outside the view.
    if (vue == Vue::XY) {
        // In the front view the horizontal pixel is X, in the side view it is Z. Curseur keeps the
        // raw pixel, and the panel shows it minus DecalageAffiche.
        ch.CurseurX = std::to_string(x - DecalageAffiche);
        scene_.Curseur.X = static_cast<int16_t>(x);
    } else {
        ch.CurseurZ = std::to_string(x - DecalageAffiche);
        scene_.Curseur.Z = static_cast<int16_t>(x);
    }
    ch.CurseurY = std::to_string(y - DecalageAffiche);
    scene_.Curseur.Y = static_cast<int16_t>(y);

    if (scene_.Glissement && scene_.ASelection()) {
        // The cursor texts are moved into the drag's result. In the front view CurseurZ is an
        // empty optional, so the Z panel stays unchanged.
        Changements glisse = DeplacerSelection(vue);
        glisse.CurseurX = std::move(ch.CurseurX);
        glisse.CurseurY = std::move(ch.CurseurY);
        glisse.CurseurZ = std::move(ch.CurseurZ);
        return glisse;
    }
    return ch;
}

Changements Editeur::AppuyerSouris(Vue vue, BoutonSouris bouton) {
    if (bouton == BoutonSouris::Droit) {
        Changements ch = AjouterPoint(vue);
        // The new point is dragged at once, with a zero offset from the cursor.
        scene_.Glissement = true;
        scene_.Decalage = TPoint3D{};
        return ch;
    }
    const int h = vue == Vue::XY ? scene_.Curseur.X : scene_.Curseur.Z;
    const int v = scene_.Curseur.Y;
    // Any yellow pixel under the cursor counts as the selection's mark.
    if (scene_.ASelection() && vues_.De(vue).Pixel(h, v) == Jaune) {
        // Grabbed by the mark: the selection stays, nothing is redrawn.
        scene_.Glissement = true;
        PrendreDecalage();
        return {};
    }
    return ChoisirPoint(vue, h, v);
}

// --- The shared procedures ------------------------------------------------

Changements Editeur::AjouterPoint(Vue vue) {
    Changements ch;
    // Only the first selection enables the panel and the commands. With a selection already
    // present, its old mark is erased and ch.Selection stays empty.
    if (!scene_.ASelection()) {
        ch.Selection = true;
        ch.Commandes = true;
        commandes_ = true;
    } else {
        EffacerMarqueSelection();
    }
    // The cursor may lie outside the view while the mouse is captured; the
    // new point is kept inside the cube rather than wrapped around.
    const TPoint3D& c = scene_.Curseur;
    const TPoint3D& d = scene_.Dernier;
    THoloObj p;
    // Front view: X from the cursor and Z from Dernier. Side view: Z from the cursor and X from
    // Dernier. Y always comes from the cursor. A side-view click at pixel 40, after working at X
    // 90, gives X 90 and Z 40 before Borner.
    p.X = Borner(vue == Vue::XY ? c.X : d.X);
    p.Z = Borner(vue == Vue::XY ? d.Z : c.Z);
    p.Y = Borner(c.Y);
    scene_.Ajouter(p);
    vues_.MarquerSelection(p);
    scene_.Dernier.X = p.X;
    scene_.Dernier.Z = p.Z;
    vues_.Tracer(p);
    RemplirChamps(ch);
    ch.Legende = LegendeSupprimer(scene_.NbObjets());
    ch.Vues = true;
    ch.Points = true;
    return ch;
}

Changements Editeur::ChoisirPoint(Vue vue, int h, int v) {
    Changements ch;
    EffacerMarqueSelection();
    // When no point lies under (h, v), nothing is selected. Vues is always set because the old
    // mark was erased.
    scene_.Selectionner(scene_.Choisir(vue, h, v));
    ch.Vues = true;
    if (!scene_.ASelection()) {
        ch.Selection = false;
        ViderChamps(ch);
        return ch;
    }
    ch.Selection = true;
    vues_.MarquerSelection(scene_.Selection());
    // A press on a point also grabs it, keeping where it was grabbed.
    scene_.Glissement = true;
    PrendreDecalage();
    RemplirChamps(ch);
    // The cursor's X and Z, not the picked point's: the next point added
    // takes its hidden coordinate from where the user last was.
    scene_.Dernier.X = scene_.Curseur.X;
    scene_.Dernier.Z = scene_.Curseur.Z;
    return ch;
}

Changements Editeur::ChoisirPoint() {
    Changements ch;
    EffacerMarqueSelection();
    // Selecting index -1 leaves no point selected.
    scene_.Selectionner(-1);
    ch.Selection = false;
    ViderChamps(ch);
    ch.Vues = true;
    return ch;
}

Changements Editeur::DeplacerSelection(Vue vue) {
    Changements ch;
    // Without a selection, an empty Changements comes back and nothing is touched.
    if (!scene_.ASelection()) return ch;
    vues_.EffacerMarque(scene_.Selection());
    // Both views are released because a drag step may change Y, which both views show.
    vues_.LibererXY(scene_);
    vues_.LibererZY(scene_);
    const THoloObj cible = scene_.CibleGlissement(vue);
    // Every move of a drag comes here, also one that keeps the point's place.
    ch.Points = cible != scene_.Selection();
    scene_.Selection() = cible;
    // Only the coordinate this view controls goes to Dernier.
    if (vue == Vue::XY)
        scene_.Dernier.X = cible.X;
    else
        scene_.Dernier.Z = cible.Z;
    vues_.Tracer(cible);
    RemplirChamps(ch);
    vues_.MarquerSelection(cible);
    ch.Vues = true;
    return ch;
}

// --- Keyboard -------------------------------------------------------------

Changements Editeur::AppuyerTouche(ToucheEditeur touche) {
    // True when the scene holds at least one point; keypad + / - and Delete act only then.
    const bool liste = scene_.NbObjets() > 0;
    switch (touche) {
    case ToucheEditeur::Echap:
        return ChoisirPoint();
    case ToucheEditeur::PlusPave:
    case ToucheEditeur::MoinsPave:
        if (liste) {
            Changements ch;
            EffacerMarqueSelection();
            scene_.Selectionner(touche == ToucheEditeur::PlusPave ? scene_.Suivant()
                                                                  : scene_.Precedent());
            vues_.MarquerSelection(scene_.Selection());
            RemplirChamps(ch);
            // A mouse pick takes Dernier from the cursor, but stepping through the list takes it
            // from the selected point.
            scene_.Dernier.X = scene_.Selection().X;
            scene_.Dernier.Z = scene_.Selection().Z;
            ch.Selection = true;
            ch.Vues = true;
            return ch;
        }
        // With no points these keys fall through to the check below.
        break;
    case ToucheEditeur::Suppr:
        if (liste) return Supprimer();
        break;
    default:
        break;
    }
    // Arrows, Page Up / Down and every other key act only on a selected point.
    if (!scene_.ASelection()) return {};
    return Pas(touche);
}

// One step of the selected point by a moving key; any other key only removes
// the mark and paints it again. A step at the limit still runs every step.
Changements Editeur::Pas(ToucheEditeur touche) {
    Changements ch;
    ch.Vues = true;
    vues_.EffacerMarque(scene_.Selection());
    THoloObj& p = scene_.Selection();
    const THoloObj avant = p;
    // X shows only in the front view, Z only in the side view and Y in both, so each case releases
    // and redraws just those views.
    switch (touche) {
    case ToucheEditeur::Gauche:
    case ToucheEditeur::Droite:
        vues_.LibererXY(scene_);
        p.X = touche == ToucheEditeur::Gauche ? PasBas(p.X) : PasHaut(p.X);
        ch.Champs.X = TexteAffiche(p.X);
        vues_.TracerXY(p);
        scene_.Dernier.X = p.X;
        break;
    case ToucheEditeur::Haut:
    case ToucheEditeur::Bas:
        vues_.LibererXY(scene_);
        vues_.LibererZY(scene_);
        // Up lowers the stored Y and Down raises it; Page Up raises Z and Page Down lowers it.
        p.Y = touche == ToucheEditeur::Haut ? PasBas(p.Y) : PasHaut(p.Y);
        ch.Champs.Y = TexteAffiche(p.Y);
        vues_.TracerXY(p);
        vues_.TracerZY(p);
        break;
    case ToucheEditeur::PageHaut:
    case ToucheEditeur::PageBas:
        vues_.LibererZY(scene_);
        p.Z = touche == ToucheEditeur::PageHaut ? PasHaut(p.Z) : PasBas(p.Z);
        ch.Champs.Z = TexteAffiche(p.Z);
        vues_.TracerZY(p);
        ch.Champs.Zf = TexteProfondeurZ(p.Z);
        scene_.Dernier.Z = p.Z;
        break;
    // Other keys leave the point alone, so Points stays false.
    default:
        break;
    }
    vues_.MarquerSelection(p);
    // A step at the limit keeps the point where it was.
    ch.Points = p != avant;
    return ch;
}

// --- Selection panel ------------------------------------------------------

Changements Editeur::QuitterChamp(ChampSelection champ, std::string_view texte) {
    Changements ch;
    if (!scene_.ASelection()) return ch;
    // Converted before anything is touched: a text that is not a whole number
    // leaves the point, its mark and the field as they were.
    int32_t v = EntierDepuisTexte(texte);
    // borne stays empty for an in-range value, so the field keeps the user's text. "250" becomes
    // DecalageAffiche, and the field then shows "100".
    std::optional<std::string> borne;
    if (v > DecalageAffiche) {
        v = DecalageAffiche;
        borne = "100";
    } else if (v < -DecalageAffiche) {
        v = -DecalageAffiche;
        borne = "-100";
    }

    vues_.EffacerMarque(scene_.Selection());
    THoloObj& p = scene_.Selection();
    // Leaving a field runs this whatever the user did in it.
    const THoloObj avant = p;
    // Only the field that was left gets a new text, and only the views that show that coordinate
    // are released and redrawn.
    switch (champ) {
    case ChampSelection::X:
        ch.Champs.X = borne;
        vues_.LibererXY(scene_);
        p.X = DepuisValeurAffichee(v);
        vues_.TracerXY(p);
        scene_.Dernier.X = p.X;
        break;
    case ChampSelection::Z:
        ch.Champs.Z = borne;
        vues_.LibererZY(scene_);
        p.Z = DepuisValeurAffichee(v);
        vues_.TracerZY(p);
        ch.Champs.Zf = TexteProfondeurZ(p.Z);
        scene_.Dernier.Z = p.Z;
        break;
    case ChampSelection::Y:
        ch.Champs.Y = borne;
        vues_.LibererXY(scene_);
        vues_.LibererZY(scene_);
        p.Y = DepuisValeurAffichee(v);
        vues_.TracerXY(p);
        vues_.TracerZY(p);
        break;
    }
    vues_.MarquerSelection(p);
    ch.Vues = true;
    ch.Points = p != avant;
    return ch;
}

Changements Editeur::Supprimer() {
    Changements ch;
    if (!scene_.ASelection()) return ch;
    vues_.EffacerMarque(scene_.Selection());
    // Both views are released because the deleted point appears in each.
    vues_.LibererXY(scene_);
    vues_.LibererZY(scene_);
    scene_.SupprimerSelection();
    // SupprimerSelection may leave another point selected; it is then marked and shown. Otherwise
    // the panel and the commands are disabled.
    if (scene_.ASelection()) {
        vues_.MarquerSelection(scene_.Selection());
        RemplirChamps(ch);
    } else {
        ViderChamps(ch);
        ch.Selection = false;
        ch.Commandes = false;
        commandes_ = false;
    }
    ch.Legende = LegendeSupprimer(scene_.NbObjets());
    ch.Vues = true;
    ch.Points = true;
    return ch;
}

// --- Documents ------------------------------------------------------------

Changements Editeur::Nouveau() {
    Changements ch;
    // Checked before Vider, so clearing an already empty scene does not count as a change.
    ch.Points = scene_.NbObjets() > 0;
    scene_.Vider();
    vues_.Effacer();
    ch.Commandes = false;
    commandes_ = false;
    ch.Selection = false;
    ViderChamps(ch);
    ch.Legende = LegendeSupprimer(0);
    ch.Vues = true;
    return ch;
}

Changements Editeur::Remplacer(std::vector<THoloObj> points) {
    // Compared before the move, so reading the same points back does not count as a change.
    const bool memes = points == scene_.Objets();
    vues_.Effacer();
    // No mark to remove: the views are already white.
    scene_.Remplacer(std::move(points));
    for (const THoloObj& p : scene_.Objets()) vues_.Tracer(p);
    // ChoisirPoint() clears the selection, disables the panel and empties the fields. The caption
    // and the enabling are then set on its result.
    Changements ch = ChoisirPoint();
    ch.Legende = LegendeSupprimer(scene_.NbObjets());
    // Even an empty file enables the commands, as reading any file does.
    ch.Commandes = true;
    commandes_ = true;
    ch.Points = !memes;
    return ch;
}

// --- History --------------------------------------------------------------

EtatEdition Editeur::Etat() const {
    // Gathers the points, the selection index, Dernier, the enabling and both rasters; Restaurer
    // puts back exactly these.
    return EtatEdition{scene_.Objets(), scene_.IndexSelection(), scene_.Dernier, commandes_,
                       vues_.ImageXY, vues_.ImageZY};
}

Changements Editeur::Restaurer(const EtatEdition& etat) {
    Changements ch;
    // Compared before the replacement, so Points tells whether the undo changes the point list.
    ch.Points = etat.Objets != scene_.Objets();
    scene_.Remplacer(etat.Objets);
    scene_.Selectionner(etat.Selection);
    scene_.Dernier = etat.Dernier;
    // Any drag under way ends, so a later move does not drag the restored selection.
    scene_.Glissement = false;
    // The saved rasters, marks included, are put back as they are instead of being redrawn from
    // the points.
    vues_.ImageXY = etat.XY;
    vues_.ImageZY = etat.ZY;
    commandes_ = etat.Commandes;
    ch.Commandes = commandes_;
    ch.Selection = scene_.ASelection();
    if (scene_.ASelection())
        RemplirChamps(ch);
    else
        ViderChamps(ch);
    ch.Legende = LegendeSupprimer(scene_.NbObjets());
    ch.Vues = true;
    return ch;
}

} // namespace zonaplot
