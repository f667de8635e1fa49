// Benchmark of the reconstruction against a bare FFTW inverse.
//
// For plates of 1200, 2400 and 4800 pixels (grids of 2400, 4800 and 9600:
// the plate is padded to twice its side), in this order:
// - NuEstime: the reference, a bare single-precision inverse 2D transform of
//   the grid, in place, planned with FFTW_ESTIMATE on every core;
// - Premiere, Suivante: a new Reconstructeur loads a plate and gives the
//   light at one distance (arrays, plans, spectrum, transfer function,
//   inverse, intensity); then the same object, another distance each time;
//   plans estimated;
// - NuMesure: the same bare inverse planned with FFTW_MEASURE, no time
//   limit; the measure of both transforms of the grid (MesurerPlans, what
//   the window's measuring process does) goes to the counter "mesure_s";
// - PremiereMesuree, SuivanteMesuree: as above, plans from that wisdom.
// Then a table of the times and of their ratios to the measured bare
// inverse. The plate is random levels: the transforms' time does not depend
// on what they transform.
//
//   banc_reconstruction [--rapide] [--cotes 1200,2400] [options of Google Benchmark]
// --rapide runs 256 pixels only (a smoke test for ctest).
#include "core/reconstruction/plans_fftw.h"
#include "core/reconstruction/reconstructeur.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <fftw3.h>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace zonaplot::reconstruction;

namespace {


int Fils() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

Optique OptiqueDe(int cote) {
    return {cote, 0.0254 / 600, 632.8e-9};
}

const std::vector<uint8_t>& Plaque(int cote) {
    static std::map<int, std::vector<uint8_t>> plaques;
    auto& p = plaques[cote];
    if (p.empty()) {
        std::mt19937 alea(cote);
        p.resize(static_cast<size_t>(cote) * static_cast<size_t>(cote));
        for (auto& n : p)
            n = static_cast<uint8_t>(alea());
    }
    return p;
}

// A bare inverse of the grid, planned with `drapeaux`.
void Nu(benchmark::State& etat, unsigned drapeaux) {
    const int m = 2 * static_cast<int>(etat.range(0));
    const size_t elements = static_cast<size_t>(m) * static_cast<size_t>(m);
    static bool threads = (fftwf_init_threads(), true);
    (void)threads;
    fftwf_plan_with_nthreads(Fils());
    auto* w = fftwf_alloc_complex(elements);
    // A measured plan comes from the wisdom just measured; an estimated one
    // never does (wisdom would hand it a measured plan).
    fftwf_plan plan = drapeaux == FFTW_ESTIMATE
                          ? nullptr
                          : fftwf_plan_dft_2d(m, m, w, w, FFTW_BACKWARD, drapeaux | FFTW_WISDOM_ONLY);
    if (plan == nullptr) plan = fftwf_plan_dft_2d(m, m, w, w, FFTW_BACKWARD, drapeaux);
    for (size_t k = 0; k < elements; ++k) {
        w[k][0] = static_cast<float>(k % 7);
        w[k][1] = 0;
    }
    for (auto _ : etat) {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(w[0][0]);
    }
    fftwf_destroy_plan(plan);
    fftwf_free(w);
}

void NuEstime(benchmark::State& etat) {
    Nu(etat, FFTW_ESTIMATE);
}

void NuMesure(benchmark::State& etat) {
    const int m = 2 * static_cast<int>(etat.range(0));
    const auto debut = std::chrono::steady_clock::now();
    MesurerPlans(m, Fils());
    const double mesure =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    Nu(etat, FFTW_MEASURE);
    etat.counters["mesure_s"] = mesure;
}

void Premiere(benchmark::State& etat) {
    const int n = static_cast<int>(etat.range(0));
    const auto& plaque = Plaque(n);
    std::vector<float> intensite;
    for (auto _ : etat) {
        Reconstructeur r;
        r.Charger(plaque, OptiqueDe(n));
        r.Intensite(1.0, intensite);
        benchmark::DoNotOptimize(intensite.data());
    }
}

// Distances after the first, 1 to 1.5 m by centimetres.
void Suivante(benchmark::State& etat) {
    const int n = static_cast<int>(etat.range(0));
    Reconstructeur r;
    r.Charger(Plaque(n), OptiqueDe(n));
    std::vector<float> intensite;
    r.Intensite(1.0, intensite);
    double d = 1.0;
    for (auto _ : etat) {
        d = d >= 1.5 ? 1.0 : d + 0.01;
        r.Intensite(d, intensite);
        benchmark::DoNotOptimize(intensite.data());
    }
    etat.counters["plans_mesures"] = r.PlansMesures() ? 1 : 0;
}

// The same under another print or beam: a phase plate (complex, its whole
// spectrum) or a beam diverging from 2 m (the light read between pixels).
void SuivanteVue(benchmark::State& etat, Impression impression, double source) {
    const int n = static_cast<int>(etat.range(0));
    Optique o = OptiqueDe(n);
    o.Source = source;
    Reconstructeur r;
    r.Charger(Plaque(n), o, impression);
    std::vector<float> intensite;
    r.Intensite(1.0, intensite);
    double d = 1.0;
    for (auto _ : etat) {
        d = d >= 1.5 ? 1.0 : d + 0.01;
        r.Intensite(d, intensite);
        benchmark::DoNotOptimize(intensite.data());
    }
}
void SuivantePhase(benchmark::State& etat) {
    SuivanteVue(etat, {ModelePlaque::Phase, 0}, 0);
}
void SuivanteDivergente(benchmark::State& etat) {
    SuivanteVue(etat, {}, 2.0);
}

// Keeps each run's time per iteration, in milliseconds, and its counters,
// by "name/side".
class Collecteur : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            const std::string cle = r.run_name.function_name + "/" + r.run_name.args;
            temps[cle] =
                r.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
            for (const auto& [nom, compteur] : r.counters)
                compteurs[cle + "/" + nom] = compteur.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> temps, compteurs;
};

} // namespace

int main(int argc, char** argv) {
    bool rapide = false;
    std::vector<int> cotes; // --cotes 1200,2400
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rapide") == 0) {
            rapide = true;
        } else if (std::strcmp(argv[i], "--cotes") == 0 && i + 1 < argc) {
            for (const char* c = argv[++i]; *c != '\0';) {
                char* fin = nullptr;
                const long cote = std::strtol(c, &fin, 10);
                if (fin == c) break;
                cotes.push_back(static_cast<int>(cote));
                c = *fin == ',' ? fin + 1 : fin;
            }
        } else {
            args.push_back(argv[i]);
        }
    }
    std::vector<std::pair<int, int>> tailles =
        rapide ? std::vector<std::pair<int, int>>{{256, 3}}
               : std::vector<std::pair<int, int>>{{1200, 20}, {2400, 6}, {4800, 3}};
    if (!cotes.empty()) {
        std::vector<std::pair<int, int>> choisies;
        for (const auto& t : tailles)
            if (std::find(cotes.begin(), cotes.end(), t.first) != cotes.end()) choisies.push_back(t);
        tailles = choisies;
    }
    const auto inscrire = [](const char* nom, auto fonction, int n, int iterations) {
        benchmark::RegisterBenchmark(nom, fonction)
            ->Arg(n)
            ->Iterations(iterations)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    };
    for (const auto& [n, iterations] : tailles) {
        inscrire("NuEstime", NuEstime, n, iterations);
        inscrire("Premiere", Premiere, n, std::max(2, iterations / 4));
        inscrire("Suivante", Suivante, n, iterations);
        inscrire("NuMesure", NuMesure, n, iterations);
        inscrire("PremiereMesuree", Premiere, n, std::max(2, iterations / 4));
        inscrire("SuivanteMesuree", Suivante, n, iterations);
        inscrire("SuivantePhase", SuivantePhase, n, iterations);
        inscrire("SuivanteDivergente", SuivanteDivergente, n, iterations);
    }
    int nargs = static_cast<int>(args.size());
    benchmark::Initialize(&nargs, args.data());
    Collecteur collecteur;
    benchmark::RunSpecifiedBenchmarks(&collecteur);
    benchmark::Shutdown();

    std::printf("\n%d fils, FFTW %s, simple précision, grille = 2 × côté\n", Fils(), fftwf_version);
    std::printf("| Côté (pix) | Grille | Inverse nue estimée (ms) | Inverse nue mesurée (ms) | "
                "Mesure des plans (s) | Première, estimés (ms) | Suivante, estimés (ms) | "
                "Première, mesurés (ms) | Suivante, mesurés (ms) | Suivante / nue mesurée | "
                "Première / nue mesurée |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const auto& [n, iterations] : tailles) {
        const auto t = [&](const char* nom) {
            return collecteur.temps[std::string(nom) + "/" + std::to_string(n)];
        };
        const double nuE = t("NuEstime"), nuM = t("NuMesure");
        const double mesure = collecteur.compteurs["NuMesure/" + std::to_string(n) + "/mesure_s"];
        std::printf("| %d | %d | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f | %.2f | %.2f |\n", n,
                    2 * n, nuE, nuM, mesure, t("Premiere"), t("Suivante"), t("PremiereMesuree"),
                    t("SuivanteMesuree"), nuM > 0 ? t("SuivanteMesuree") / nuM : 0.0,
                    nuM > 0 ? t("PremiereMesuree") / nuM : 0.0);
    }
    std::printf("\n| Côté (pix) | Suivante, mesurés (ms) | Suivante, plaque de phase (ms) | "
                "Suivante, faisceau divergent (ms) |\n|---:|---:|---:|---:|\n");
    for (const auto& [n, iterations] : tailles) {
        const auto t = [&](const char* nom) {
            return collecteur.temps[std::string(nom) + "/" + std::to_string(n)];
        };
        std::printf("| %d | %.1f | %.1f | %.1f |\n", n, t("SuivanteMesuree"), t("SuivantePhase"),
                    t("SuivanteDivergente"));
    }
    return 0;
}
