#include "obj_un_objet.h"

#include <string_view>

namespace zonaplot {

namespace {

bool Blanc(uint8_t c) {
    return c == ' ' || c == '\t';
}

// The place of the keyword's first letter when the line that starts at
// `debut` is an object, group or material line; `fin` otherwise.
size_t MotASupprimer(std::span<const uint8_t> octets, size_t debut, size_t fin) {
    size_t i = debut;
    while (i < fin && Blanc(octets[i]))
        ++i;
    size_t j = i;
    while (j < fin && !Blanc(octets[j]) && octets[j] != '\r')
        ++j;
    const std::string_view mot(reinterpret_cast<const char*>(octets.data()) + i, j - i);
    return mot == "o" || mot == "g" || mot == "usemtl" ? i : fin;
}

} // namespace

std::vector<uint8_t> ObjEnUnObjet(std::span<const uint8_t> octets) {
    std::vector<uint8_t> texte;
    size_t debut = 0;
    while (debut < octets.size()) {
        size_t fin = debut;
        while (fin < octets.size() && octets[fin] != '\n')
            ++fin;
        const size_t mot = MotASupprimer(octets, debut, fin);
        if (mot != fin) {
            // Copied only once a line has to change.
            if (texte.empty()) texte.assign(octets.begin(), octets.end());
            texte[mot] = '#';
        }
        debut = fin + 1;
    }
    return texte;
}

} // namespace zonaplot
