/*
 * Builds the French message of a floating-point error from its nature, optionally followed by ". "
 * and an explanation, and keeps the nature so callers can test it.
 */
#include "erreurs.h"

namespace zonaplot {

namespace {
const char* messageFlottant(ErreurFlottante::Nature nature) {
    switch (nature) {
    case ErreurFlottante::Nature::DivisionParZero:
        return "Division par zéro en virgule flottante";
    case ErreurFlottante::Nature::OperationInvalide:
        return "Opération en virgule flottante incorrecte";
    case ErreurFlottante::Nature::Debordement:
        break;
    }
    // Overflow, and any value outside the three enumerators, gets this text.
    return "Débordement en virgule flottante";
}
} // namespace

ErreurFlottante::ErreurFlottante(Nature nature)
    : Erreur(messageFlottant(nature)), nature_(nature) {}

ErreurFlottante::ErreurFlottante(Nature nature, const std::string& explication)
    : Erreur(std::string(messageFlottant(nature)) + ". " + explication), nature_(nature) {}

} // namespace zonaplot
