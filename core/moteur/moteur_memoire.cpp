#include "moteur_memoire.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <charconv>
#include <string>
#include <unordered_set>

#include "moteur.h"
#include "moteur_tables.h"

namespace zonaplot::moteur {

size_t MemoireDesPasses(const std::vector<THoloProp>& zones, int32_t taille, bool normaliser) {
    const auto cote = static_cast<size_t>(std::max(taille, 0));
    const size_t blocsMax = cote / 16 + 2;
    const size_t fixe = cote * 64 + (size_t{32} << 20);
    // The normalisation's lists of zones per block of rows, held a group of
    // blocks at a time (see Normaliser), and their counts.
    const size_t listesMax = ListesNormalisationMax * 4 + blocsMax * 8;
    // Usual scenes need far less than any machine has: a bound without
    // looking at the zones settles them.
    if (zones.size() < 10000 && cote <= 16384) {
        return fixe + zones.size() * (40 + 4 + 9 + 32 + 4 * blocsMax);
    }
    // Per zone: the approximate pass's record and depth index (40 + 4), the
    // exact passes' table indices (9), the normalisation's record (32) and
    // one list entry per block of 16 rows its disc reaches (4 each, within
    // the lists' bound). Per squared radius, the half-lengths of its chords
    // down to the plate's farthest row (4 bytes each), for the approximate
    // pass and the normalisation.
    size_t octets = zones.size() * (40 + 4 + 9);
    std::unordered_set<int64_t> disques;
    size_t listes = 0;
    for (const THoloProp& z : zones) {
        if (z.R2Max <= 0) continue;
        const int64_t rayon = std::min<int64_t>(RacineStricte(z.R2Max), taille);
        if (disques.insert(z.R2Max).second) octets += 4 * static_cast<size_t>(rayon + 1) * (normaliser ? 2 : 1);
        if (normaliser) {
            octets += 32;
            listes += 4 * static_cast<size_t>((2 * rayon) / 16 + 2);
        }
    }
    if (normaliser) octets += std::min(listes, listesMax);
    // Rows of sums and buffers of a few rows per thread: a small multiple of
    // a row, some megabytes at most (the image is counted by its owner).
    return octets + fixe;
}

std::optional<size_t> MemoireDisponible() {
    std::ifstream f("/proc/meminfo");
    std::string ligne;
    while (std::getline(f, ligne)) {
        if (ligne.rfind("MemAvailable:", 0) != 0) continue;
        const size_t debut = ligne.find_first_not_of(' ', 13);
        if (debut == std::string::npos) break;
        size_t kio = 0;
        const auto [fin, erreur] = std::from_chars(ligne.data() + debut, ligne.data() + ligne.size(), kio);
        if (erreur == std::errc()) return kio * 1024;
        break;
    }
    return std::nullopt;
}

void VerifierMemoire(size_t octets, const std::optional<size_t>& impose) {
    // Any machine this runs on has this much: the system is not asked.
    constexpr size_t Toujours = size_t{256} << 20;
    if (!impose && octets <= Toujours) return;
    const std::optional<size_t> disponible = impose ? impose : MemoireDisponible();
    if (disponible && octets > *disponible) throw std::bad_alloc();
}

} // namespace zonaplot::moteur
