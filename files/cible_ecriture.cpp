#include "cible_ecriture.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "erreurs_fichier.h"

namespace zonaplot {

namespace fs = std::filesystem;

namespace {

// The limit on links followed in a row, as the kernel's own.
constexpr int LiensMax = 40;

fs::path DossierDe(const fs::path& p) {
    const fs::path d = p.parent_path();
    return d.empty() ? fs::path(".") : d;
}

bool DansProc(const fs::path& dossier) {
    char reel[PATH_MAX];
    if (::realpath(dossier.c_str(), reel) == nullptr) return false;
    const std::string_view r(reel);
    return r == "/proc" || r.starts_with("/proc/");
}

struct Resolution {
    fs::path Chemin;
    bool ParProc = false; // a link of the chain lies in /proc
};

// Follows the symbolic links that `nom` leads through, up to the first name
// that is not a link or does not exist.
Resolution ResoudreLiens(const fs::path& nom) {
    Resolution r{nom};
    for (int liens = 0;; ++liens) {
        struct stat etat {};
        if (::lstat(r.Chemin.c_str(), &etat) != 0) {
            if (errno == ENOENT) return r;
            throw ErreurCreationFichier(nom.string(), CauseEcriture(errno));
        }
        if (!S_ISLNK(etat.st_mode)) return r;
        if (liens == LiensMax) throw ErreurCreationFichier(nom.string(), CauseEcriture(ELOOP));
        char lu[PATH_MAX];
        const ssize_t n = ::readlink(r.Chemin.c_str(), lu, sizeof lu);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof lu) {
            throw ErreurCreationFichier(nom.string(), CauseEcriture(n < 0 ? errno : ENAMETOOLONG));
        }
        const fs::path suivant(std::string(lu, static_cast<size_t>(n)));
        if (DansProc(DossierDe(r.Chemin))) r.ParProc = true;
        r.Chemin = suivant.is_absolute() ? suivant : r.Chemin.parent_path() / suivant;
    }
}

// A file in a folder with the sticky bit (such as /tmp) may be renamed over
// only by its owner, the folder's owner or a privileged user.
bool RenommageInterdit(const struct stat& fichier, const struct stat& dossier) {
    const uid_t moi = ::geteuid();
    return (dossier.st_mode & S_ISVTX) != 0 && moi != 0 && fichier.st_uid != moi && dossier.st_uid != moi;
}

} // namespace

CibleEcriture ExaminerCible(const fs::path& nom) {
    CibleEcriture c;
    c.Chemin = nom;
    struct stat etat {};
    if (::stat(nom.c_str(), &etat) != 0) {
        // Nothing there, or a link that leads nowhere: its end is created.
        if (errno != ENOENT) throw ErreurCreationFichier(nom.string(), CauseEcriture(errno));
        c.Chemin = ResoudreLiens(nom).Chemin;
        // "dossier/": a name that can only be a folder's.
        if (c.Chemin.filename().empty()) throw ErreurCreationFichier(nom.string(), CauseEcriture(EISDIR));
        return c;
    }
    if (S_ISDIR(etat.st_mode)) throw ErreurCreationFichier(nom.string(), CauseEcriture(EISDIR));
    if (!S_ISREG(etat.st_mode)) {
        c.Facon = FaconEcriture::Directe;
        return c;
    }
    // Renaming over a file only needs the folder: the file's own permission
    // is what the user set to protect it.
    if (::access(nom.c_str(), W_OK) != 0) throw ErreurCreationFichier(nom.string(), CauseEcriture(errno));

    const Resolution r = ResoudreLiens(nom);
    c.Existe = true;
    c.Mode = etat.st_mode & 07777;
    c.Proprietaire = etat.st_uid;
    c.Groupe = etat.st_gid;
    struct stat dossier {};
    const fs::path nomDossier = DossierDe(r.Chemin);
    const bool remplacable = !r.ParProc && etat.st_nlink == 1 &&
                             ::access(nomDossier.c_str(), W_OK | X_OK) == 0 &&
                             ::stat(nomDossier.c_str(), &dossier) == 0 && !RenommageInterdit(etat, dossier);
    if (remplacable) {
        c.Chemin = r.Chemin;
    } else {
        c.Facon = FaconEcriture::EnPlace;
    }
    return c;
}

} // namespace zonaplot
