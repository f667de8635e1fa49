#pragma once
// Memory of the three emission-limit modes: each mode keeps its own last
// value of the single "Etendue" field. The current mode holds the marker "C";
// the others hold the text the field had when that mode was last left.
#include <string>

namespace zonaplot {

inline constexpr const char* MarqueModeCourant = "C";

struct MemoireModes {
    std::string Var = MarqueModeCourant; // "Nb lambdas"
    std::string Pix = "80";              // "Rayon (pix)"
    std::string TminL = "2";             // "Taille min lambda"
};

// The exchange run when a mode button becomes checked. `varCoche` and
// `pixCoche` are the states of "Nb lambdas" and "Rayon (pix)" (the state of
// "Taille min lambda" is not needed). When a new mode is found, the old
// mode's memory takes `texteEtendue`, the field's text becomes the new mode's
// value and true is returned; otherwise nothing changes and false is
// returned.
bool EchangerMode(bool varCoche, bool pixCoche, MemoireModes& memoire, std::string& texteEtendue);

} // namespace zonaplot
