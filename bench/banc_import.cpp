// Import of 3D models: a mesh of a million triangles imported and thinned to
// 5000 points as a binary PLY, a binary STL and an OBJ, a three-million
// triangle STL, an OBJ of 100 000 one-triangle objects and a PLY cloud of
// two million points, all made here at start in a temporary folder. Google Benchmark times the whole
// import (reading, Assimp, sampling, thinning); the peak memory of one
// import is measured in a child process of its own (counter "pic_Mio"),
// so that the generation and the other cases do not count; "processeur_s"
// is the processor time of one import, the reader's child included.
//
//   banc_import [--rapide] [options of Google Benchmark]
// --rapide makes the models a hundred times smaller (a smoke test for ctest).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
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

enum class Format { Ply, Stl, Obj };

// A sphere with ripples, rows x columns quads cut in two, counter-clockwise
// seen from outside, written as a binary PLY, a binary STL or an OBJ.
std::filesystem::path Maillage(int lignes, int colonnes, Format format) {
    const char* const extensions[] = {"ply", "stl", "obj"};
    const auto chemin = Dossier / ("maillage-" + std::to_string(2L * lignes * colonnes) + "." +
                                   extensions[static_cast<int>(format)]);
    std::ofstream f(chemin, std::ios::binary);
    std::vector<std::array<float, 3>> sommets;
    for (int i = 0; i <= lignes; ++i) {
        const double theta = M_PI * i / lignes;
        for (int j = 0; j < colonnes; ++j) {
            const double phi = 2 * M_PI * j / colonnes;
            const double r = 1 + 0.05 * std::sin(12 * theta) * std::cos(9 * phi);
            sommets.push_back({static_cast<float>(r * std::sin(theta) * std::cos(phi)),
                               static_cast<float>(r * std::cos(theta)),
                               static_cast<float>(r * std::sin(theta) * std::sin(phi))});
        }
    }
    std::vector<std::array<int32_t, 3>> faces;
    for (int i = 0; i < lignes; ++i)
        for (int j = 0; j < colonnes; ++j) {
            const int32_t a = i * colonnes + j, b = i * colonnes + (j + 1) % colonnes;
            const int32_t c = a + colonnes, d = b + colonnes;
            faces.push_back({a, b, c});
            faces.push_back({b, d, c});
        }
    switch (format) {
    case Format::Ply:
        f << "ply\nformat binary_little_endian 1.0\nelement vertex " << sommets.size()
          << "\nproperty float x\nproperty float y\nproperty float z\nelement face " << faces.size()
          << "\nproperty list uchar int vertex_indices\nend_header\n";
        for (const auto& p : sommets)
            Ecrire(f, p.data(), sizeof p);
        for (const auto& t : faces) {
            const uint8_t trois = 3;
            Ecrire(f, &trois, 1);
            Ecrire(f, t.data(), sizeof t);
        }
        break;
    case Format::Stl: {
        const char entete[80] = "banc_import";
        const uint32_t nombre = static_cast<uint32_t>(faces.size());
        Ecrire(f, entete, sizeof entete);
        Ecrire(f, &nombre, sizeof nombre);
        for (const auto& t : faces) {
            const float normale[3] = {0, 0, 0};
            const uint16_t attribut = 0;
            Ecrire(f, normale, sizeof normale);
            for (int32_t s : t)
                Ecrire(f, sommets[static_cast<size_t>(s)].data(), 12);
            Ecrire(f, &attribut, sizeof attribut);
        }
        break;
    }
    case Format::Obj: {
        char ligne[96];
        for (const auto& p : sommets) {
            const int n = std::snprintf(ligne, sizeof ligne, "v %.6f %.6f %.6f\n", p[0], p[1], p[2]);
            Ecrire(f, ligne, static_cast<size_t>(n));
        }
        for (const auto& t : faces) {
            const int n = std::snprintf(ligne, sizeof ligne, "f %d %d %d\n", t[0] + 1, t[1] + 1, t[2] + 1);
            Ecrire(f, ligne, static_cast<size_t>(n));
        }
        break;
    }
    }
    return chemin;
}

// Many small parts, as some exporters write a scene: each one-triangle
// object with its own name and its own vertices.
std::filesystem::path Objets(int nombre) {
    const auto chemin = Dossier / "objets.obj";
    std::ofstream f(chemin, std::ios::binary);
    for (int i = 0; i < nombre; ++i) {
        const double x = (i % 300) * 1.5, y = (i / 300) * 1.5;
        f << "o objet" << i << "\nv " << x << ' ' << y << " 0\nv " << x + 1 << ' ' << y << " 0\nv " << x
          << ' ' << y + 1 << " 0\nf " << 3 * i + 1 << ' ' << 3 * i + 2 << ' ' << 3 * i + 3 << '\n';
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

// Processor seconds of this process and of its children reaped so far:
// the reader's child counts too, which the benchmark's own CPU time leaves
// out. On a loaded machine it tells more than the wall-clock time.
double Processeur() {
    double total = 0;
    for (const int qui : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage u{};
        getrusage(qui, &u);
        total += static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                 1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
    }
    return total;
}

void Importer(benchmark::State& etat, const std::filesystem::path& modele, OptionsImport options) {
    size_t points = 0;
    const double avant = Processeur();
    for (auto _ : etat) {
        const ResultatImport r = ImporterModele3D(modele, options);
        points = r.Points.size();
        benchmark::DoNotOptimize(r.Points.data());
    }
    etat.counters["processeur_s"] = (Processeur() - avant) / static_cast<double>(etat.iterations());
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
    // 500 x 1000 quads: a million triangles; 866 x 1732, three million.
    const int lignes = Rapide ? 50 : 500;
    const auto ply = Maillage(lignes, 2 * lignes, Format::Ply);
    const auto stl = Maillage(lignes, 2 * lignes, Format::Stl);
    const auto obj = Maillage(lignes, 2 * lignes, Format::Obj);
    const auto stl3 = Rapide ? Maillage(87, 173, Format::Stl) : Maillage(866, 1732, Format::Stl);
    const auto objets = Objets(Rapide ? 1000 : 100000);
    const auto nuage = Nuage(Rapide ? 20000 : 2000000);

    OptionsImport cinqMille;
    cinqMille.Points = 5000;
    OptionsImport faces = cinqMille;
    faces.FacesVisibles = true;
    const std::string suffixe = Rapide ? " (rapide)" : "";
    const auto enregistrer = [&](const std::string& nom, const std::filesystem::path& modele, const OptionsImport& o) {
        benchmark::RegisterBenchmark((nom + suffixe).c_str(), Importer, modele, o)->Unit(benchmark::kMillisecond);
    };
    enregistrer("PLY 1 M triangles -> 5000 points", ply, cinqMille);
    enregistrer("STL 1 M triangles -> 5000 points", stl, cinqMille);
    enregistrer("OBJ 1 M triangles -> 5000 points", obj, cinqMille);
    enregistrer("PLY 1 M triangles, faces cachées -> 5000 points", ply, faces);
    enregistrer("STL 3 M triangles -> 5000 points", stl3, cinqMille);
    enregistrer("OBJ 100 000 objets d'un triangle -> 5000 points", objets, cinqMille);
    enregistrer("nuage PLY 2 M points -> 2000 points", nuage, OptionsImport{});
    benchmark::RegisterBenchmark(("lecture seule du maillage PLY" + suffixe).c_str(), Lire, ply)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("lecture seule du nuage" + suffixe).c_str(), Lire, nuage)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::error_code ec;
    std::filesystem::remove_all(Dossier, ec);
    return 0;
}
