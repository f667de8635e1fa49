#pragma once
// Running a model reader in a child process, so that a reader that crashes
// on a malformed file (Assimp's OFF reader does, on some cut or altered
// files) refuses the file instead of taking the program down.
#include "modele_3d.h"

#include <functional>

namespace zonaplot {

// The model that `lire` gives, read in a child process and sent back
// through a pipe. ErreurLectureModele thrown by `lire` comes back with its
// reason; a child that dies, or sends back something incomplete, gives
// ErreurLectureModele("fichier corrompu ou illisible dans ce format").
Modele3D LireDansUnProcessus(const std::function<Modele3D()>& lire);

} // namespace zonaplot
