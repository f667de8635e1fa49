#include "plans_fftw.h"

#include "files/ecriture_sure.h"
#include "files/lecture_fichier.h"

#include <cstdio>
#include <cstdlib>
#include <fftw3.h>
#include <filesystem>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <span>
#include <vector>

namespace zonaplot::reconstruction {

namespace {
// Wisdom for a few sizes is a few kilobytes; anything far larger is not ours.
constexpr size_t TailleMaxSagesse = size_t{1} << 20;
} // namespace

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
        fils_ = fils < 1 ? 1 : fils;
        fftwf_plan_with_nthreads(fils_);
        // The forward transform runs once per plate: estimated. The inverse
        // runs once per distance: from wisdom when this process has some for
        // this size (learnt or read from the cache), otherwise estimated at
        // once, which costs nothing; Apprendre measures it later.
        auto* c = reinterpret_cast<fftwf_complex*>(travail_);
        directe_ = fftwf_plan_dft_r2c_2d(cote, cote, TravailReel(),
                                         reinterpret_cast<fftwf_complex*>(spectre_), FFTW_ESTIMATE);
        inverse_ =
            fftwf_plan_dft_2d(cote, cote, c, c, FFTW_BACKWARD, FFTW_MEASURE | FFTW_WISDOM_ONLY);
        inverseMesuree_ = inverse_ != nullptr;
        if (inverse_ == nullptr)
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

bool PlansFftw::Apprendre(double secondes) {
    if (inverseMesuree_) return true;
    const int n = cote_;
    Complexe* essai = nullptr;
    try {
        essai = Allouer(Elements(n));
    } catch (const std::bad_alloc&) {
        return false;
    }
    fftwf_plan mesure = nullptr;
    {
        std::lock_guard verrou(VerrouPlanificateur());
        fftwf_plan_with_nthreads(fils_);
        // Within the time limit FFTW keeps the best plan it has measured so
        // far (it then records no wisdom for it: a later session measures
        // again).
        fftwf_set_timelimit(secondes);
        // Measured on an array of its own: the plate's spectrum and the light
        // being shown stay as they are. Both arrays come from fftwf_malloc,
        // so the plan runs on the working array as well (fftwf_execute_dft).
        auto* e = reinterpret_cast<fftwf_complex*>(essai);
        mesure = fftwf_plan_dft_2d(n, n, e, e, FFTW_BACKWARD, FFTW_MEASURE);
        fftwf_set_timelimit(FFTW_NO_TIMELIMIT);
        if (mesure != nullptr) {
            fftwf_destroy_plan(static_cast<fftwf_plan>(inverse_));
            inverse_ = mesure;
            inverseMesuree_ = true;
        }
    }
    fftwf_free(essai);
    return inverseMesuree_;
}

std::filesystem::path FichierSagesse() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::filesystem::path dossier;
    if (cache != nullptr && cache[0] == '/') {
        dossier = cache;
    } else if (const char* maison = std::getenv("HOME"); maison != nullptr && maison[0] == '/') {
        dossier = std::filesystem::path(maison) / ".cache";
    } else {
        return {};
    }
    return dossier / "zonaplot" / "fftw3f-sagesse.txt";
}

void LireSagesse() {
    InitialiserFftw();
    const std::filesystem::path fichier = FichierSagesse();
    if (fichier.empty()) return;
    // Read as every file of the program is: anything but a regular file
    // (a named pipe would block) is refused at once. A missing, damaged or
    // oversized file is simply no wisdom.
    std::vector<uint8_t> octets;
    try {
        octets = LireOctets(fichier, TailleMaxSagesse, AuDelaLimite::Refuser);
    } catch (...) {
        return;
    }
    const std::string texte(octets.begin(), octets.end());
    std::lock_guard verrou(VerrouPlanificateur());
    fftwf_import_wisdom_from_string(texte.c_str());
}

void EcrireSagesse() {
    const std::filesystem::path fichier = FichierSagesse();
    if (fichier.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(fichier.parent_path(), ec);
    if (ec) return;
    std::string texte;
    {
        std::lock_guard verrou(VerrouPlanificateur());
        char* exportee = fftwf_export_wisdom_to_string();
        if (exportee == nullptr) return;
        texte = exportee;
        std::free(exportee);
    }
    // Written safely: another process reading it sees the old wisdom or the
    // new, never half of it. A cache that cannot be written is no loss.
    try {
        EcrireFichierSur(fichier, std::span(reinterpret_cast<const uint8_t*>(texte.data()), texte.size()));
    } catch (...) {
    }
}

void PlansFftw::Directe() {
    fftwf_execute(static_cast<fftwf_plan>(directe_));
}
void PlansFftw::Inverse() {
    // The plan may have been made on another array of the same alignment.
    auto* c = reinterpret_cast<fftwf_complex*>(travail_);
    fftwf_execute_dft(static_cast<fftwf_plan>(inverse_), c, c);
}

} // namespace zonaplot::reconstruction
