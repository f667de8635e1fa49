/*
 * Holds the one record of the temporary being written, and the flag for an in-place write. A
 * single atomic state guards the record's path buffer: Libre, then EnCours while it is written or
 * removed, then Retenu once it is complete.
 */
#include "temporaire_en_cours.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace zonaplot {

namespace {

// EnCours blocks both taking the record and removing the file, so the path is never read
// half-written.
enum Etat : int { Libre, EnCours, Retenu };

// Lock-free, hence usable from a signal handler.
std::atomic<int> etat{Libre};
static_assert(std::atomic<int>::is_always_lock_free);
// A fixed buffer, so nothing is allocated when the handler reads it.
char chemin_[PATH_MAX];

} // namespace

bool RetenirTemporaire(const char* chemin) noexcept {
    const size_t longueur = std::strlen(chemin);
    // The terminating zero must fit as well, hence the >=.
    if (longueur >= sizeof chemin_) return false;
    int attendu = Libre;
    // Succeeds only from Libre, so a second write while one holds the record gets false.
    if (!etat.compare_exchange_strong(attendu, EnCours)) return false;
    std::memcpy(chemin_, chemin, longueur + 1);
    etat.store(Retenu); // the path is complete before a handler may read it
    return true;
}

void OublierTemporaire() noexcept { etat.store(Libre); }

namespace {
std::atomic<bool> enPlace{false};
std::atomic<int> signalDiffere{0};
static_assert(std::atomic<bool>::is_always_lock_free);
} // namespace

void DebuterEcritureEnPlace() noexcept {
    // The old signal is cleared before the flag goes up, so a signal from an earlier write is not
    // raised again.
    signalDiffere.store(0);
    enPlace.store(true);
}

int TerminerEcritureEnPlace() noexcept {
    enPlace.store(false);
    // exchange reads the noted signal and clears it in one step.
    return signalDiffere.exchange(0);
}

bool DiffererInterruption(int signal) noexcept {
    if (!enPlace.load()) return false;
    // Only the latest signal is kept: if two arrive, the second replaces the first.
    signalDiffere.store(signal);
    return true;
}

void SupprimerTemporaireEnCours() noexcept {
    int attendu = Retenu;
    // Retenu to EnCours in one step: the file is unlinked at most once, and only with a complete
    // path. The state stays EnCours until OublierTemporaire.
    if (etat.compare_exchange_strong(attendu, EnCours)) ::unlink(chemin_);
}

} // namespace zonaplot
