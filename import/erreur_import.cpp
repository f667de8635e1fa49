/*
 * Builds the texts of import errors: the full message wraps the reason with the file's name,
 * quoted words are cut down to printable ASCII, and a face naming a missing vertex gets a French
 * reason with its ordinal.
 */
#include "erreur_import.h"

#include <charconv>

namespace zonaplot {

ErreurImport::ErreurImport(const std::string& nomFichier, const std::string& raison)
    : Erreur("Le modèle 3D « " + nomFichier + " » n'a pas pu être lu : " + raison),
      raison_(raison) {}

std::string Citer(std::string_view mot, size_t longueur) {
    std::string s;
    for (char c : mot.substr(0, longueur))
        s += c >= ' ' && c <= '~' ? c : '?';
    if (mot.size() > longueur) s += "...";
    return s;
}

ErreurLectureModele ErreurFaceHorsLimites(uint64_t face, double indice, uint64_t sommets) {
    char texte[32];
    // to_chars with no format gives the shortest text that reads back as the same double, so an
    // index 7 prints as "7" and 2.5 as "2.5".
    const auto fin = std::to_chars(texte, texte + sizeof texte, indice).ptr;
    return ErreurLectureModele(
        "la " + std::to_string(face) + (face == 1 ? "re" : "e") + " face désigne le sommet " +
        std::string(texte, fin) + ", qui n'existe pas (il y a " + std::to_string(sommets) +
        " sommets, numérotés à partir de 0)");
}

} // namespace zonaplot
