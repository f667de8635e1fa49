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
    std::vector<uint8_t> recu;
    uint8_t morceau[1 << 16];
    for (;;) {
        const ssize_t n = ::read(tube[0], morceau, sizeof morceau);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        recu.insert(recu.end(), morceau, morceau + n);
    }
    ::close(tube[0]);
    int etat = 0;
    while (::waitpid(pid, &etat, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(etat) || WEXITSTATUS(etat) != 0 || recu.empty())
        throw ErreurLectureModele(Corrompu);

    if (recu[0] == Refuse) throw ErreurLectureModele(std::string(recu.begin() + 1, recu.end()));
    uint64_t nombres[3];
    if (recu.size() < 1 + sizeof nombres) throw ErreurLectureModele(Corrompu);
    std::memcpy(nombres, recu.data() + 1, sizeof nombres);
    const size_t debut = 1 + sizeof nombres;
    const size_t reste = recu.size() - debut;
    if (nombres[0] > reste / sizeof(Sommet3D) ||
        nombres[1] != (reste - nombres[0] * sizeof(Sommet3D)) / sizeof(Triangle3D) ||
        reste != nombres[0] * sizeof(Sommet3D) + nombres[1] * sizeof(Triangle3D))
        throw ErreurLectureModele(Corrompu);
    Modele3D m;
    m.Sommets.resize(nombres[0]);
    m.Triangles.resize(nombres[1]);
    m.SommetsIgnores = nombres[2];
    // memcpy wants valid pointers even for no bytes: empty arrays are skipped.
    if (!m.Sommets.empty())
        std::memcpy(m.Sommets.data(), recu.data() + debut, nombres[0] * sizeof(Sommet3D));
    if (!m.Triangles.empty())
        std::memcpy(m.Triangles.data(), recu.data() + debut + nombres[0] * sizeof(Sommet3D),
                    nombres[1] * sizeof(Triangle3D));
    return m;
}

} // namespace zonaplot
