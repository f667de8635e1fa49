#pragma once
// Errors raised by the core. Every message is the French text the user sees.
#include <stdexcept>
#include <string>

namespace zonaplot {

// Base of every error the program reports to the user.
class Erreur : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that is not a valid number.
class ErreurConversion : public Erreur {
public:
    using Erreur::Erreur;
};

// A floating-point fault: division by zero, invalid operation or overflow.
// The computation stops where the fault occurs instead of carrying NaN or
// infinity into the image.
class ErreurFlottante : public Erreur {
public:
    enum class Nature { DivisionParZero, OperationInvalide, Debordement };

    explicit ErreurFlottante(Nature nature);
    // The fault's own message, then `explication`: what the user can change.
    ErreurFlottante(Nature nature, const std::string& explication);
    Nature nature() const { return nature_; }

private:
    Nature nature_;
};

} // namespace zonaplot
