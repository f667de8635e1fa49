#pragma once
// The two-colour ramp of 256-level images.
#include <array>
#include <cstdint>
#include <string_view>

namespace zonaplot {

// 24-bit colour, layout 0x00BBGGRR (red in the low byte).
using Couleur = uint32_t;
constexpr Couleur Noir = 0x000000;
constexpr Couleur Blanc = 0xFFFFFF;
constexpr Couleur Jaune = 0x00FFFF;

// Ramp of one channel: value at level 0 and change per level.
struct TChgtCoul {
    uint8_t Base = 0;
    int8_t Sens = 0;
    friend bool operator==(const TChgtCoul&, const TChgtCoul&) = default;
};

struct CouleurNommee {
    std::string_view Nom;
    uint8_t Rouge, Vert, Bleu;
};

// The eight screen colours, in the order of both colour lists.
inline constexpr std::array<CouleurNommee, 8> CouleurEcran{{
    {"Noir", 0, 0, 0},
    {"Blanc", 255, 255, 255},
    {"Rouge", 255, 0, 0},
    {"Vert", 0, 255, 0},
    {"Bleu", 0, 0, 255},
    {"Jaune", 255, 255, 0},
    {"Violet", 255, 0, 255},
    {"Turquoise", 0, 255, 255},
}};

// The colour state shared between computations.
struct EtatCouleurs {
    bool HoloNoirBlanc = false;
    TChgtCoul CoulRouge, CoulVert, CoulBleu;
};

// Sets HoloNoirBlanc and, in 256 levels, the three ramps from the selected
// positions of the two lists (a position outside 0..7 leaves its part as it
// was).
void PreparerCouleurs(bool noirBlanc, int position1, int position2, EtatCouleurs& etat);

// Colour of a level (normally 0..255) on the ramps.
Couleur CouleurNiveau(double niveau, const TChgtCoul& rouge, const TChgtCoul& vert,
                      const TChgtCoul& bleu);

} // namespace zonaplot
