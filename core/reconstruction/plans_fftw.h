#pragma once
// The FFTW arrays and plans of one image size, single precision. The arrays
// come from fftwf_malloc (aligned for its vector code) and the plans are made
// once for them; planning goes through one lock, since FFTW's planner is
// shared by the whole process.
#include <complex>
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace zonaplot::reconstruction {

using Complexe = std::complex<float>;

class PlansFftw {
  public:
    // Arrays and plans for a cote x cote image, transforms on `fils`
    // threads. Throws std::bad_alloc when the arrays cannot be had.
    PlansFftw(int32_t cote, int fils);
    ~PlansFftw();
    PlansFftw(const PlansFftw&) = delete;
    PlansFftw& operator=(const PlansFftw&) = delete;

    int32_t Cote() const { return cote_; }
    // Columns of the half spectrum: cote / 2 + 1.
    int32_t ColonnesSpectre() const { return cote_ / 2 + 1; }

    // The working array: cote x cote complex values, or, before the forward
    // transform, cote x cote real values at its start.
    Complexe* Travail() { return travail_; }
    float* TravailReel() { return reinterpret_cast<float*>(travail_); }
    // Half spectrum of the real plate (cote rows x ColonnesSpectre()).
    Complexe* Spectre() { return spectre_; }
    const Complexe* Spectre() const { return spectre_; }

    // TravailReel() -> Spectre(), unnormalised.
    void Directe();
    // Travail() -> Travail(), inverse, unnormalised.
    void Inverse();

    // The inverse transform's plan is FFTW's measured one (from wisdom).
    bool InverseMesuree() const { return inverseMesuree_; }
    // Measures the inverse transform for this size, within `secondes` (FFTW
    // keeps the best plan found by then, but records wisdom only for a
    // measure it completed), on an array of its own (one more complex array
    // meanwhile), and uses it from then on. Blocks other planning while it
    // runs. False when it could not (memory).
    bool Apprendre(double secondes);

    // Bytes held for a cote x cote image.
    static size_t Memoire(int32_t cote);

  private:
    void Liberer();

    int32_t cote_;
    int fils_ = 1;
    bool inverseMesuree_ = false;
    Complexe* travail_ = nullptr;
    Complexe* spectre_ = nullptr;
    void* directe_ = nullptr; // fftwf_plan
    void* inverse_ = nullptr;
};

// FFTW's wisdom (the plans it measured) kept between sessions in the user's
// cache folder ($XDG_CACHE_HOME or ~/.cache, zonaplot/fftw3f-sagesse.txt).
// Never needed: without it the plans are estimated. Read adds the file's
// wisdom to the process's; Ecrire saves the process's (temporary file, then
// rename); neither reports a failure.
std::filesystem::path FichierSagesse();
void LireSagesse();
void EcrireSagesse();

} // namespace zonaplot::reconstruction
