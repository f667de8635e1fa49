// Benchmark of the reconstruction against a bare FFTW multiply-and-inverse.
//
// For 1200, 2400 and 4800 pixels:
// - Nu: the reference, complex double, planned with FFTW_ESTIMATE on every
//   core: one multiplication by a transfer function held in memory and one
//   inverse 2D transform, in place;
// - Premiere: a new Reconstructeur loads a plate and gives the light at one
//   distance (arrays, plans, spectrum, transfer function, inverse,
//   intensity);
// - Suivante: the same object, another distance each time (transfer
//   function computed, multiplication, inverse, intensity).
// Then a table: first and further times beside the reference, and the
// ratio of the further time to it. The plate is random levels: the
// transforms' time does not depend on what they transform.
//
//   banc_reconstruction [--rapide] [options of Google Benchmark]
// --rapide runs 256 pixels only (a smoke test for ctest).
#include "core/reconstruction/reconstructeur.h"

#include <benchmark/benchmark.h>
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

void Nu(benchmark::State& etat) {
    const int n = static_cast<int>(etat.range(0));
    const size_t elements = static_cast<size_t>(n) * static_cast<size_t>(n);
    static bool threads = (fftw_init_threads(), true);
    (void)threads;
    fftw_plan_with_nthreads(Fils());
    auto* a = fftw_alloc_complex(elements);
    auto* h = fftw_alloc_complex(elements);
    auto* w = fftw_alloc_complex(elements);
    const fftw_plan plan = fftw_plan_dft_2d(n, n, w, w, FFTW_BACKWARD, FFTW_ESTIMATE);
    for (size_t k = 0; k < elements; ++k) {
        a[k][0] = static_cast<double>(k % 7);
        a[k][1] = 0;
        h[k][0] = std::cos(static_cast<double>(k));
        h[k][1] = std::sin(static_cast<double>(k));
    }
    for (auto _ : etat) {
        for (size_t k = 0; k < elements; ++k) {
            w[k][0] = a[k][0] * h[k][0] - a[k][1] * h[k][1];
            w[k][1] = a[k][0] * h[k][1] + a[k][1] * h[k][0];
        }
        fftw_execute(plan);
        benchmark::DoNotOptimize(w[0][0]);
    }
    fftw_destroy_plan(plan);
    fftw_free(a);
    fftw_free(h);
    fftw_free(w);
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
void MesurerDistancesSuivantes(benchmark::State& etat, Reconstructeur& r) {
    std::vector<float> intensite;
    r.Intensite(1.0, intensite);
    double d = 1.0;
    for (auto _ : etat) {
        d = d >= 1.5 ? 1.0 : d + 0.01;
        r.Intensite(d, intensite);
        benchmark::DoNotOptimize(intensite.data());
    }
}

void Suivante(benchmark::State& etat) {
    const int n = static_cast<int>(etat.range(0));
    Reconstructeur r;
    r.Charger(Plaque(n), OptiqueDe(n));
    MesurerDistancesSuivantes(etat, r);
}

// The same with the inverse transform measured first (the window does it
// once per size when idle, and keeps the wisdom); the measuring time goes to
// the counter "apprentissage_s".
void SuivanteMesuree(benchmark::State& etat) {
    const int n = static_cast<int>(etat.range(0));
    Reconstructeur r;
    r.Charger(Plaque(n), OptiqueDe(n));
    const auto debut = std::chrono::steady_clock::now();
    r.ApprendrePlans(DureeApprentissagePlans);
    const double apprentissage =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    MesurerDistancesSuivantes(etat, r);
    etat.counters["apprentissage_s"] = apprentissage;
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
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rapide") == 0) {
            rapide = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    const std::vector<std::pair<int, int>> tailles =
        rapide ? std::vector<std::pair<int, int>>{{256, 3}}
               : std::vector<std::pair<int, int>>{{1200, 40}, {2400, 12}, {4800, 4}};
    for (const auto& [n, iterations] : tailles) {
        benchmark::RegisterBenchmark("Nu", Nu)
            ->Arg(n)
            ->Iterations(iterations)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Premiere", Premiere)
            ->Arg(n)
            ->Iterations(std::max(2, iterations / 4))
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Suivante", Suivante)
            ->Arg(n)
            ->Iterations(iterations)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("SuivanteMesuree", SuivanteMesuree)
            ->Arg(n)
            ->Iterations(iterations)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    int nargs = static_cast<int>(args.size());
    benchmark::Initialize(&nargs, args.data());
    Collecteur collecteur;
    benchmark::RunSpecifiedBenchmarks(&collecteur);
    benchmark::Shutdown();

    std::printf("\n%d fils, FFTW %s\n", Fils(), fftw_version);
    std::printf(
        "| Côté (pix) | FFTW nu, double (ms) | Première (ms) | Suivante (ms) | Suivante / nu "
        "| Suivante, plans mesurés (ms) | Mesurée / nu | Mesure des plans (s) |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const auto& [n, iterations] : tailles) {
        const auto t = [&](const char* nom) {
            return collecteur.temps[std::string(nom) + "/" + std::to_string(n)];
        };
        const double nu = t("Nu"), premiere = t("Premiere"), suivante = t("Suivante"),
                     mesuree = t("SuivanteMesuree");
        const double apprentissage =
            collecteur.compteurs["SuivanteMesuree/" + std::to_string(n) + "/apprentissage_s"];
        std::printf("| %d | %.1f | %.1f | %.1f | %.2f | %.1f | %.2f | %.1f |\n", n, nu, premiere,
                    suivante, nu > 0 ? suivante / nu : 0.0, mesuree, nu > 0 ? mesuree / nu : 0.0,
                    apprentissage);
    }
    return 0;
}
