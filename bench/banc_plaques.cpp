// Benchmark of the engine on printer plates: one scene per run, given on the
// command line, its rows dropped as they come (the writers are measured
// elsewhere). Prints the time of the normalisation pass (with the building
// of the zones and the passes' preparation) and of the pixel pass, the
// terms the pixel pass covers and their rate, the machine's load average
// and the peak resident memory of the process. On a shared machine the
// process's processor time (user and system, every thread) says more of
// the work than the elapsed time: both are printed.
//
//   banc_plaques [--cote N] [--points N] [--graine N] [--resolution DPI]
//                [--mode min|nb|rayon|sans] [--etendue E] [--niveaux]
//                [--taille-objet P] [--lignes K] [--secondes S] [--fils N] [--exactes]
// Defaults: 16384 px, 2000 points, 4000 dpi, "Taille min lambda" 2 (the
// printer's finest fringe), black and white. --niveaux computes 256 levels
// (with the normalisation pass); --lignes K stops the computation after K
// rows of its current pass, --secondes S after S seconds (for the memory of
// plates too large to compute here); --exactes turns the approximate sums
// off.
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "core/calcul.h"
#include "core/moteur/moteur_reserve.h"
#include "core/moteur/moteur_tables.h"
#include "reference_hologramme.h"

using namespace zonaplot;

namespace {

using Horloge = std::chrono::steady_clock;

double Secondes(Horloge::time_point a, Horloge::time_point b) { return std::chrono::duration<double>(b - a).count(); }

class SortieJetee final : public SortieImage {
public:
    size_t MemoireAPrendre(int32_t) const override { return 0; }
    void Ligne(int32_t, const Couleur*, int32_t) override {}
};

class Chrono final : public SuiviCalcul {
public:
    explicit Chrono(int64_t lignesMax) : lignesMax_(lignesMax) {}
    void Etape(const std::string& texte) override {
        if (texte == "Calcul") calcul = Horloge::now();
    }
    void LigneTerminee() override {
        if (lignesMax_ > 0 && ++lignes_ >= lignesMax_) throw CalculArrete();
    }
    Horloge::time_point calcul{};

private:
    int64_t lignesMax_;
    int64_t lignes_ = 0;
};

double Processeur() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

std::string Charge() {
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return a + " " + b + " " + c;
}

// Terms the pixel pass adds: with a limit, the pixels of each disc on the
// plate; without, every pixel for every zone.
double TermesCouverts(const std::vector<THoloProp>& zones, int32_t taille, bool limiter) {
    if (!limiter) return static_cast<double>(zones.size()) * taille * taille;
    double total = 0;
    for (const THoloProp& z : zones) {
        if (z.R2Max <= 0) continue;
        const int64_t r = moteur::RacineStricte(z.R2Max);
        for (int64_t y = std::max<int64_t>(0, z.Y - r); y <= std::min<int64_t>(taille - 1, z.Y + r); ++y) {
            const int64_t b2 = (y - z.Y) * (y - z.Y);
            if (b2 >= z.R2Max) continue;
            const int64_t a = moteur::RacineStricte(z.R2Max - b2);
            const int64_t debut = std::max<int64_t>(0, z.X - a), fin = std::min<int64_t>(taille - 1, z.X + a);
            if (debut <= fin) total += static_cast<double>(fin - debut + 1);
        }
    }
    return total;
}

} // namespace

int main(int argc, char** argv) {
    int cote = 16384, points = 2000, fils = 0;
    unsigned graine = 7;
    long lignes = 0;
    double limite = 0;
    std::string resolution = "4000", mode = "min", etendue = "2", tailleObjet = "60";
    bool niveaux = false, exactes = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool suite = i + 1 < argc;
        if (a == "--cote" && suite) cote = std::stoi(argv[++i]);
        else if (a == "--points" && suite) points = std::stoi(argv[++i]);
        else if (a == "--graine" && suite) graine = static_cast<unsigned>(std::stoul(argv[++i]));
        else if (a == "--resolution" && suite) resolution = argv[++i];
        else if (a == "--mode" && suite) mode = argv[++i];
        else if (a == "--etendue" && suite) etendue = argv[++i];
        else if (a == "--taille-objet" && suite) tailleObjet = argv[++i];
        else if (a == "--lignes" && suite) lignes = std::stol(argv[++i]);
        else if (a == "--fils" && suite) fils = std::stoi(argv[++i]);
        else if (a == "--secondes" && suite) limite = std::stod(argv[++i]);
        else if (a == "--niveaux") niveaux = true;
        else if (a == "--exactes") exactes = true;
        else {
            std::fprintf(stderr, "option inconnue : %s\n", a.c_str());
            return 2;
        }
    }
    SaisieReglages saisie = reference::Saisie(std::to_string(cote).c_str(), mode != "sans",
                                              mode == "nb" ? 0 : mode == "rayon" ? 1 : 2, etendue.c_str());
    saisie.ResImp = resolution;
    saisie.TailleObjet = tailleObjet;
    const SaisieCouleurs couleurs{!niveaux, 0, 1};
    const std::vector<THoloObj> scene = reference::PointsAleatoires(points, graine);
    int32_t taille = 0;
    const ReglagesHolo r = LireReglages(saisie, taille);
    // Counted for whole computations only: on a large plate of many points
    // the count itself takes long.
    const double termes = lignes > 0 || limite > 0 ? 0 : TermesCouverts(ConstruireZones(scene, r), taille, r.Limiter);

    EtatHologramme etat;
    etat.Reserve = std::make_shared<moteur::Reserve>();
    etat.Reserve->Approcher = !exactes;
    SortieJetee sortie;
    Chrono chrono(lignes);
    JetonArret jeton;
    OptionsCalcul options{fils};
    options.Arret = &jeton;
    const auto debut = Horloge::now();
    const double processeurDebut = Processeur();
    std::mutex verrou;
    std::condition_variable fini;
    bool termine = false;
    std::thread minuterie([&] {
        if (limite <= 0) return;
        std::unique_lock<std::mutex> garde(verrou);
        if (!fini.wait_for(garde, std::chrono::duration<double>(limite), [&] { return termine; })) jeton.Demander();
    });
    bool arrete = false;
    try {
        CalculerHologramme(scene, saisie, couleurs, etat, sortie, chrono, options);
    } catch (const CalculArrete&) {
        arrete = true;
    }
    const auto fin = Horloge::now();
    const double processeur = Processeur() - processeurDebut;
    {
        std::lock_guard<std::mutex> garde(verrou);
        termine = true;
    }
    fini.notify_all();
    minuterie.join();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const bool pixels = chrono.calcul != Horloge::time_point{};
    const double normalisation = Secondes(debut, pixels ? chrono.calcul : fin);
    const double passe = pixels ? Secondes(chrono.calcul, fin) : 0;
    std::printf("%d px, %d points, %s %s, %s dpi, %s%s : normalisation et préparation %.2f s, passe des pixels "
                "%.2f s, %.3g termes couverts, %.3g termes/s%s ; temps processeur %.2f s (%.3g termes par seconde de "
                "processeur) ; pic mémoire %.1f Mio ; charge %s\n",
                cote, points, mode.c_str(), etendue.c_str(), resolution.c_str(), niveaux ? "256 niveaux" : "noir et blanc",
                exactes ? ", passes exactes" : "", normalisation, passe, termes,
                arrete || passe <= 0 ? 0.0 : termes / passe, arrete ? " (arrêté)" : "", processeur,
                arrete ? 0.0 : termes / processeur, u.ru_maxrss / 1024.0,
                Charge().c_str());
    return 0;
}
