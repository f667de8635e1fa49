#pragma once
// The distance at which the light is looked at: read from a text, checked
// against what the sampling allows, refused with a French message.
#include "core/erreurs.h"
#include "propagation.h"

#include <string>
#include <string_view>

namespace zonaplot::reconstruction {

// What the reconstruction refuses; the message is the user's.
class ErreurReconstruction : public Erreur {
  public:
    using Erreur::Erreur;
};

// A distance in metres written with a point or a comma ("1.25", "1,25",
// "2e-1"). Throws ErreurReconstruction for anything else, infinities
// included.
double LireDistance(std::string_view texte);

// Refuses a plate without a side, pitch or wavelength.
void VerifierOptique(const Optique& o);

// Refuses a distance that is not a number, is 0 or negative, or lies beyond
// DistanceMax; the message says which distances are allowed, numbers written
// with `separateur`.
void VerifierDistance(double distance, const Optique& o, char separateur = '.');

// "1.25 m", "3.2 mm" or "42 µm": a length as the messages and the window show
// it, with 3 significant digits.
std::string TexteLongueur(double metres, char separateur = '.');

} // namespace zonaplot::reconstruction
