#pragma once
// What a name given for writing designates, and how it may be written
// without losing or wrongly replacing anything.
#include <sys/types.h>

#include <filesystem>

namespace zonaplot {

enum class FaconEcriture {
    // A new file, or a regular file replaced at once by a complete temporary
    // file renamed over it.
    Remplacer,
    // An existing regular file that cannot be replaced without loss: its
    // folder may not be written, it has other hard links, or the name leads
    // through /proc to a file already open (/dev/stdout redirected to a
    // file). It is rewritten in its own place.
    EnPlace,
    // Not a regular file (a device, a named pipe): written as it is, never
    // replaced.
    Directe,
};

struct CibleEcriture {
    // The name to write: for Remplacer, symbolic links are resolved so that
    // the temporary file goes beside the file itself.
    std::filesystem::path Chemin;
    FaconEcriture Facon = FaconEcriture::Remplacer;
    bool Existe = false;  // Remplacer: an existing file is replaced
    mode_t Mode = 0;      // permission bits of the replaced file
    uid_t Proprietaire = 0;
    gid_t Groupe = 0;
};

// Looks at `nom` without changing anything. A symbolic link is followed,
// repeatedly, relative to the folder of each link; one that leads nowhere
// gives the name to create. Throws ErreurCreationFichier naming `nom` for a
// folder, an existing file that the user may not write (access W_OK), or a
// name that cannot be resolved (loop of links, folder not searchable, name
// too long).
CibleEcriture ExaminerCible(const std::filesystem::path& nom);

} // namespace zonaplot
