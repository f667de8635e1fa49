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

// Refuses a distance that is not a number, is shorter than DistanceMin
// (0 and negative ones included) or lies beyond DistanceMax; the message
// says which distances are allowed, numbers written with `separateur`.
void VerifierDistance(double distance, const Optique& o, char separateur = '.');

// "1.25 m", "3.2 mm", "42 µm" or "633 nm": a length shown for information,
// with 3 significant digits.
std::string TexteLongueur(double metres, char separateur = '.');

// A distance the user chose or typed, with the digits it needs (up to 6
// significant ones): "1.25 m", "1.23457 m", "1 nm".
std::string TexteDistance(double metres, char separateur = '.');

// "entre 632.8 nm et 63.71 m": the allowed distances, each end rounded
// inwards, with at least 4 significant digits and as many as `distance`
// needs (the distance being refused, if any).
std::string TextePlage(const Optique& o, char separateur = '.',
                       double distance = 0);

} // namespace zonaplot::reconstruction
