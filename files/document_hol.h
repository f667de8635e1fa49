#pragma once
// The hologram document (.hol): one scene with the settings that shape its
// hologram, in the program's own byte layout (integers little-endian,
// nothing aligned):
//   "H" "1" | options | side u16 | size u16 | 2 reserved bytes
//   | L1 Z size text | L2 Z position text | L3 extent text
//   | N u16 | N x (X, Y, Z)
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/scene.h"

namespace zonaplot {

// Option bits of byte 2: a bit is 1 when its control is ticked or on.
namespace BitsOptions {
inline constexpr uint8_t FondBlanc = 0x20;         // cbFondBl "Fond blanc"
inline constexpr uint8_t InverserCouleurs = 0x10;  // cbPhiPi "Inverser couleurs"
inline constexpr uint8_t Limiter = 0x08;           // cbEpsilon "Limiter émission"
inline constexpr uint8_t RayonPix = 0x04;          // rbPix "Rayon (pix)"
inline constexpr uint8_t NbLambdas = 0x02;         // rbVar "Nb lambdas"
inline constexpr uint8_t TailleMinLambda = 0x01;   // rbTminL "Taille min lambda"
inline constexpr uint8_t Definis = 0x3F;           // bits 6 and 7 are always written as 0
} // namespace BitsOptions

inline constexpr size_t TailleEnTeteHol = 9;
inline constexpr size_t PointsMaxHol = 65535;
inline constexpr size_t TexteMaxHol = 255;
// The longest document: three texts of 255 characters and 65535 points.
inline constexpr size_t TailleMaxHol = TailleEnTeteHol + 3 * (1 + TexteMaxHol) + 2 + 3 * PointsMaxHol;

// Everything a document holds. The texts are the bytes of the settings fields
// exactly as they were typed (a decimal keeps its point or its comma).
struct DocumentHol {
    uint8_t Options = 0;       // as read; only bits 0..5 mean something
    uint16_t CoteHolo = 0;     // "Taille holo (pix) :"
    uint16_t TailleObjet = 0;  // "Taille objet (%) :"
    std::string TailleZ;       // "Taille Z (m) :"
    std::string PositionZ;     // "Position Z (m) :"
    std::string Etendue;       // "Etendue :"
    std::vector<THoloObj> Points;
    friend bool operator==(const DocumentHol&, const DocumentHol&) = default;
};

// The bytes of a document. Refuses (Erreur, in French) more than 65535 points
// or a text longer than 255 characters rather than storing them wrapped.
std::vector<uint8_t> CoderDocument(const DocumentHol& document);

// Reads a document from its bytes, all or nothing: a wrong header or bytes
// that end inside the header, a text, the count or a point throw Efichier.
// Bytes after the last point are ignored.
DocumentHol DecoderDocument(std::span<const uint8_t> octets);

// Reads the document in `fichier`; Efichier also when it cannot be opened or
// read.
DocumentHol LireDocument(const std::filesystem::path& fichier);

// Encodes first (so a refused document touches nothing), then replaces
// `fichier` safely (see EcrireFichierSur).
void EcrireDocument(const std::filesystem::path& fichier, const DocumentHol& document);

} // namespace zonaplot
