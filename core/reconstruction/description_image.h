#pragma once
// What a saved reconstruction says about itself, so that a file found later
// can still be read as a measurement: the distance, the wavelength, the
// plate's side and pitch, how the levels were made from the intensity, and
// the intensity of the brightest pixel (relative to a clear plate), from
// which a linear file's levels give back the intensity.
#include "rendu_intensite.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zonaplot::reconstruction {

struct DescriptionReconstruction {
    double Distance = 0; // metres
    double Lambda = 0;   // metres
    int32_t Cote = 0;    // pixels
    double Pas = 0;      // metres
    Rendu rendu;
    // 8 or 16: levels; 32: the intensity itself, as floats.
    int Bits = 8;
    float IntensiteMax = 0;
};

// Key and value pairs, ASCII, numbers in SI units with a point and the
// digits that read back to the same double. The keys: "Logiciel",
// "Distance (m)", "Longueur d'onde (m)", "Cote (pixels)", "Pas (m)",
// "Valeurs" (what a pixel holds), "Intensite max".
std::vector<std::pair<std::string, std::string>> Metadonnees(const DescriptionReconstruction& d);

// The same pairs as "key=value" lines, for a TIFF's ImageDescription.
std::string TexteMetadonnees(const DescriptionReconstruction& d);

// The caption of a reconstruction's PDF: "scene.loh — reconstruction à
// 1,25 m — 632,8 nm — 300 × 300 pixels au pas de 42,3 µm — linéaire — date".
std::string LegendeReconstruction(const DescriptionReconstruction& d, const std::string& nomScene,
                                  const std::string& date, char separateur);

} // namespace zonaplot::reconstruction
