#include "plans_fftw.h"

#include <fftw3.h>
#include <mutex>
#include <new>
#include <stdexcept>

namespace zonaplot::reconstruction {

namespace {

// The planner and the thread count it reads are FFTW's, shared by every
// plan of the process: one lock around them. Executing a plan needs none.
std::mutex& VerrouPlanificateur() {
    static std::mutex verrou;
    return verrou;
}

void InitialiserFftw() {
    static std::once_flag fait;
    std::call_once(fait, [] {
        fftwf_init_threads();
        fftwf_make_planner_thread_safe();
    });
}

size_t Elements(int32_t cote) {
    return static_cast<size_t>(cote) * static_cast<size_t>(cote);
}
size_t ElementsSpectre(int32_t cote) {
    return static_cast<size_t>(cote) * static_cast<size_t>(cote / 2 + 1);
}

Complexe* Allouer(size_t n) {
    auto* p = static_cast<Complexe*>(fftwf_malloc(n * sizeof(Complexe)));
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

} // namespace

size_t PlansFftw::Memoire(int32_t cote) {
    return (Elements(cote) + ElementsSpectre(cote)) * sizeof(Complexe);
}

PlansFftw::PlansFftw(int32_t cote, int fils) : cote_(cote) {
    if (cote < 1) throw std::invalid_argument("PlansFftw: empty image");
    InitialiserFftw();
    try {
        travail_ = Allouer(Elements(cote));
        spectre_ = Allouer(ElementsSpectre(cote));
        std::lock_guard verrou(VerrouPlanificateur());
        fftwf_plan_with_nthreads(fils < 1 ? 1 : fils);
        // FFTW_ESTIMATE: measuring plans for a 4800-pixel image takes longer
        // than the transforms it would save over a session.
        auto* c = reinterpret_cast<fftwf_complex*>(travail_);
        directe_ = fftwf_plan_dft_r2c_2d(cote, cote, TravailReel(),
                                         reinterpret_cast<fftwf_complex*>(spectre_), FFTW_ESTIMATE);
        inverse_ = fftwf_plan_dft_2d(cote, cote, c, c, FFTW_BACKWARD, FFTW_ESTIMATE);
        if (directe_ == nullptr || inverse_ == nullptr) throw std::bad_alloc();
    } catch (...) {
        Liberer();
        throw;
    }
}

PlansFftw::~PlansFftw() {
    Liberer();
}

void PlansFftw::Liberer() {
    {
        std::lock_guard verrou(VerrouPlanificateur());
        if (directe_ != nullptr) fftwf_destroy_plan(static_cast<fftwf_plan>(directe_));
        if (inverse_ != nullptr) fftwf_destroy_plan(static_cast<fftwf_plan>(inverse_));
    }
    directe_ = inverse_ = nullptr;
    fftwf_free(travail_);
    fftwf_free(spectre_);
    travail_ = spectre_ = nullptr;
}

void PlansFftw::Directe() {
    fftwf_execute(static_cast<fftwf_plan>(directe_));
}
void PlansFftw::Inverse() {
    fftwf_execute(static_cast<fftwf_plan>(inverse_));
}

} // namespace zonaplot::reconstruction
