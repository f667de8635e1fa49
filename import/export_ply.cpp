#include "export_ply.h"

#include "files/ecriture_sure.h"

#include <cstdint>
#include <span>

namespace zonaplot {

std::string TextePly(const std::vector<THoloObj>& points) {
    std::string texte =
        "ply\nformat ascii 1.0\ncomment Zonaplot : points de la scène, coordonnées du cube 0..200\n"
        "element vertex " +
        std::to_string(points.size()) +
        "\nproperty uchar x\nproperty uchar y\nproperty uchar z\nend_header\n";
    texte.reserve(texte.size() + points.size() * 12);
    for (const THoloObj& p : points) {
        texte += std::to_string(p.X);
        texte += ' ';
        texte += std::to_string(p.Y);
        texte += ' ';
        texte += std::to_string(p.Z);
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
