#include "lecture_isolee.h"

#include "erreur_import.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zonaplot {

namespace {

// What the child sends: a status, then either the reason or the counts and
// the arrays.
enum Statut : uint8_t { Lu = 0, Refuse = 1 };

const char* const Corrompu = "fichier corrompu ou illisible dans ce format";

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

// One read, retried when a signal interrupts it: bytes read, 0 at the
// end, negative on an error.
ssize_t LireMorceau(int fd, void* donnees, size_t taille) {
    for (;;) {
        const ssize_t n = ::read(fd, donnees, taille);
        if (n >= 0 || errno != EINTR) return n;
    }
}

// Exactly `taille` bytes; false when the stream ends or fails before.
bool LireTout(int fd, void* donnees, size_t taille) {
    auto* p = static_cast<uint8_t*>(donnees);
    while (taille > 0) {
        const ssize_t n = LireMorceau(fd, p, taille);
        if (n <= 0) return false;
        p += n;
        taille -= static_cast<size_t>(n);
    }
    return true;
}

// The parent's end of the pipe and its child, closed and reaped however
// the reading ends (a child still writing then fails with EPIPE and ends).
class Lecture {
public:
    Lecture(int fd, pid_t pid) : fd_(fd), pid_(pid) {}
    ~Lecture() { Terminer(); }
    Lecture(const Lecture&) = delete;
    Lecture& operator=(const Lecture&) = delete;
    int Fd() const { return fd_; }
    // Closes and waits; true when the child ended normally with success.
    bool Terminer() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (pid_ > 0) {
            while (::waitpid(pid_, &etat_, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
        }
        return WIFEXITED(etat_) && WEXITSTATUS(etat_) == 0;
    }

private:
    int fd_;
    pid_t pid_;
    int etat_ = 0;
};

[[noreturn]] void Enfant(int fd, const std::function<Modele3D()>& lire) {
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
    } catch (...) {
    }
    // No destructor, no exit handler of the parent's objects runs here.
    ::_exit(ecrit ? 0 : 1);
}

} // namespace

Modele3D LireDansUnProcessus(const std::function<Modele3D()>& lire) {
    int tube[2];
    if (::pipe2(tube, O_CLOEXEC) != 0) throw ErreurLectureModele("la lecture n'a pas pu démarrer");
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(tube[0]);
        ::close(tube[1]);
        throw ErreurLectureModele("la lecture n'a pas pu démarrer");
    }
    if (pid == 0) {
        ::close(tube[0]);
        Enfant(tube[1], lire);
    }
    ::close(tube[1]);
    Lecture lecture(tube[0], pid);

    uint8_t statut = 0;
    if (!LireTout(lecture.Fd(), &statut, 1)) {
        lecture.Terminer();
        throw ErreurLectureModele(Corrompu);
    }
    if (statut == Refuse) {
        std::string raison;
        char morceau[512];
        for (ssize_t n; (n = LireMorceau(lecture.Fd(), morceau, sizeof morceau)) > 0;)
            raison.append(morceau, static_cast<size_t>(n));
        if (!lecture.Terminer()) throw ErreurLectureModele(Corrompu);
        throw ErreurLectureModele(raison);
    }
    // Straight into the arrays: the model is never held twice.
    uint64_t nombres[3];
    if (statut != Lu || !LireTout(lecture.Fd(), nombres, sizeof nombres)) {
        lecture.Terminer();
        throw ErreurLectureModele(Corrompu);
    }
    Modele3D m;
    m.Sommets.resize(nombres[0]);
    m.Triangles.resize(nombres[1]);
    m.SommetsIgnores = nombres[2];
    uint8_t deTrop = 0;
    const bool complet = LireTout(lecture.Fd(), m.Sommets.data(), m.Sommets.size() * sizeof(Sommet3D)) &&
                         LireTout(lecture.Fd(), m.Triangles.data(), m.Triangles.size() * sizeof(Triangle3D)) &&
                         !LireTout(lecture.Fd(), &deTrop, 1);
    if (!lecture.Terminer() || !complet) throw ErreurLectureModele(Corrompu);
    return m;
}

} // namespace zonaplot
