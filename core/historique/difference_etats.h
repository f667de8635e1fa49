#pragma once
// What separates two states of the editor, kept small enough for a long
// history: one run of places in the point list, the selection, Dernier, the
// commands' state and the pixels that differ. It goes both ways.
#include "etat_edition.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zonaplot {

// The places Debut .. Debut + Avant.size() - 1 held Avant and hold Apres;
// the points before and after them are the same in both states.
struct DifferencePoints {
    size_t Debut = 0;
    std::vector<THoloObj> Avant;
    std::vector<THoloObj> Apres;
};

struct DifferencePixel {
    uint32_t Index = 0; // y * VueRaster::Cote + x
    Couleur Avant = 0;
    Couleur Apres = 0;
};

struct DifferenceEtats {
    DifferencePoints Points;
    int32_t SelectionAvant = -1, SelectionApres = -1;
    TPoint3D DernierAvant, DernierApres;
    bool CommandesAvant = false, CommandesApres = false;
    std::vector<DifferencePixel> XY, ZY;

    // The two states are the same.
    bool Vide() const;
    // The point lists differ.
    bool ChangePoints() const { return Points.Avant != Points.Apres; }
};

DifferenceEtats Comparer(const EtatEdition& avant, const EtatEdition& apres);

// Turns the state `avant` of the difference into its state `apres`, and
// back. The state must be the one the difference starts from.
void Avancer(EtatEdition& etat, const DifferenceEtats& d);
void Reculer(EtatEdition& etat, const DifferenceEtats& d);

} // namespace zonaplot
