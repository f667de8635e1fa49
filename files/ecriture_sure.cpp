#include "ecriture_sure.h"

#include <random>
#include <string>
#include <system_error>

#include "erreurs_fichier.h"

namespace zonaplot {

namespace fs = std::filesystem;

namespace {

// Thrown by a short write, caught below and turned into the creation error.
struct EchecEcriture {};

// Creates a temporary file that did not exist before, beside the target, so
// that the final rename stays within one file system.
std::FILE* CreerTemporaire(const fs::path& cible, fs::path& temporaire) {
    std::random_device alea;
    const fs::path dossier = cible.parent_path();
    for (int essai = 0; essai < 16; ++essai) {
        char suffixe[16];
        std::snprintf(suffixe, sizeof suffixe, "%08x", static_cast<unsigned>(alea()));
        std::string nom = ".";
        nom += cible.filename().string();
        nom += ".tmp-";
        nom += suffixe;
        temporaire = dossier / nom;
        // "x": exclusive creation, never reuses a file that already exists.
        if (std::FILE* f = std::fopen(temporaire.c_str(), "wbx")) return f;
        std::error_code ec;
        if (!fs::exists(temporaire, ec)) break; // not a name clash: the folder refuses
    }
    return nullptr;
}

} // namespace

void FluxEcriture::Ecrire(std::span<const uint8_t> octets) {
    if (octets.empty()) return;
    if (std::fwrite(octets.data(), 1, octets.size(), f_) != octets.size()) {
        echec_ = true;
        throw EchecEcriture{};
    }
}

void EcrireFichierSur(const fs::path& nom, const std::function<void(FluxEcriture&)>& produire) {
    std::error_code ec;
    // Writing "through" a symbolic link replaces the file it names, not the link.
    fs::path cible = nom;
    if (fs::is_symlink(fs::symlink_status(nom, ec))) {
        cible = fs::weakly_canonical(nom, ec);
        if (ec) throw ErreurCreationFichier(nom.string());
    }
    if (cible.filename().empty()) throw ErreurCreationFichier(nom.string());

    fs::path temporaire;
    std::FILE* f = CreerTemporaire(cible, temporaire);
    if (f == nullptr) throw ErreurCreationFichier(nom.string());

    bool ecrit = false;
    try {
        FluxEcriture flux(f);
        produire(flux);
        ecrit = !flux.EnEchec() && std::fflush(f) == 0 && !std::ferror(f);
    } catch (const EchecEcriture&) {
        ecrit = false;
    } catch (...) {
        std::fclose(f);
        fs::remove(temporaire, ec);
        throw;
    }
    if (std::fclose(f) != 0) ecrit = false;

    if (ecrit) {
        // A replaced file keeps its permissions.
        const fs::file_status ancien = fs::status(cible, ec);
        if (!ec && fs::is_regular_file(ancien)) {
            fs::permissions(temporaire, ancien.permissions(), ec);
        }
        ec.clear();
        fs::rename(temporaire, cible, ec);
        ecrit = !ec;
    }
    if (!ecrit) {
        fs::remove(temporaire, ec);
        throw ErreurCreationFichier(nom.string());
    }
}

void EcrireFichierSur(const fs::path& cible, std::span<const uint8_t> octets) {
    EcrireFichierSur(cible, [octets](FluxEcriture& flux) { flux.Ecrire(octets); });
}

} // namespace zonaplot
