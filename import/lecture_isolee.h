#pragma once
// Running a model reader in a child process, so that a reader that crashes
// on a malformed file (Assimp's OFF reader does, on some cut or altered
// files) refuses the file instead of taking the program down, and so that
// a reader that runs away with the memory or the processor can be bounded
// and stopped.
#include "core/arret_calcul.h"
#include "modele_3d.h"

#include <cstddef>
#include <functional>

namespace zonaplot {

// What the child may use.
struct LimitesLecture {
    // Address space it may take beyond what it has when it starts (the
    // parent's, shared until written).
    size_t Memoire = size_t{2} << 30;
    // Processor seconds.
    unsigned Secondes = 120;
};

// The limits for a file of `taille` bytes: room for a reader that keeps
// several copies of a large model (at least 1 Gio, about eight times the
// file, never more than three quarters of the machine's memory), and a
// minute of processor plus a second a megabyte.
LimitesLecture LimitesPourFichier(size_t taille);

// The model that `lire` gives, read in a child process and sent back
// through a pipe. ErreurLectureModele thrown by `lire` comes back with its
// reason; a child that runs out of its memory or its time, or that dies, or
// sends back something incomplete, gives ErreurLectureModele with a reason
// that says which.
//
// When `arret` asks for it (from any thread), the child is killed at once
// and CalculArrete is thrown. The child also dies with the thread that
// calls this (a parent killed, a session closed): a call must not return
// before its reader has ended, and does not.
Modele3D LireDansUnProcessus(const std::function<Modele3D()>& lire, const JetonArret* arret = nullptr,
                             LimitesLecture limites = {});

} // namespace zonaplot
