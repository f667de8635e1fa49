#pragma once
// Text <-> number conversions used by every field of the program.
//
// They never depend on the C locale: the decimal separator is given by the
// caller (the window passes the user's locale separator).
#include <cstdint>
#include <string>
#include <string_view>

#include "arithmetique.h"

namespace zonaplot {

// Whole text as a 32-bit integer: leading blanks, an optional sign, then
// decimal digits, or hexadecimal digits after "$" or "0x"; nothing after.
// Throws ErreurConversion("« texte » n'est pas une valeur entière correcte").
int32_t EntierDepuisTexte(std::string_view texte);

// Whole text as an extended-precision decimal: blanks around it, an optional
// sign, digits with at most one decimal separator, an optional exponent
// ("E5", "e-3"); no group separators. The separator may be `separateur` (the
// user's) or either of a point and a comma: people type both, whatever their
// locale, and the command line, documents written under another locale and
// the fields must all read the same text alike. Throws
// ErreurConversion("« texte » n'est pas une valeur décimale correcte").
Etendu DecimalDepuisTexte(std::string_view texte, char separateur);

// Same rules, without throwing: false when the text does not convert.
bool EssayerEntier(std::string_view texte, int32_t& valeur);
bool EssayerDecimal(std::string_view texte, char separateur, Etendu& valeur);

// Formats `valeur` with at least one digit before the separator and at most
// `decimalesMax` after it, rounded half away from zero, without trailing
// zeros nor a bare separator: "##0.###" is decimalesMax 3, "#0.#" is 1.
std::string FormaterDecimal(Etendu valeur, int decimalesMax, char separateur);

// Shortest text of a double that reads back to the same value, with the given
// separator (used to write 0.5 and 632.8 into the settings fields at start).
std::string FormaterReel(double valeur, char separateur);

// The text with A..Z turned to a..z and every other byte kept, whatever the
// locale (for file extensions and option names).
std::string MinusculesAscii(std::string_view texte);

} // namespace zonaplot
