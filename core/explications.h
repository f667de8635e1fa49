#pragma once
// The sentences that follow an error's own message when a setting caused it:
// which setting, the value it holds and the values it may take. The setting
// is named as `SaisieReglages::Noms` names it.
#include <string>
#include <string_view>
#include <vector>

#include "reglages.h"
#include "scene.h"
#include "zones.h"

namespace zonaplot {

// What a field expects: "« Résolution (ppp) » attend un nombre entier".
std::string AttenteEntier(std::string_view nom);
// "« Lambda laser (nm) » attend un nombre décimal, avec une virgule ou un point".
std::string AttenteDecimal(std::string_view nom);

// A resolution of 0 (or below) in the pixel pitch.
std::string ExpliquerResolution(const SaisieReglages& saisie);

// A floating-point fault while the emission zones of `points` were built.
std::string ExpliquerFauteZones(const SaisieReglages& saisie, const ReglagesHolo& r,
                                const std::vector<THoloObj>& points);

// The normaliser came out as 0: no point, an empty image, or no emission
// disc that covers a pixel.
std::string ExpliquerNormeNulle(const SaisieReglages& saisie, const ReglagesHolo& r,
                                const std::vector<THoloObj>& points, const std::vector<THoloProp>& zones);

} // namespace zonaplot
