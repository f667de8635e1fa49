#pragma once
// The FFTW arrays and plans of one image size, single precision. The arrays
// come from fftwf_malloc (aligned for its vector code) and the plans are made
// once for them; planning goes through one lock, since FFTW's planner is
// shared by the whole process.
#include <complex>
#include <cstddef>
#include <cstdint>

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

    // Bytes held for a cote x cote image.
    static size_t Memoire(int32_t cote);

  private:
    void Liberer();

    int32_t cote_;
    Complexe* travail_ = nullptr;
    Complexe* spectre_ = nullptr;
    void* directe_ = nullptr; // fftwf_plan
    void* inverse_ = nullptr;
};

} // namespace zonaplot::reconstruction
