/*
 * Writes the scene's points as ASCII PLY text: a header declaring one vertex per point, then one
 * line of three whole coordinates each. EcrirePly builds that text and hands its bytes to the file
 * writer.
 */
#include "export_ply.h"

#include "files/ecriture_sure.h"

#include <cstdint>
#include <span>

namespace zonaplot {

std::string TextePly(const std::vector<THoloObj>& points) {
    std::string texte =
        "ply\nformat ascii 1.0\ncomment Zonaplot : points de la scène, +X à droite, +Y en haut, "
        "+Z vers le spectateur, centre du cube à l'origine\n"
        "element vertex " +
        std::to_string(points.size()) +
        "\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
    // A guess of 14 characters a line; longer lines simply grow the string.
    texte.reserve(texte.size() + points.size() * 14);
    // Example: cube position (0, 0, 200) is written as "-100 100 -100".
    for (const THoloObj& p : points) {
        // The cube has Y down and Z away from the viewer.
        texte += std::to_string(int{p.X} - 100);
        texte += ' ';
        texte += std::to_string(100 - int{p.Y});
        texte += ' ';
        texte += std::to_string(100 - int{p.Z});
        texte += '\n';
    }
    return texte;
}

void EcrirePly(const std::filesystem::path& fichier, const std::vector<THoloObj>& points) {
    const std::string texte = TextePly(points);
    EcrireFichierSur(fichier,
                     std::span(reinterpret_cast<const uint8_t*>(texte.data()), texte.size()));
}

} // namespace zonaplot
