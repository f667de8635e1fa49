/*
 * Decodes the bytes of an object list into points, three bytes each, after checking the size
 * limit.
 */
#include "liste_objets.h"

#include <string>

#include "erreurs_fichier.h"
#include "lecture_fichier.h"

namespace zonaplot {

std::vector<THoloObj> DecoderListe(std::span<const uint8_t> octets) {
    // Checked here as well, so spans that do not come through LireListe are bounded too.
    if (octets.size() > TailleMaxLoh) {
        throw Efichier("est trop gros pour une liste d'objets : plus de " + std::to_string(TailleMaxLoh) + " octets");
    }
    // Integer division: 7 bytes give 2 points, and the last byte is ignored.
    std::vector<THoloObj> points(octets.size() / 3);
    for (size_t i = 0; i < points.size(); ++i) {
        points[i] = THoloObj{octets[3 * i], octets[3 * i + 1], octets[3 * i + 2]};
    }
    return points;
}

std::vector<THoloObj> LireListe(const std::filesystem::path& fichier) {
    return DecoderListe(LireOctets(fichier, TailleMaxLoh, AuDelaLimite::Refuser));
}

} // namespace zonaplot
