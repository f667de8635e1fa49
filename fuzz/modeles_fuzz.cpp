// libFuzzer target for the whole model reader: the first byte chooses the
// format, the rest is the file. The reader runs in this process, as it runs
// in the child of the window and the command line, so that the fuzzer sees
// its coverage and its faults. Whatever the bytes, the reader either gives
// finite vertices and triangles that name them, or throws
// ErreurLectureModele. A crash found here is a file the child would refuse
// as corrupt: harmless to the window, but a fault of a reader.
#include "import/erreur_import.h"
#include "import/lecture_modele.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

using namespace zonaplot;

// Assimp leaks on some altered files; in the child of the window the memory
// goes with the process. Leaks of the project's own code are still found.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libassimp.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    if (taille < 1) return 0;
    static const char* const extensions[] = {"ply", "obj", "stl", "off", "gltf", "glb", "xyz"};
    const char* extension = extensions[donnees[0] % 7];
    try {
        const Modele3D m =
            DecoderModele3DDansCeProcessus(std::span<const uint8_t>(donnees + 1, taille - 1), extension);
        for (const Sommet3D& s : m.Sommets)
            if (!std::isfinite(s.X) || !std::isfinite(s.Y) || !std::isfinite(s.Z)) std::abort();
        for (const Triangle3D& t : m.Triangles)
            for (uint32_t i : t)
                if (i >= m.Sommets.size()) std::abort();
    } catch (const ErreurLectureModele&) {
    }
    return 0;
}
