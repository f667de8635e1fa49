/*
 * Makes a scratch file with no name in the temporary folder and later copies its whole content to
 * a target through EcrireFichierSur. RecopierDans reads from offset 0 with pread in 1 MiB blocks,
 * so the descriptor's own offset does not matter. When the target has to be rewritten in its own
 * place, interruptions are deferred until the copy is over.
 */
#include "brouillon.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "cible_ecriture.h"
#include "ecriture_sure.h"
#include "erreurs_fichier.h"
#include "temporaire_en_cours.h"

namespace zonaplot {

namespace {

std::filesystem::path DossierTemporaire() {
    std::error_code erreur;
    std::filesystem::path dossier = std::filesystem::temp_directory_path(erreur);
    // Falls back to /tmp when the standard lookup fails.
    return erreur ? std::filesystem::path("/tmp") : dossier;
}

int OuvrirSansNom(const std::filesystem::path& dossier) {
    int fd = ::open(dossier.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
    // These errors mean that the file system or the kernel cannot make an unnamed file, so a named
    // one is tried instead; any other failure returns -1 with errno set, for the constructor to
    // report.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    // A file system without unnamed files: a named one, unlinked at once.
    std::string modele = (dossier / "zonaplot-XXXXXX").string();
    fd = ::mkostemp(modele.data(), O_CLOEXEC);
    // The name is removed at once; the open descriptor keeps the data reachable.
    if (fd >= 0) ::unlink(modele.c_str());
    return fd;
}

// While a file is rewritten in its own place, an interruption is noted, not
// acted on; it is raised again once the file is whole.
class InterruptionDifferee {
public:
    explicit InterruptionDifferee(bool active) : active_(active) {
        if (active_) DebuterEcritureEnPlace();
    }
    ~InterruptionDifferee() {
        if (!active_) return;
        if (const int signal = TerminerEcritureEnPlace(); signal != 0) ::raise(signal);
    }
    InterruptionDifferee(const InterruptionDifferee&) = delete;
    InterruptionDifferee& operator=(const InterruptionDifferee&) = delete;

private:
    bool active_;
};

} // namespace

Brouillon::Brouillon(const std::filesystem::path& pour) : fd_(OuvrirSansNom(DossierTemporaire())) {
    // errno is still the one left by the failed open or mkostemp, because no other call runs after
    // it on that path.
    if (fd_.fd() < 0) throw ErreurCreationFichier(pour.string(), CauseEcriture(errno));
}

void Brouillon::RecopierDans(const std::filesystem::path& cible) {
    const bool enPlace = ExaminerCible(cible).Facon == FaconEcriture::EnPlace;
    std::vector<uint8_t> bloc(size_t{1} << 20);
    // Built before EcrireFichierSur runs and destroyed after it returns or throws, so a deferred
    // signal is raised only once the write has finished.
    const InterruptionDifferee differee(enPlace);
    EcrireFichierSur(cible, [&](FluxEcriture& flux) {
        off_t position = 0;
        for (;;) {
            const ssize_t n = ::pread(fd_.fd(), bloc.data(), bloc.size(), position);
            // An interrupted read is retried; any other read error is reported against the target.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw ErreurCreationFichier(cible.string(), CauseEcriture(errno));
            if (n == 0) break;
            flux.Ecrire(std::span<const uint8_t>(bloc.data(), static_cast<size_t>(n)));
            position += n;
        }
    });
}

} // namespace zonaplot
