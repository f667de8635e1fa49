#include "ecriture_sure.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <random>
#include <string>

#include "cible_ecriture.h"
#include "descripteur.h"
#include "erreurs_fichier.h"
#include "temporaire_en_cours.h"

namespace zonaplot {

namespace fs = std::filesystem;

namespace {

// Thrown by a short write, caught below and turned into the creation error.
struct EchecEcriture {};

// The temporary file known to a signal handler while it exists.
class TemporaireSignale {
public:
    explicit TemporaireSignale(const fs::path& p) : retenu_(RetenirTemporaire(p.c_str())) {}
    ~TemporaireSignale() {
        if (retenu_) OublierTemporaire();
    }
    TemporaireSignale(const TemporaireSignale&) = delete;
    TemporaireSignale& operator=(const TemporaireSignale&) = delete;

private:
    bool retenu_;
};

// While writing into a pipe: a reader that has gone makes the write fail
// with EPIPE, reported like any failed write, instead of SIGPIPE ending the
// program (and, in the window, the unsaved work with it).
class SansSigpipe {
public:
    SansSigpipe() {
        sigemptyset(&sigpipe_);
        sigaddset(&sigpipe_, SIGPIPE);
        sigset_t enAttente;
        sigemptyset(&enAttente);
        dejaEnAttente_ = ::sigpending(&enAttente) == 0 && sigismember(&enAttente, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &sigpipe_, &avant_);
    }
    ~SansSigpipe() {
        // Discards the SIGPIPE that our own writes raised, then unblocks.
        if (!dejaEnAttente_) {
            const timespec zero{};
            while (::sigtimedwait(&sigpipe_, nullptr, &zero) == SIGPIPE) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &avant_, nullptr);
    }
    SansSigpipe(const SansSigpipe&) = delete;
    SansSigpipe& operator=(const SansSigpipe&) = delete;

private:
    sigset_t sigpipe_;
    sigset_t avant_;
    bool dejaEnAttente_ = false;
};

// ".name.tmp-xxxxxxxx", with the name shortened (never inside a UTF-8
// character) so that the whole stays within the folder's name limit.
std::string NomTemporaire(const std::string& nom, long nomMax, unsigned alea) {
    char suffixe[16];
    std::snprintf(suffixe, sizeof suffixe, ".tmp-%08x", alea);
    const std::string fin(suffixe);
    size_t garde = nom.size();
    const long place = nomMax - 1 - static_cast<long>(fin.size());
    if (place > 0 && garde > static_cast<size_t>(place)) {
        garde = static_cast<size_t>(place);
        while (garde > 0 && (static_cast<unsigned char>(nom[garde]) & 0xC0) == 0x80) --garde;
    }
    std::string temporaire(1, '.');
    temporaire.append(nom, 0, garde);
    temporaire += fin;
    return temporaire;
}

// The system's error number of the first step that failed, for the message.
class PremierEchec {
public:
    // `reussi` as it is; on a failure, errno is noted unless one already was.
    bool operator()(bool reussi) {
        if (!reussi && erreur_ == 0) erreur_ = errno != 0 ? errno : EIO;
        return reussi;
    }
    void Noter(int erreur) {
        if (erreur_ == 0) erreur_ = erreur != 0 ? erreur : EIO;
    }
    std::string Cause() const { return erreur_ != 0 ? CauseEcriture(erreur_) : std::string(); }

private:
    int erreur_ = 0;
};

// A folder that cannot be synchronised (some file systems refuse) is no
// reason to fail.
bool SynchroniserDossier(int dossier) { return ::fsync(dossier) == 0 || errno == EINVAL || errno == EROFS; }

void Remplacer(const fs::path& nom, const CibleEcriture& cible,
               const std::function<void(FluxEcriture&)>& produire) {
    const fs::path dossier = cible.Chemin.parent_path();
    const std::string final = cible.Chemin.filename().string();
    const Descripteur dossierFd(
        ::open(dossier.empty() ? "." : dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dossierFd.fd() < 0) throw ErreurCreationFichier(nom.string(), CauseEcriture(errno));
    long nomMax = ::fpathconf(dossierFd.fd(), _PC_NAME_MAX);
    if (nomMax <= 0) nomMax = NAME_MAX;

    // Never more open than the replaced file: the umask may only narrow the
    // mode, which fchmod then sets exactly once the owner is right.
    const mode_t mode = cible.Existe ? (cible.Mode & 0777) : 0666;
    std::random_device alea;
    std::string temporaire;
    int fd = -1;
    for (int essai = 0; essai < 16; ++essai) {
        temporaire = NomTemporaire(final, nomMax, static_cast<unsigned>(alea()));
        // Exclusive creation: never reuses a file that already exists.
        fd = ::openat(dossierFd.fd(), temporaire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) break; // else a name clash: another name
    }
    if (fd < 0) throw ErreurCreationFichier(nom.string(), CauseEcriture(errno));
    Descripteur f(fd);
    const TemporaireSignale signale(dossier / temporaire);
    const auto abandonner = [&] { ::unlinkat(dossierFd.fd(), temporaire.c_str(), 0); };

    PremierEchec echec;
    bool ecrit = true;
    if (cible.Existe) {
        // The owner may only be given away by a privileged process; the group
        // to any group of the user's.
        if (::fchown(f.fd(), cible.Proprietaire, cible.Groupe) != 0 && errno == EPERM) {
            [[maybe_unused]] const int groupe = ::fchown(f.fd(), static_cast<uid_t>(-1), cible.Groupe);
        }
        ecrit = echec(::fchmod(f.fd(), cible.Mode) == 0);
    }
    try {
        FluxEcriture flux(f.fd());
        if (ecrit) produire(flux);
        if (flux.EnEchec()) echec.Noter(flux.Erreur());
        ecrit = ecrit && !flux.EnEchec() && echec(::fsync(f.fd()) == 0);
    } catch (const EchecEcriture&) {
        ecrit = false;
    } catch (...) {
        f.Fermer();
        abandonner();
        throw;
    }
    ecrit = echec(f.Fermer()) && ecrit;
    ecrit = ecrit && echec(SynchroniserDossier(dossierFd.fd()));
    ecrit = ecrit && echec(::renameat(dossierFd.fd(), temporaire.c_str(), dossierFd.fd(), final.c_str()) == 0);
    if (!ecrit) {
        abandonner();
        throw ErreurCreationFichier(nom.string(), echec.Cause());
    }
    // The new content is in place and visible: a failure to make the rename
    // itself durable is not reported as a failure to write.
    SynchroniserDossier(dossierFd.fd());
}

// In place or directly: the target's own inode receives the content.
void EcrireDedans(const fs::path& nom, const CibleEcriture& cible,
                  const std::function<void(FluxEcriture&)>& produire) {
    // Non-blocking open: a named pipe without a reader is refused at once
    // instead of waited for. The writes themselves block as usual.
    Descripteur f(::open(cible.Chemin.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat etat {};
    if (f.fd() < 0 || ::fstat(f.fd(), &etat) != 0) throw ErreurCreationFichier(nom.string(), CauseEcriture(errno));
    const int drapeaux = ::fcntl(f.fd(), F_GETFL);
    if (drapeaux < 0 || ::fcntl(f.fd(), F_SETFL, drapeaux & ~O_NONBLOCK) != 0) {
        throw ErreurCreationFichier(nom.string(), CauseEcriture(errno));
    }
    const bool reguliere = S_ISREG(etat.st_mode);

    const SansSigpipe sansSigpipe;
    FluxEcriture flux(f.fd());
    PremierEchec echec;
    bool ecrit = true;
    try {
        produire(flux);
    } catch (const EchecEcriture&) {
        ecrit = false;
        echec.Noter(flux.Erreur());
    }
    // Not truncated at the start: a full disk can then only stop the write
    // past the old size. The old content beyond the new end is cut here.
    bool tronque = false;
    if (ecrit && reguliere) {
        const auto taille = static_cast<off_t>(flux.Ecrits());
        ecrit = echec(::ftruncate(f.fd(), taille) == 0);
        tronque = ecrit && taille != etat.st_size;
        ecrit = ecrit && echec(::fsync(f.fd()) == 0);
    }
    ecrit = echec(f.Fermer()) && ecrit;
    if (!ecrit) {
        if (flux.Ecrits() > 0 || tronque) throw ErreurFichierIncomplet(nom.string(), echec.Cause());
        throw ErreurCreationFichier(nom.string(), echec.Cause());
    }
}

} // namespace

void FluxEcriture::Ecrire(std::span<const uint8_t> octets) {
    if (octets.empty()) return;
    if (f_ != nullptr) {
        const size_t n = std::fwrite(octets.data(), 1, octets.size(), f_);
        ecrits_ += n;
        if (n != octets.size()) {
            erreur_ = errno;
            echec_ = true;
            throw EchecEcriture{};
        }
        return;
    }
    const uint8_t* p = octets.data();
    size_t reste = octets.size();
    while (reste > 0) {
        const ssize_t n = ::write(fd_, p, reste);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            erreur_ = n < 0 ? errno : ENOSPC;
            echec_ = true;
            throw EchecEcriture{};
        }
        p += n;
        reste -= static_cast<size_t>(n);
        ecrits_ += static_cast<uintmax_t>(n);
    }
}

void EcrireFichierSur(const fs::path& nom, const std::function<void(FluxEcriture&)>& produire) {
    const CibleEcriture cible = ExaminerCible(nom);
    if (cible.Facon == FaconEcriture::Remplacer) {
        Remplacer(nom, cible, produire);
    } else {
        EcrireDedans(nom, cible, produire);
    }
}

void EcrireFichierSur(const fs::path& cible, std::span<const uint8_t> octets) {
    EcrireFichierSur(cible, [octets](FluxEcriture& flux) { flux.Ecrire(octets); });
}

} // namespace zonaplot
