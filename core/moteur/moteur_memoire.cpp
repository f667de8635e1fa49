#include "moteur_memoire.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <charconv>
#include <string>

#include "moteur_tables.h"

namespace zonaplot::moteur {

size_t MemoireDesPasses(const std::vector<THoloProp>& zones, int32_t taille, bool normaliser) {
    // Usual scenes need far less than any machine has: a bound without
    // looking at the zones settles them.
    const size_t blocsMax = static_cast<size_t>(std::max(taille, 0)) / 16 + 2;
    const size_t fixe = static_cast<size_t>(std::max(taille, 0)) * 64 + (size_t{32} << 20);
    if (zones.size() < 10000) return fixe + zones.size() * (40 + 4 + 9 + 32 + 4 * blocsMax);
    // Per zone: the approximate pass's record and depth index (40 + 4), the
    // exact passes' table indices (9), the normalisation's record (32) and
    // one list entry per block of 16 rows its disc reaches (4 each).
    size_t octets = zones.size() * (40 + 4 + 9);
    if (normaliser) {
        for (const THoloProp& z : zones) {
            if (z.R2Max <= 0) continue;
            const int64_t rayon = std::min<int64_t>(RacineStricte(z.R2Max), taille);
            octets += 32 + 4 * static_cast<size_t>((2 * rayon) / 16 + 2);
        }
    }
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
