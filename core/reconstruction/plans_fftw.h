#pragma once
// The FFTW arrays and plans of one image size, single precision. The arrays
// come from fftwf_malloc (aligned for its vector code) and the plans are made
// once for them, measured ones when the process's wisdom has them (see
// MesurerPlans), estimated ones otherwise; planning goes through one lock,
// since FFTW's planner is shared by the whole process.
#include <complex>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zonaplot::reconstruction {

using Complexe = std::complex<float>;

class PlansFftw {
  public:
    // Arrays and plans for a cote x cote image, transforms on `fils`
    // threads; for a complex plate (`complexe`), the forward transform is a
    // complex one and the spectrum whole. Throws std::bad_alloc when the
    // arrays cannot be had.
    PlansFftw(int32_t cote, int fils, bool complexe = false);
    ~PlansFftw();
    PlansFftw(const PlansFftw&) = delete;
    PlansFftw& operator=(const PlansFftw&) = delete;

    int32_t Cote() const { return cote_; }
    bool EstComplexe() const { return complexe_; }
    // Columns of the spectrum: cote / 2 + 1 (half spectrum of a real
    // plate), cote for a complex one.
    int32_t ColonnesSpectre() const { return complexe_ ? cote_ : cote_ / 2 + 1; }

    // The working array: cote x cote complex values, or, before the forward
    // transform, cote x cote real values at its start.
    Complexe* Travail() { return travail_; }
    float* TravailReel() { return reinterpret_cast<float*>(travail_); }
    // Spectrum of the plate (cote rows x ColonnesSpectre()).
    Complexe* Spectre() { return spectre_; }
    const Complexe* Spectre() const { return spectre_; }

    // TravailReel() (Travail() for a complex plate) -> Spectre(),
    // unnormalised.
    void Directe();
    // Travail() -> Travail(), inverse, unnormalised.
    void Inverse();

    // Both plans are FFTW's measured ones (from wisdom). The complex
    // forward transform, made once per plate, is not measured: only the
    // inverse, made at each distance, counts then.
    bool PlansMesures() const { return inverseMesuree_ && (complexe_ || directeMesuree_); }
    // Takes measured plans from the process's wisdom when some came since
    // the plans were made (see ImporterSagesse, MesurerPlans); cheap
    // otherwise. The arrays are left as they are.
    void SuivreSagesse();

    // Bytes held for a cote x cote grid.
    static size_t Memoire(int32_t cote, bool complexe = false);

  private:
    void Liberer();

    int32_t cote_;
    bool complexe_ = false;
    int fils_ = 1;
    bool directeMesuree_ = false;
    bool inverseMesuree_ = false;
    uint64_t generation_ = 0; // of the wisdom the plans were made with
    Complexe* travail_ = nullptr;
    Complexe* spectre_ = nullptr;
    void* directe_ = nullptr; // fftwf_plan
    void* inverse_ = nullptr;
};

// Measures both transforms of a cote x cote grid on `fils` threads, with no
// time limit (FFTW records wisdom only for a measure it completes), on arrays
// of its own (one and a half complex arrays of the grid meanwhile); the
// wisdom stays in the process. Long: at 2400 and 4800 pixels (grids of 4800
// and 9600) it takes minutes, which is why the window has it done by a
// process of its own that it can stop. False when the arrays cannot be had.
bool MesurerPlans(int32_t cote, int fils);

// FFTW's wisdom (the plans it measured) as text, and back: Importer adds
// the text's wisdom to the process's (false for text FFTW does not take),
// and the plans of every PlansFftw follow at their next use.
std::string ExporterSagesse();
bool ImporterSagesse(const std::string& texte);

// Where the user's wisdom is kept between sessions: the cache folder
// ($XDG_CACHE_HOME or ~/.cache, zonaplot/fftw3f-sagesse.txt); empty without
// a usable one. Reading and writing the file is the caller's (a cache that
// cannot be read or written is simply no wisdom): Lire hands it the path and
// imports what it returns; Ecrire hands it the path and the wisdom to write.
std::filesystem::path FichierSagesse();
using LecteurSagesse = std::function<std::optional<std::string>(const std::filesystem::path&)>;
using EcrivainSagesse = std::function<void(const std::filesystem::path&, const std::string&)>;
void LireSagesse(const LecteurSagesse& lire);
void EcrireSagesse(const EcrivainSagesse& ecrire);

} // namespace zonaplot::reconstruction
