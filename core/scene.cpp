/*
 * Keeps the editor's ordered point list and the index of its selected point, -1 meaning none. Each
 * list command sets the selection itself: adding selects the new point, removing moves back one,
 * emptying or replacing clears it. Picking, stepping and drag targets are read from the list and
 * the cursor records without changing them. Free functions clamp coordinates to 0..200 and convert
 * them to shown values and depths in metres.
 */
#include "scene.h"

#include <algorithm>
#include <stdexcept>

#include "conversions.h"

namespace zonaplot {

// Cursor and last position start in the middle of X and Z; their Y stays 0.
Scene::Scene() {
    Curseur.X = 100;
    Curseur.Z = 100;
    Dernier.X = 100;
    Dernier.Z = 100;
}

void Scene::Ajouter(THoloObj point) {
    objets_.push_back(point);
    indexSelection_ = NbObjets() - 1;
}

void Scene::SupprimerSelection() {
    if (!ASelection()) return;
    const int32_t i = indexSelection_;
    objets_.erase(objets_.begin() + i);
    // Example: removing place 0 of three points gives -1, then 0, the new first; removing the only
    // point gives -1.
    indexSelection_ = i - 1;
    if (indexSelection_ < 0) indexSelection_ = objets_.empty() ? -1 : 0;
}

void Scene::Vider() {
    objets_.clear();
    indexSelection_ = -1;
}

void Scene::Remplacer(std::vector<THoloObj> points) {
    objets_ = std::move(points);
    indexSelection_ = -1;
}

void Scene::Selectionner(int32_t index) {
    // An out-of-range place throws and leaves the selection unchanged.
    if (index < -1 || index >= NbObjets()) throw std::out_of_range("Scene::Selectionner");
    indexSelection_ = index;
}

int32_t Scene::Choisir(Vue vue, int h, int v) const {
    int32_t resultat = -1;
    for (int32_t k = 0; k < NbObjets(); ++k) {
        const THoloObj& p = objets_[static_cast<size_t>(k)];
        // The horizontal position is X in the front view and Z in the side view; the vertical one
        // is always Y. The loop does not stop, so the last match in list order wins.
        const int c = vue == Vue::XY ? p.X : p.Z;
        if (h - Tolerance <= c && c <= h + Tolerance && v - Tolerance <= p.Y &&
            p.Y <= v + Tolerance) {
            resultat = k;
        }
    }
    return resultat;
}

int32_t Scene::Suivant() const {
    // From the last place, or from -1 with a one-point list, this wraps to 0.
    return indexSelection_ < NbObjets() - 1 ? indexSelection_ + 1 : 0;
}

int32_t Scene::Precedent() const {
    // From 0 or from -1 this wraps to the last place.
    return indexSelection_ > 0 ? indexSelection_ - 1 : NbObjets() - 1;
}

THoloObj Scene::CibleGlissement(Vue vue) const {
    // Selection() uses at(), so this throws when nothing is selected.
    THoloObj cible = Selection();
    // Differences in signed 16-bit arithmetic, as the records hold them.
    const auto diff = [](int16_t a, int16_t b) { return static_cast<int16_t>(a - b); };
    if (vue == Vue::XY) {
        // Example: cursor X 150 and offset 20 give 130; a result above 200 becomes 200, below 0
        // becomes 0.
        cible.X = Borner(diff(Curseur.X, Decalage.X));
    } else {
        cible.Z = Borner(diff(Curseur.Z, Decalage.Z));
    }
    cible.Y = Borner(diff(Curseur.Y, Decalage.Y));
    return cible;
}

bool Scene::SeulEnXY() const {
    const THoloObj& s = Selection();
    for (int32_t k = 0; k < NbObjets(); ++k) {
        const THoloObj& p = objets_[static_cast<size_t>(k)];
        // The selected point itself is skipped; only another point at the same pixel counts.
        if (k != indexSelection_ && p.X == s.X && p.Y == s.Y) return false;
    }
    return true;
}

bool Scene::SeulEnZY() const {
    const THoloObj& s = Selection();
    for (int32_t k = 0; k < NbObjets(); ++k) {
        const THoloObj& p = objets_[static_cast<size_t>(k)];
        if (k != indexSelection_ && p.Z == s.Z && p.Y == s.Y) return false;
    }
    return true;
}

uint8_t PasHaut(uint8_t c) { return c < CoordMax ? static_cast<uint8_t>(c + 1) : CoordMax; }
uint8_t PasBas(uint8_t c) { return c > 0 ? static_cast<uint8_t>(c - 1) : 0; }

uint8_t Borner(int32_t c) {
    if (c > CoordMax) return CoordMax;
    if (c < 0) return 0;
    return static_cast<uint8_t>(c);
}

uint8_t DepuisValeurAffichee(int32_t s) {
    // Example: -150 is brought to -100 and stored as 0; 42 is stored as 142.
    const int64_t borne = std::clamp<int64_t>(s, -DecalageAffiche, DecalageAffiche);
    return static_cast<uint8_t>(borne + DecalageAffiche);
}

Etendu ProfondeurMetres(Etendu tailleZ, Etendu positionZ, uint8_t z) {
    // Example: Z size 0.5, position 1 and z = 100 give 1.25 m.
    return tailleZ * static_cast<Etendu>(z) / 200 + positionZ;
}

std::string TexteProfondeur(const std::string& tailleZ, const std::string& positionZ, uint8_t z,
                            char separateur) {
    // Both texts are converted before anything is formatted; a conversion error leaves this
    // function uncaught.
    const Etendu tz = DecimalDepuisTexte(tailleZ, separateur);
    const Etendu pz = DecimalDepuisTexte(positionZ, separateur);
    return FormaterDecimal(ProfondeurMetres(tz, pz, z), 3, separateur);
}

} // namespace zonaplot
