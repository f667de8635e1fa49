#pragma once
// The point scene: the ordered list of point sources, the selection and the
// cursor records that the two-view editor keeps from one event to the next.
#include <cstdint>
#include <string>
#include <vector>

#include "arithmetique.h"

namespace zonaplot {

// One point source; each coordinate runs 0..200, 100 being the middle.
struct THoloObj {
    uint8_t X = 0;
    uint8_t Y = 0;
    uint8_t Z = 0;
    friend bool operator==(const THoloObj&, const THoloObj&) = default;
};

struct TPoint3D {
    int16_t X = 0;
    int16_t Y = 0;
    int16_t Z = 0;
    friend bool operator==(const TPoint3D&, const TPoint3D&) = default;
};

// The two orthographic views: front (X across, Y down) and side (Z across).
enum class Vue { XY, ZY };

constexpr int CoordMax = 200;
constexpr int DecalageAffiche = 100; // shown value = stored value - 100

class Scene {
public:
    Scene();

    const std::vector<THoloObj>& Objets() const { return objets_; }
    int32_t NbObjets() const { return static_cast<int32_t>(objets_.size()); }
    int32_t IndexSelection() const { return indexSelection_; }
    bool ASelection() const { return indexSelection_ >= 0; }
    const THoloObj& Selection() const { return objets_.at(static_cast<size_t>(indexSelection_)); }
    THoloObj& Selection() { return objets_.at(static_cast<size_t>(indexSelection_)); }

    static constexpr int32_t Tolerance = 3;
    bool Glissement = false;
    TPoint3D Curseur;
    TPoint3D Decalage;
    TPoint3D Dernier;

    // Appends a point and selects it.
    void Ajouter(THoloObj point);
    // Removes the selected point; selects the one before it (or the new first).
    void SupprimerSelection();
    // Empties the list; no selection.
    void Vider();
    // The list becomes `points`, in that order; no selection.
    void Remplacer(std::vector<THoloObj> points);
    // Selects place `index` (-1 for none).
    void Selectionner(int32_t index);

    // Place of the point under (h, v) in the given view, or -1: the last
    // point in list order within the 7 x 7 square around the position.
    int32_t Choisir(Vue vue, int h, int v) const;
    // Place of the selection after the next / previous command.
    int32_t Suivant() const;
    int32_t Precedent() const;

    // Drag target of the selected point for the current Curseur/Decalage.
    THoloObj CibleGlissement(Vue vue) const;

    // No other point shares the selected point's pixel in that view.
    bool SeulEnXY() const;
    bool SeulEnZY() const;

private:
    std::vector<THoloObj> objets_;
    int32_t indexSelection_ = -1;
};

// One step up or down, within 0..200.
uint8_t PasHaut(uint8_t c);
uint8_t PasBas(uint8_t c);

// Stored value of a shown value s (brought into -100..100 first).
uint8_t DepuisValeurAffichee(int32_t s);
// Shown value of a stored coordinate.
inline int32_t ValeurAffichee(uint8_t c) { return static_cast<int32_t>(c) - DecalageAffiche; }

// Brings a signed coordinate into 0..200.
uint8_t Borner(int32_t c);

// Depth in metres of a point at `z`: tailleZ * z / 200 + positionZ, in
// extended precision.
Etendu ProfondeurMetres(Etendu tailleZ, Etendu positionZ, uint8_t z);
// The same, shown with "##0.###" and the given separator, from the texts of
// the two depth fields (throws ErreurConversion when one does not convert).
std::string TexteProfondeur(const std::string& tailleZ, const std::string& positionZ, uint8_t z,
                            char separateur);

} // namespace zonaplot
