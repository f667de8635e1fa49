// libFuzzer target for the readers of the import written here: the text
// point list, the PLY, OFF and STL readers, the glTF checks. Whatever the
// bytes, each either accepts them or throws ErreurLectureModele; a model read
// holds finite vertices only, and triangles that name them; a list holds no
// more points than it has lines.
#include "import/controle_gltf.h"
#include "import/controle_ply.h"
#include "import/erreur_import.h"
#include "import/lecture_off.h"
#include "import/lecture_ply.h"
#include "import/lecture_stl.h"
#include "import/liste_texte.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

using namespace zonaplot;

namespace {

void Verifier(const Modele3D& m) {
    for (const Sommet3D& s : m.Sommets)
        if (!std::isfinite(s.X) || !std::isfinite(s.Y) || !std::isfinite(s.Z)) std::abort();
    for (const Triangle3D& t : m.Triangles)
        for (uint32_t s : t)
            if (s >= m.Sommets.size()) std::abort();
}

template <class Lecture> void Essayer(Lecture&& lire) {
    try {
        Verifier(lire());
    } catch (const ErreurLectureModele&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    const std::span<const uint8_t> octets(donnees, taille);
    try {
        const Modele3D m = LireListeTexte(octets);
        size_t lignes = 1;
        for (uint8_t o : octets)
            lignes += o == '\n' || o == '\r';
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
    Essayer([&] { return LirePly(octets); });
    Essayer([&] { return LireOff(octets); });
    Essayer([&] { return LireStl(octets); });
    for (bool binaire : {false, true}) {
        try {
            ControlerGltf(octets, binaire);
        } catch (const ErreurLectureModele&) {
        }
    }
    return 0;
}
