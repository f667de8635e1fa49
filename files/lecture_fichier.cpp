#include "lecture_fichier.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "erreurs_fichier.h"

namespace zonaplot {

std::vector<uint8_t> LireOctets(const std::filesystem::path& fichier, size_t limite,
                                AuDelaLimite auDela) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(fichier.c_str(), "rb"),
                                                      &std::fclose);
    if (!f) throw Efichier();
    // The size by positioning at the end; a folder or a pipe fails here.
    if (std::fseek(f.get(), 0, SEEK_END) != 0) throw Efichier();
    const long fin = std::ftell(f.get());
    if (fin < 0 || std::fseek(f.get(), 0, SEEK_SET) != 0) throw Efichier();
    const auto tailleTotale = static_cast<uintmax_t>(fin);
    if (auDela == AuDelaLimite::Refuser && tailleTotale > limite) throw Efichier();

    std::vector<uint8_t> octets(static_cast<size_t>(std::min<uintmax_t>(tailleTotale, limite)));
    if (!octets.empty() && std::fread(octets.data(), 1, octets.size(), f.get()) != octets.size()) {
        throw Efichier();
    }
    return octets;
}

} // namespace zonaplot
