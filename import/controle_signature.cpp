/*
 * Checks that the bytes of an STL or OBJ file fit their extension, throwing ErreurLectureModele
 * when they do not. An STL passes as binary when its length matches the triangle count stored at
 * byte 80, otherwise as ASCII when its first non-blank text is "solid" and its first 4096 bytes
 * hold no zero byte. An OBJ passes when those first bytes hold no zero byte.
 */
#include "controle_signature.h"

#include "erreur_import.h"

#include <algorithm>
#include <cstring>

namespace zonaplot {

namespace {

bool EstTexte(std::span<const uint8_t> octets) {
    // A text file has no zero byte; its first kibibytes tell.
    const auto debut = octets.first(std::min<size_t>(octets.size(), 4096));
    return std::find(debut.begin(), debut.end(), uint8_t{0}) == debut.end();
}

} // namespace

void ControlerSignature(std::span<const uint8_t> octets, std::string_view extension) {
    if (extension == "stl") {
        if (octets.size() >= 84) {
            const uint8_t* n = octets.data() + 80;
            // The count is read little-endian; held in 64 bits, 84 + 50 * triangles cannot
            // overflow even for a count near 2^32. Example: a count of 2 needs exactly 184 bytes.
            const uint64_t triangles =
                uint64_t{n[0]} | uint64_t{n[1]} << 8 | uint64_t{n[2]} << 16 | uint64_t{n[3]} << 24;
            if (octets.size() == 84 + 50 * triangles) return;
        }
        // Only the first 4096 bytes are searched, so leading blanks beyond them make "solid"
        // unfound.
        const std::string_view texte(reinterpret_cast<const char*>(octets.data()),
                                     std::min<size_t>(octets.size(), 4096));
        const size_t premier = texte.find_first_not_of(" \t\r\n");
        if (premier != std::string_view::npos && texte.substr(premier, 5) == "solid" &&
            EstTexte(octets))
            return;
        // A file long enough to hold the binary header, yet neither binary nor ASCII, is reported
        // as a length mismatch rather than as the wrong kind of file.
        if (octets.size() >= 84)
            throw ErreurLectureModele("fichier STL binaire tronqué ou trop long : sa longueur ne "
                                      "correspond pas au nombre de triangles annoncé");
        throw ErreurLectureModele("ce n'est pas un fichier STL");
    }
    if (extension == "obj" && !EstTexte(octets))
        throw ErreurLectureModele("ce n'est pas un fichier OBJ (un texte est attendu)");
}

} // namespace zonaplot
