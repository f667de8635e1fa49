/*
 * Reads a whole regular file into memory under a byte limit. The checks run on the opened
 * descriptor in this order: open, kind, then size. A refusal therefore comes before any byte is
 * read or any buffer is sized.
 */
#include "lecture_fichier.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "descripteur.h"
#include "erreurs_fichier.h"

namespace zonaplot {

std::vector<uint8_t> LireOctets(const std::filesystem::path& fichier, size_t limite,
                                AuDelaLimite auDela) {
    // Non-blocking: opening a named pipe must not wait for a writer, nor a
    // device for its line. Its kind is checked before anything is read.
    const std::string nom = fichier.string();
    // O_NOCTTY keeps a terminal device from becoming the process's controlling terminal on open.
    const Descripteur f(::open(fichier.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (f.fd() < 0) throw Efichier(nom, CauseLecture(errno));
    struct stat etat {};
    if (::fstat(f.fd(), &etat) != 0) throw Efichier(nom, CauseLecture(errno));
    // fstat looks at the file actually opened, so the kind checked is the kind that will be read.
    if (S_ISDIR(etat.st_mode)) throw Efichier(nom, CauseLecture(EISDIR));
    if (!S_ISREG(etat.st_mode)) throw Efichier(nom, "n'est pas un fichier ordinaire (périphérique, tube ou prise)");
    const auto tailleTotale = static_cast<uintmax_t>(etat.st_size);
    // st_size is compared to the limit before the buffer is allocated, so an oversized file costs
    // no memory.
    if (auDela == AuDelaLimite::Refuser && tailleTotale > limite) {
        throw Efichier(nom, "est trop gros : plus de " + std::to_string(limite) + " octets");
    }

    // With Ignorer the buffer is capped at the limit: a 10-byte file read with a limit of 4 yields
    // its first 4 bytes.
    std::vector<uint8_t> octets(static_cast<size_t>(std::min<uintmax_t>(tailleTotale, limite)));
    size_t lus = 0;
    // A read may return fewer bytes than asked, so the loop goes on until the buffer is full.
    // EINTR is retried. A zero return before that point means the file shrank since fstat. Bytes
    // added after fstat are not read.
    while (lus < octets.size()) {
        const ssize_t n = ::read(f.fd(), octets.data() + lus, octets.size() - lus);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Efichier(nom, CauseLecture(errno));
        if (n == 0) throw Efichier(nom, "a raccourci pendant sa lecture");
        lus += static_cast<size_t>(n);
    }
    return octets;
}

} // namespace zonaplot
