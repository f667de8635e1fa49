#pragma once
// Writing a file without ever damaging the one it replaces: the content goes
// to a new temporary file in the same folder, created with the final
// permissions, flushed to disk and then renamed over the target. Until the
// rename the old file is intact; after it the file holds exactly the new
// content. Targets that must not be replaced are written otherwise (see
// EcrireFichierSur).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>

namespace zonaplot {

// The open file handed to the producer of the content.
class FluxEcriture {
public:
    explicit FluxEcriture(std::FILE* f) : f_(f) {}
    // A file descriptor, written unbuffered: hand over large pieces.
    explicit FluxEcriture(int descripteur) : fd_(descripteur) {}
    // A short write stops the producer; EcrireFichierSur then reports the
    // creation error of the target.
    void Ecrire(std::span<const uint8_t> octets);
    bool EnEchec() const { return echec_; }
    // The system's error number of the failed write (0 when unknown).
    int Erreur() const { return erreur_; }
    // Bytes written so far.
    uintmax_t Ecrits() const { return ecrits_; }

private:
    std::FILE* f_ = nullptr;
    int fd_ = -1;
    bool echec_ = false;
    int erreur_ = 0;
    uintmax_t ecrits_ = 0;
};

// Writes `cible` with what `produire` sends into the stream.
//
// - A new file, or an existing regular file that the user may write, is
//   written to a temporary file beside it and renamed over it once complete
//   and flushed to disk (file and folder). The replaced file's permissions,
//   and its owner and group where the process may set them, are the
//   temporary's from its creation. Any failure removes the temporary and
//   throws ErreurCreationFichier naming `cible`; the target is untouched.
// - Symbolic links are followed; one that leads nowhere creates the file it
//   names.
// - An existing file the user may not write (access W_OK) is refused with
//   ErreurCreationFichier, untouched; so is a folder.
// - An existing regular file that cannot be replaced without loss (folder
//   not writable, other hard links, a name through /proc) is rewritten in
//   place, and a device or named pipe is written as it is (a pipe without a
//   reader is refused at once rather than waited for). A failure once the
//   target has begun to change throws ErreurFichierIncomplet: the target
//   then holds part of the new content.
//
// An exception thrown by `produire` itself is passed on after the clean-up.
void EcrireFichierSur(const std::filesystem::path& cible,
                      const std::function<void(FluxEcriture&)>& produire);

// Convenience for content already in memory.
void EcrireFichierSur(const std::filesystem::path& cible, std::span<const uint8_t> octets);

} // namespace zonaplot
