#pragma once
// A fixed-seed generator whose output is the same on every platform and
// with every standard library: SplitMix64, with the mappings to real and
// bounded numbers written here rather than taken from <random>, whose
// distributions differ between implementations.
#include <cstdint>

namespace zonaplot {

class Generateur {
  public:
    explicit Generateur(uint64_t graine) : etat_(graine) {}

    uint64_t Suivant() {
        uint64_t z = (etat_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1), 53 random bits.
    double Reel() { return static_cast<double>(Suivant() >> 11) * 0x1.0p-53; }
    // In [0, n): the high half of a 128-bit product (bias below 2^-32 for
    // the sizes used here, and exactly reproducible).
    uint64_t Borne(uint64_t n) {
        return static_cast<uint64_t>((static_cast<unsigned __int128>(Suivant()) * n) >> 64);
    }

  private:
    uint64_t etat_;
};

} // namespace zonaplot
