#pragma once
// Writing a file without ever damaging the one it replaces: the content goes
// to a new temporary file in the same folder, which is then renamed over the
// target. Until the rename the old file is intact; after it the file holds
// exactly the new content.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>

namespace zonaplot {

// The open temporary file handed to the producer of the content.
class FluxEcriture {
public:
    explicit FluxEcriture(std::FILE* f) : f_(f) {}
    // A short write stops the producer; EcrireFichierSur then reports the
    // creation error of the target.
    void Ecrire(std::span<const uint8_t> octets);
    bool EnEchec() const { return echec_; }

private:
    std::FILE* f_;
    bool echec_ = false;
};

// Writes `cible` with what `produire` sends into the stream. Any failure
// (folder not writable, disk full, rename refused) removes the temporary
// file and throws ErreurCreationFichier naming `cible`; an exception thrown
// by `produire` itself is passed on after the same clean-up. Never leaves a
// partial target.
void EcrireFichierSur(const std::filesystem::path& cible,
                      const std::function<void(FluxEcriture&)>& produire);

// Convenience for content already in memory.
void EcrireFichierSur(const std::filesystem::path& cible, std::span<const uint8_t> octets);

} // namespace zonaplot
