// libFuzzer target for the readers of the import written here: the text
// point list and the length checks of PLY and OFF files. Whatever the bytes,
// each either accepts them or throws ErreurLectureModele; a list read holds
// finite vertices only, no more than it has lines.
#include "import/controle_ply.h"
#include "import/erreur_import.h"
#include "import/liste_texte.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

using namespace zonaplot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    const std::span<const uint8_t> octets(donnees, taille);
    try {
        const Modele3D m = LireListeTexte(octets);
        size_t lignes = 1;
        for (uint8_t o : octets)
            lignes += o == '\n';
        if (!m.Triangles.empty() || m.Sommets.size() + m.SommetsIgnores > lignes) std::abort();
        for (const Sommet3D& s : m.Sommets)
            if (!std::isfinite(s.X) || !std::isfinite(s.Y) || !std::isfinite(s.Z)) std::abort();
    } catch (const ErreurLectureModele&) {
    }
    try {
        ControlerPly(octets);
    } catch (const ErreurLectureModele&) {
    }
    try {
        ControlerOff(octets);
    } catch (const ErreurLectureModele&) {
    }
    return 0;
}
