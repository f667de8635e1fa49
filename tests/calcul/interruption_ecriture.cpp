// Loaded into zonaplot-calcul by the interruption test (LD_PRELOAD): the
// first successful write into a temporary file ".NAME.tmp-...", or into the
// file named by ZONAPLOT_TEST_CIBLE (a target rewritten in place), raises
// the signal named by ZONAPLOT_TEST_SIGNAL, so the program is interrupted in the
// middle of writing its image, every time, at the same point.
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

using FonctionWrite = ssize_t (*)(int, const void*, size_t);

bool VersLaCible(int fd) {
    const char* cible = getenv("ZONAPLOT_TEST_CIBLE");
    if (cible == nullptr) return false;
    char lien[64];
    snprintf(lien, sizeof lien, "/proc/self/fd/%d", fd);
    char chemin[4096];
    const ssize_t n = readlink(lien, chemin, sizeof chemin - 1);
    if (n <= 0) return false;
    chemin[n] = '\0';
    return strcmp(chemin, cible) == 0;
}

bool VersUnTemporaire(int fd) {
    char lien[64];
    snprintf(lien, sizeof lien, "/proc/self/fd/%d", fd);
    char chemin[4096];
    const ssize_t n = readlink(lien, chemin, sizeof chemin - 1);
    if (n <= 0) return false;
    chemin[n] = '\0';
    const char* barre = strrchr(chemin, '/');
    const char* nom = barre != nullptr ? barre + 1 : chemin;
    return nom[0] == '.' && strstr(nom, ".tmp-") != nullptr;
}

} // namespace

extern "C" ssize_t write(int fd, const void* octets, size_t taille) {
    static const auto vraie = reinterpret_cast<FonctionWrite>(dlsym(RTLD_NEXT, "write"));
    const ssize_t ecrits = vraie(fd, octets, taille);
    const char* signal = getenv("ZONAPLOT_TEST_SIGNAL");
    if (ecrits > 0 && signal != nullptr && (VersUnTemporaire(fd) || VersLaCible(fd))) raise(atoi(signal));
    return ecrits;
}
