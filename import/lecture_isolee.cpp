#include "lecture_isolee.h"

#include "erreur_import.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zonaplot {

namespace {

// What the child sends: a status, then either the reason or the counts and
// the arrays.
enum Statut : uint8_t { Lu = 0, Refuse = 1 };

// How the child ends when it cannot send its answer: its exit code tells
// the parent why.
constexpr int CodeEcriture = 1;
constexpr int CodeMemoire = 3;
constexpr int CodeOrphelin = 4;

const char* const Corrompu = "fichier corrompu ou illisible dans ce format";

// How often a reading that may be stopped looks at its token.
constexpr int AttenteMs = 40;

bool EcrireTout(int fd, const void* donnees, size_t taille) {
    const auto* p = static_cast<const uint8_t*>(donnees);
    while (taille > 0) {
        const ssize_t n = ::write(fd, p, taille);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        taille -= static_cast<size_t>(n);
    }
    return true;
}

// "640 Mio", "1,5 Gio".
std::string Taille(size_t octets) {
    constexpr size_t Mio = size_t{1} << 20;
    if (octets < 1024 * Mio) return std::to_string((octets + Mio / 2) / Mio) + " Mio";
    const size_t dixiemes = (octets * 10 + 512 * Mio) / (1024 * Mio);
    // The French decimal comma, whatever the C locale says.
    return std::to_string(dixiemes / 10) + "," + std::to_string(dixiemes % 10) + " Gio";
}

// The parent's end of the pipe and its child. However the reading ends, the
// child has ended when this is gone: killed when its answer was not taken
// in full (an exception in the parent, a stop asked for), then reaped.
class Lecture {
  public:
    Lecture(int fd, pid_t pid, const JetonArret* arret) : fd_(fd), pid_(pid), arret_(arret) {}
    ~Lecture() {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
        Terminer();
    }
    Lecture(const Lecture&) = delete;
    Lecture& operator=(const Lecture&) = delete;

    // One read: bytes read, 0 at the end, negative on an error. Throws
    // CalculArrete, the child killed, when the token asks for a stop.
    ssize_t Morceau(void* donnees, size_t taille) {
        for (;;) {
            if (arret_ != nullptr) {
                pollfd attente{fd_, POLLIN, 0};
                const int pret = ::poll(&attente, 1, AttenteMs);
                if (arret_->Demande()) {
                    Tuer();
                    throw CalculArrete();
                }
                if (pret == 0 || (pret < 0 && errno == EINTR)) continue;
            }
            const ssize_t n = ::read(fd_, donnees, taille);
            if (n >= 0 || errno != EINTR) return n;
        }
    }

    // Exactly `taille` bytes; false when the stream ends or fails before.
    bool Tout(void* donnees, size_t taille) {
        auto* p = static_cast<uint8_t*>(donnees);
        while (taille > 0) {
            const ssize_t n = Morceau(p, taille);
            if (n <= 0) return false;
            p += n;
            taille -= static_cast<size_t>(n);
        }
        return true;
    }

    // Closes and waits; true when the child ended normally with success.
    bool Terminer() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (pid_ > 0) {
            rusage usage{};
            while (::wait4(pid_, &etat_, 0, &usage) < 0 && errno == EINTR) {
            }
            temps_ = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
            pid_ = -1;
        }
        return WIFEXITED(etat_) && WEXITSTATUS(etat_) == 0;
    }

    // Why a child that did not send a whole answer failed, once it has
    // ended (Terminer).
    [[noreturn]] void Echec(const LimitesLecture& limites) const {
        if (WIFEXITED(etat_) && WEXITSTATUS(etat_) == CodeMemoire)
            throw ErreurLectureModele("la lecture demande trop de mémoire (plus de " +
                                      Taille(limites.Memoire) + ")");
        if (WIFSIGNALED(etat_)) {
            const int signal = WTERMSIG(etat_);
            if (signal == SIGXCPU || (signal == SIGKILL && !tue_ && TempsEpuise(limites)))
                throw ErreurLectureModele("la lecture prend trop de temps (plus de " +
                                          std::to_string(limites.Secondes) + " s de calcul)");
            // Not killed here: the system's last resort when memory runs out.
            if (signal == SIGKILL && !tue_)
                throw ErreurLectureModele("la lecture demande plus de mémoire que la machine n'en a");
        }
        throw ErreurLectureModele(Corrompu);
    }

  private:
    void Tuer() {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
        tue_ = true;
        Terminer();
    }
    // The hard processor limit ends a child with SIGKILL too.
    bool TempsEpuise(const LimitesLecture& limites) const {
        return temps_ >= static_cast<double>(limites.Secondes);
    }

    int fd_;
    pid_t pid_;
    const JetonArret* arret_;
    int etat_ = 0;
    bool tue_ = false;
    double temps_ = 0;
};

// The address space the process has now.
size_t EspaceActuel() {
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char texte[64] = {};
    const ssize_t n = ::read(fd, texte, sizeof texte - 1);
    ::close(fd);
    if (n <= 0) return 0;
    size_t pages = 0;
    for (const char* c = texte; *c >= '0' && *c <= '9'; ++c)
        pages = pages * 10 + static_cast<size_t>(*c - '0');
    return pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// Lowers a limit, never raises it above what the process was given.
void Abaisser(int ressource, rlim_t souple, rlim_t dure) {
    rlimit actuelle{};
    if (::getrlimit(ressource, &actuelle) != 0) return;
    const rlimit nouvelle{std::min(souple, actuelle.rlim_cur), std::min(dure, actuelle.rlim_max)};
    ::setrlimit(ressource, &nouvelle);
}

void Borner(const LimitesLecture& limites) {
    // A reader stopped by its limits leaves no core file behind.
    Abaisser(RLIMIT_CORE, 0, 0);
    // The soft limit sends SIGXCPU (which ends the process), the hard one
    // SIGKILL a little later in case SIGXCPU is caught.
    Abaisser(RLIMIT_CPU, limites.Secondes, rlim_t{limites.Secondes} + 2);
    const rlim_t espace = EspaceActuel() + limites.Memoire;
    Abaisser(RLIMIT_AS, espace, espace);
}

[[noreturn]] void Enfant(int fd, pid_t parent, const LimitesLecture& limites,
                         const std::function<Modele3D()>& lire) {
    // Dies with the thread that started it, even when that thread is killed
    // with no chance to clean up; and at once if it already has (the
    // signal is only sent for a death that comes after it is asked for).
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(CodeOrphelin);
    // The parent's handlers (the command line removes its temporary file on
    // Ctrl+C) are not the child's business: the default action ends it.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction avant {};
        if (::sigaction(signal, nullptr, &avant) == 0 && avant.sa_handler != SIG_IGN)
            ::signal(signal, SIG_DFL);
    }
    ::signal(SIGXCPU, SIG_DFL);
    Borner(limites);
    // An allocation refused under the limit ends the reader with a code
    // that says so, whoever would have caught std::bad_alloc (Assimp turns
    // it into a failed read).
    std::set_new_handler(+[] { ::_exit(CodeMemoire); });

    bool ecrit = false;
    try {
        const Modele3D m = lire();
        const uint8_t statut = Lu;
        const uint64_t nombres[3] = {m.Sommets.size(), m.Triangles.size(), m.SommetsIgnores};
        ecrit = EcrireTout(fd, &statut, 1) && EcrireTout(fd, nombres, sizeof nombres) &&
                EcrireTout(fd, m.Sommets.data(), m.Sommets.size() * sizeof(Sommet3D)) &&
                EcrireTout(fd, m.Triangles.data(), m.Triangles.size() * sizeof(Triangle3D));
    } catch (const ErreurLectureModele& e) {
        const uint8_t statut = Refuse;
        ecrit = EcrireTout(fd, &statut, 1) && EcrireTout(fd, e.what(), std::strlen(e.what()));
    } catch (const std::bad_alloc&) {
        ::_exit(CodeMemoire);
    } catch (...) {
    }
    // No destructor, no exit handler of the parent's objects runs here.
    ::_exit(ecrit ? 0 : CodeEcriture);
}

} // namespace

LimitesLecture LimitesPourFichier(size_t taille) {
    LimitesLecture l;
    const size_t gio = size_t{1} << 30;
    l.Memoire = std::max(gio, taille * 8);
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && page > 0) {
        const size_t machine = static_cast<size_t>(pages) * static_cast<size_t>(page);
        l.Memoire = std::max(std::min(l.Memoire, machine / 4 * 3), std::min(gio, machine / 2));
    }
    l.Secondes = 60 + static_cast<unsigned>(taille >> 20);
    return l;
}

Modele3D LireDansUnProcessus(const std::function<Modele3D()>& lire, const JetonArret* arret,
                             LimitesLecture limites) {
    if (arret != nullptr && arret->Demande()) throw CalculArrete();
    int tube[2];
    if (::pipe2(tube, O_CLOEXEC) != 0) throw ErreurLectureModele("la lecture n'a pas pu démarrer");
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(tube[0]);
        ::close(tube[1]);
        throw ErreurLectureModele("la lecture n'a pas pu démarrer");
    }
    if (pid == 0) {
        ::close(tube[0]);
        Enfant(tube[1], parent, limites, lire);
    }
    ::close(tube[1]);
    Lecture lecture(tube[0], pid, arret);

    uint8_t statut = 0;
    if (!lecture.Tout(&statut, 1)) {
        lecture.Terminer();
        lecture.Echec(limites);
    }
    if (statut == Refuse) {
        std::string raison;
        char morceau[512];
        for (ssize_t n; (n = lecture.Morceau(morceau, sizeof morceau)) > 0;)
            raison.append(morceau, static_cast<size_t>(n));
        if (!lecture.Terminer()) lecture.Echec(limites);
        throw ErreurLectureModele(raison);
    }
    // Straight into the arrays: the model is never held twice.
    uint64_t nombres[3];
    if (statut != Lu || !lecture.Tout(nombres, sizeof nombres)) {
        lecture.Terminer();
        lecture.Echec(limites);
    }
    Modele3D m;
    m.Sommets.resize(nombres[0]);
    m.Triangles.resize(nombres[1]);
    m.SommetsIgnores = nombres[2];
    uint8_t deTrop = 0;
    const bool complet = lecture.Tout(m.Sommets.data(), m.Sommets.size() * sizeof(Sommet3D)) &&
                         lecture.Tout(m.Triangles.data(), m.Triangles.size() * sizeof(Triangle3D)) &&
                         !lecture.Tout(&deTrop, 1);
    if (!lecture.Terminer()) lecture.Echec(limites);
    if (!complet) throw ErreurLectureModele(Corrompu);
    return m;
}

} // namespace zonaplot
