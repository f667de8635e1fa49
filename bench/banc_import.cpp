// Import of 3D models: a mesh of a million triangles imported and thinned to
// 5000 points, a cloud of two million points, both made here at start as
// binary PLY files in a temporary folder. Google Benchmark times the whole
// import (reading, Assimp, sampling, thinning); the peak memory of one
// import is measured in a child process of its own (counter "pic_Mio"),
// so that the generation and the other cases do not count.
//
//   banc_import [--rapide] [options of Google Benchmark]
// --rapide makes the models a hundred times smaller (a smoke test for ctest).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "import/importation.h"

using namespace zonaplot;

namespace {

std::filesystem::path Dossier;
bool Rapide = false;

void Ecrire(std::ofstream& f, const void* donnees, size_t taille) {
    f.write(static_cast<const char*>(donnees), static_cast<std::streamsize>(taille));
}

// A sphere with ripples, rows x columns quads cut in two.
std::filesystem::path Maillage(int lignes, int colonnes) {
    const auto chemin = Dossier / "maillage.ply";
    std::ofstream f(chemin, std::ios::binary);
    const long sommets = static_cast<long>(lignes + 1) * colonnes;
    const long faces = 2L * lignes * colonnes;
    f << "ply\nformat binary_little_endian 1.0\nelement vertex " << sommets
      << "\nproperty float x\nproperty float y\nproperty float z\nelement face " << faces
      << "\nproperty list uchar int vertex_indices\nend_header\n";
    for (int i = 0; i <= lignes; ++i) {
        const double theta = M_PI * i / lignes;
        for (int j = 0; j < colonnes; ++j) {
            const double phi = 2 * M_PI * j / colonnes;
            const double r = 1 + 0.05 * std::sin(12 * theta) * std::cos(9 * phi);
            const float p[3] = {static_cast<float>(r * std::sin(theta) * std::cos(phi)),
                                static_cast<float>(r * std::cos(theta)),
                                static_cast<float>(r * std::sin(theta) * std::sin(phi))};
            Ecrire(f, p, sizeof p);
        }
    }
    for (int i = 0; i < lignes; ++i)
        for (int j = 0; j < colonnes; ++j) {
            const int32_t a = i * colonnes + j, b = i * colonnes + (j + 1) % colonnes;
            const int32_t c = a + colonnes, d = b + colonnes;
            const uint8_t trois = 3;
            // Counter-clockwise seen from outside.
            const int32_t t1[3] = {a, b, c}, t2[3] = {b, d, c};
            Ecrire(f, &trois, 1);
            Ecrire(f, t1, sizeof t1);
            Ecrire(f, &trois, 1);
            Ecrire(f, t2, sizeof t2);
        }
    return chemin;
}

// Points scattered about a torus.
std::filesystem::path Nuage(long nombre) {
    const auto chemin = Dossier / "nuage.ply";
    std::ofstream f(chemin, std::ios::binary);
    f << "ply\nformat binary_little_endian 1.0\nelement vertex " << nombre
      << "\nproperty float x\nproperty float y\nproperty float z\nend_header\n";
    uint64_t etat = 12345;
    const auto hasard = [&etat] {
        etat = etat * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(etat >> 11) * 0x1.0p-53;
    };
    for (long i = 0; i < nombre; ++i) {
        const double u = 2 * M_PI * hasard(), v = 2 * M_PI * hasard(), e = 0.02 * hasard();
        const float p[3] = {static_cast<float>((1 + (0.4 + e) * std::cos(v)) * std::cos(u)),
                            static_cast<float>((0.4 + e) * std::sin(v)),
                            static_cast<float>((1 + (0.4 + e) * std::cos(v)) * std::sin(u))};
        Ecrire(f, p, sizeof p);
    }
    return chemin;
}

// The peak resident memory of one import, in a process of its own.
double PicMio(const std::filesystem::path& modele, const OptionsImport& options) {
    const pid_t enfant = fork();
    if (enfant == 0) {
        const ResultatImport r = ImporterModele3D(modele, options);
        _exit(r.Points.empty() ? 1 : 0);
    }
    int statut = 0;
    rusage u{};
    if (enfant < 0 || wait4(enfant, &statut, 0, &u) != enfant || !WIFEXITED(statut) || WEXITSTATUS(statut) != 0)
        return -1;
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void Importer(benchmark::State& etat, const std::filesystem::path& modele, OptionsImport options) {
    size_t points = 0;
    for (auto _ : etat) {
        const ResultatImport r = ImporterModele3D(modele, options);
        points = r.Points.size();
        benchmark::DoNotOptimize(r.Points.data());
    }
    etat.counters["points"] = static_cast<double>(points);
    etat.counters["pic_Mio"] = PicMio(modele, options);
}

// Reading alone (Assimp and the length check), for comparison.
void Lire(benchmark::State& etat, const std::filesystem::path& modele) {
    for (auto _ : etat) {
        const Modele3D m = LireModele3D(modele);
        benchmark::DoNotOptimize(m.Sommets.data());
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rapide") == 0)
            Rapide = true;
        else
            arguments.push_back(argv[i]);
    }
    int n = static_cast<int>(arguments.size());
    benchmark::Initialize(&n, arguments.data());

    Dossier = std::filesystem::temp_directory_path() / ("zonaplot-banc-import-" + std::to_string(getpid()));
    std::filesystem::create_directories(Dossier);
    // 500 x 1000 quads: a million triangles.
    const auto maillage = Rapide ? Maillage(50, 100) : Maillage(500, 1000);
    const auto nuage = Nuage(Rapide ? 20000 : 2000000);

    OptionsImport cinqMille;
    cinqMille.Points = 5000;
    OptionsImport faces = cinqMille;
    faces.FacesVisibles = true;
    const std::string suffixe = Rapide ? " (rapide)" : "";
    benchmark::RegisterBenchmark(("maillage 1 M triangles -> 5000 points" + suffixe).c_str(), Importer, maillage, cinqMille)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("maillage 1 M triangles, faces cachées -> 5000 points" + suffixe).c_str(), Importer,
                                 maillage, faces)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("nuage PLY 2 M points -> 2000 points" + suffixe).c_str(), Importer, nuage, OptionsImport{})
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("lecture seule du maillage" + suffixe).c_str(), Lire, maillage)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("lecture seule du nuage" + suffixe).c_str(), Lire, nuage)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::error_code ec;
    std::filesystem::remove_all(Dossier, ec);
    return 0;
}
