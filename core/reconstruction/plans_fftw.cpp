/*
 * Wraps FFTW's single-precision planner for square grids. Each PlansFftw owns two fftwf_malloc
 * arrays and a forward and an inverse plan made on them: taken from wisdom where it can be,
 * estimated where it cannot. MesurerPlans and ImporterSagesse add wisdom to the process and raise
 * a shared generation counter. SuivreSagesse compares that counter with the one its plans were
 * made under, and when it has moved, replans from wisdom only, leaving the arrays untouched.
 * Planning, plan destruction and wisdom import and export all take one process-wide lock;
 * executing a plan takes none. LireSagesse and EcrireSagesse move the wisdom text to and from a
 * cache file through callbacks that do the reading and writing.
 */
#include "plans_fftw.h"

#include <atomic>
#include <cstdlib>
#include <fftw3.h>
#include <filesystem>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

namespace zonaplot::reconstruction {

namespace {

// The planner and the thread count it reads are FFTW's, shared by every
// plan of the process: one lock around them. Executing a plan needs none.
// Never destroyed: a measuring thread may still hold it at exit.
std::mutex& VerrouPlanificateur() {
    static auto* verrou = new std::mutex;
    return *verrou;
}

// Counts the changes of the process's wisdom (FFTW's own, process-wide
// state), so that plans made before know to look again.
std::atomic<uint64_t>& GenerationSagesse() {
    // Only ever increased. Plans keep the value they last saw, and any difference sends them back
    // to the wisdom.
    static std::atomic<uint64_t> generation{0};
    return generation;
}

// Every entry point below calls this before touching the planner, so FFTW's thread support is set
// up exactly once, before the first plan, whatever thread comes first.
void InitialiserFftw() {
    static std::once_flag fait;
    std::call_once(fait, [] {
        fftwf_init_threads();
        fftwf_make_planner_thread_safe();
    });
}

// The product is taken in size_t because 50000 x 50000 = 2.5e9 would overflow an int32_t.
size_t Elements(int32_t cote) {
    return static_cast<size_t>(cote) * static_cast<size_t>(cote);
}
// A real-to-complex transform keeps only cote/2 + 1 columns per row, by Hermitian symmetry. A 4800
// grid gives 4800 x 2401 values; a complex plate keeps all 4800 columns.
size_t ElementsSpectre(int32_t cote, bool complexe = false) {
    return static_cast<size_t>(cote) * static_cast<size_t>(complexe ? cote : cote / 2 + 1);
}

// Throws rather than returning null, so that the constructor's catch frees whatever was already
// allocated.
Complexe* Allouer(size_t n) {
    auto* p = static_cast<Complexe*>(fftwf_malloc(n * sizeof(Complexe)));
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

// For a real plate, the input is the start of travail read as floats, and the output goes out of
// place into spectre.
fftwf_plan PlanDirect(int32_t n, Complexe* travail, Complexe* spectre, unsigned drapeaux,
                      bool complexe = false) {
    if (complexe) {
        return fftwf_plan_dft_2d(n, n, reinterpret_cast<fftwf_complex*>(travail),
                                 reinterpret_cast<fftwf_complex*>(spectre), FFTW_FORWARD, drapeaux);
    }
    return fftwf_plan_dft_r2c_2d(n, n, reinterpret_cast<float*>(travail),
                                 reinterpret_cast<fftwf_complex*>(spectre), drapeaux);
}
// In place on travail, and unnormalised: the caller folds the 1 / n^2 into its product.
fftwf_plan PlanInverse(int32_t n, Complexe* travail, unsigned drapeaux) {
    auto* c = reinterpret_cast<fftwf_complex*>(travail);
    return fftwf_plan_dft_2d(n, n, c, c, FFTW_BACKWARD, drapeaux);
}

} // namespace

// Example: cote 4800, real: (23,040,000 + 11,524,800) x 8 bytes = 276,518,400 bytes.
size_t PlansFftw::Memoire(int32_t cote, bool complexe) {
    return (Elements(cote) + ElementsSpectre(cote, complexe)) * sizeof(Complexe);
}

PlansFftw::PlansFftw(int32_t cote, int fils, bool complexe) : cote_(cote), complexe_(complexe) {
    if (cote < 1) throw std::invalid_argument("PlansFftw: empty image");
    InitialiserFftw();
    try {
        travail_ = Allouer(Elements(cote));
        spectre_ = Allouer(ElementsSpectre(cote, complexe));
        // Taken after the allocations, but before the thread count is set:
        // fftwf_plan_with_nthreads sets a global that the next planner call reads.
        std::lock_guard verrou(VerrouPlanificateur());
        fils_ = fils < 1 ? 1 : fils;
        fftwf_plan_with_nthreads(fils_);
        // Read before planning, so wisdom that arrives later always shows as a newer generation.
        // At worst a lookup is repeated once.
        generation_ = GenerationSagesse().load();
        // From wisdom when this process has some for this grid (measured, or
        // read from the cache), otherwise estimated at once, which costs
        // nothing and never touches the arrays.
        directe_ = PlanDirect(cote, travail_, spectre_, FFTW_MEASURE | FFTW_WISDOM_ONLY, complexe);
        // Records which plans came from wisdom; only the others are ever replaced by
        // SuivreSagesse.
        directeMesuree_ = directe_ != nullptr;
        if (directe_ == nullptr)
            directe_ = PlanDirect(cote, travail_, spectre_, FFTW_ESTIMATE, complexe);
        inverse_ = PlanInverse(cote, travail_, FFTW_MEASURE | FFTW_WISDOM_ONLY);
        inverseMesuree_ = inverse_ != nullptr;
        if (inverse_ == nullptr) inverse_ = PlanInverse(cote, travail_, FFTW_ESTIMATE);
        // Any planner failure is reported as an allocation failure.
        if (directe_ == nullptr || inverse_ == nullptr) throw std::bad_alloc();
    } catch (...) {
        // Works on a half-built object, since every pointer starts null and is tested or freed as
        // it stands.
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

void PlansFftw::SuivreSagesse() {
    // The fast path takes no lock: either there is nothing left to improve, or no wisdom has come
    // since the last look.
    if (PlansMesures() || GenerationSagesse().load() == generation_) return;
    std::lock_guard verrou(VerrouPlanificateur());
    // Updated before trying, so a grid the new wisdom does not cover is not looked up again until
    // the generation changes.
    generation_ = GenerationSagesse().load();
    // Another PlansFftw may have changed the planner's global thread count since; the lookup must
    // use this object's count.
    fftwf_plan_with_nthreads(fils_);
    // Planning from wisdom only never runs a transform: the spectrum and the
    // light in the arrays stay.
    if (!directeMesuree_) {
        if (fftwf_plan p =
                PlanDirect(cote_, travail_, spectre_, FFTW_MEASURE | FFTW_WISDOM_ONLY, complexe_)) {
            // The new plan exists before the old one is destroyed, so when the lookup fails the
            // old plan stays in use.
            fftwf_destroy_plan(static_cast<fftwf_plan>(directe_));
            directe_ = p;
            directeMesuree_ = true;
        }
    }
    if (!inverseMesuree_) {
        if (fftwf_plan p = PlanInverse(cote_, travail_, FFTW_MEASURE | FFTW_WISDOM_ONLY)) {
            fftwf_destroy_plan(static_cast<fftwf_plan>(inverse_));
            inverse_ = p;
            inverseMesuree_ = true;
        }
    }
}

bool MesurerPlans(int32_t cote, int fils) {
    if (cote < 1) return false;
    InitialiserFftw();
    Complexe* travail = nullptr;
    Complexe* spectre = nullptr;
    try {
        travail = Allouer(Elements(cote));
        // The half spectrum only: the real forward transform and the inverse are what get
        // measured. A complex plate's forward plan therefore never finds wisdom here, which
        // PlansMesures allows for.
        spectre = Allouer(ElementsSpectre(cote));
    } catch (const std::bad_alloc&) {
        // Frees the first array when it was the second allocation that failed.
        fftwf_free(travail);
        return false;
    }
    bool mesure = false;
    {
        std::lock_guard verrou(VerrouPlanificateur());
        fftwf_plan_with_nthreads(fils < 1 ? 1 : fils);
        fftwf_set_timelimit(FFTW_NO_TIMELIMIT);
        // Made for these arrays, used on others of the same alignment (both
        // come from fftwf_malloc): the wisdom serves every PlansFftw.
        const fftwf_plan directe = PlanDirect(cote, travail, spectre, FFTW_MEASURE);
        const fftwf_plan inverse = PlanInverse(cote, travail, FFTW_MEASURE);
        mesure = directe != nullptr && inverse != nullptr;
        if (directe != nullptr) fftwf_destroy_plan(directe);
        if (inverse != nullptr) fftwf_destroy_plan(inverse);
    }
    fftwf_free(travail);
    fftwf_free(spectre);
    // Raised after the lock is released. Each PlansFftw picks the change up at its next
    // SuivreSagesse.
    if (mesure) ++GenerationSagesse();
    return mesure;
}

std::string ExporterSagesse() {
    InitialiserFftw();
    std::lock_guard verrou(VerrouPlanificateur());
    char* exportee = fftwf_export_wisdom_to_string();
    if (exportee == nullptr) return {};
    std::string texte = exportee;
    // FFTW allocates the exported text with malloc, hence std::free.
    std::free(exportee);
    return texte;
}

bool ImporterSagesse(const std::string& texte) {
    InitialiserFftw();
    bool accepte = false;
    {
        std::lock_guard verrou(VerrouPlanificateur());
        accepte = fftwf_import_wisdom_from_string(texte.c_str()) != 0;
    }
    // Wisdom text that FFTW refuses changes nothing, and no plan is sent back to look.
    if (accepte) ++GenerationSagesse();
    return accepte;
}

std::filesystem::path FichierSagesse() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::filesystem::path dossier;
    // Only absolute paths are used: a relative XDG_CACHE_HOME falls back to HOME/.cache, and
    // without either there is no file.
    if (cache != nullptr && cache[0] == '/') {
        dossier = cache;
    } else if (const char* maison = std::getenv("HOME"); maison != nullptr && maison[0] == '/') {
        dossier = std::filesystem::path(maison) / ".cache";
    } else {
        return {};
    }
    return dossier / "zonaplot" / "fftw3f-sagesse.txt";
}

void LireSagesse(const LecteurSagesse& lire) {
    const std::filesystem::path fichier = FichierSagesse();
    if (fichier.empty() || !lire) return;
    std::optional<std::string> texte;
    try {
        texte = lire(fichier);
    } catch (...) {
        // A reader that throws counts as no wisdom.
        return;
    }
    if (texte) ImporterSagesse(*texte);
}

void EcrireSagesse(const EcrivainSagesse& ecrire) {
    const std::filesystem::path fichier = FichierSagesse();
    if (fichier.empty() || !ecrire) return;
    const std::string texte = ExporterSagesse();
    // With nothing to export, the writer is not called.
    if (texte.empty()) return;
    try {
        ecrire(fichier, texte);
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
