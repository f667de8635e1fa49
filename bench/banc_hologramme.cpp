// Benchmark of the hologram engine against the term-by-term reference.
//
// Each scene runs in a child process so that its peak memory is its own:
// the engine first (every core; best time of a few runs, more for the
// small scenes), then the reference (one thread, one run), then the two
// images are compared. One line per scene: scene, reference time, engine
// time, ratio, peak memory of the engine's process. Scene 6 runs the engine
// only, and is also computed by zonaplot-calcul, whose peak memory is
// measured the same way; then zonaplot-calcul from a cold start against the
// engine's warm time, and on a 16384-pixel image of two points.
//
//   banc_hologramme [--rapide] [--sans-reference] [--seule N] [--fils N] [--calcul CHEMIN]
// --rapide keeps the scenes small (a smoke test for ctest); --seule N runs
// only the N-th line of the table (1-based); --fils N gives the engine N
// threads instead of every core.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "reference_hologramme.h"
#include "scenes.h"

using namespace zonaplot;
using namespace zonaplot::banc;

namespace {

struct Mesure {
    double Reference = -1;  // seconds, -1 when not run
    double Moteur = 0;
    long PicKio = 0;        // peak resident memory of the engine's process
    int Identique = -1;     // 1 identical, 0 different, -1 not compared
};

class SuiviMuet : public SuiviCalcul {};

int FilsMoteur = 0;

double Secondes(std::chrono::steady_clock::time_point debut) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
}

long PicActuelKio() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

Mesure MesurerDansCeProcessus(const SceneBanc& scene, bool avecReference, int repetitions) {
    Mesure m;
    const int32_t cote = std::stoi(scene.Reglages.CoteHolo);
    ImageHolo image(cote, cote);
    EtatHologramme etat;
    SuiviMuet suivi;
    m.Moteur = 1e300;
    // At least `repetitions` runs, and more for the small scenes, up to
    // about half a second, since their best time takes a few runs to settle.
    double total = 0;
    for (int r = 0; r < repetitions || (repetitions > 1 && total < 0.5 && r < 200); ++r) {
        const auto debut = std::chrono::steady_clock::now();
        CalculerHologramme(scene.Points, scene.Reglages, scene.Couleurs, etat, image, suivi,
                           OptionsCalcul{FilsMoteur});
        const double duree = Secondes(debut);
        m.Moteur = std::min(m.Moteur, duree);
        total += duree;
    }
    m.PicKio = PicActuelKio();
    if (avecReference && scene.AvecReference) {
        const auto debut = std::chrono::steady_clock::now();
        const auto ref = reference::CalculerReference(scene.Points, scene.Reglages, scene.Couleurs);
        m.Reference = Secondes(debut);
        m.Identique = ref.Image.Pixels() == image.Pixels() ? 1 : 0;
    }
    return m;
}

// Runs the measure in a child and brings its result back through a pipe.
Mesure MesurerAPart(const SceneBanc& scene, bool avecReference, int repetitions) {
    int tube[2];
    if (pipe(tube) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(tube[0]);
        const Mesure m = MesurerDansCeProcessus(scene, avecReference, repetitions);
        const ssize_t ecrit = write(tube[1], &m, sizeof m);
        _exit(ecrit == sizeof m ? 0 : 1);
    }
    close(tube[1]);
    Mesure m;
    const ssize_t lu = read(tube[0], &m, sizeof m);
    close(tube[0]);
    int statut = 0;
    waitpid(pid, &statut, 0);
    if (lu != sizeof m) {
        std::fprintf(stderr, "%s : la mesure a échoué\n", scene.Nom.c_str());
        return {};
    }
    return m;
}

// Peak resident memory (KiB) and time of a program run to its end.
bool Executer(const std::vector<std::string>& arguments, long& picKio, double& secondes) {
    const auto debut = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Its own messages would break the table.
        const int nul = open("/dev/null", O_WRONLY);
        if (nul >= 0) {
            dup2(nul, 1);
            dup2(nul, 2);
        }
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int statut = 0;
    rusage u{};
    wait4(pid, &statut, 0, &u);
    secondes = Secondes(debut);
    picKio = u.ru_maxrss;
    return WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
}

void EcrireListeObjets(const std::string& chemin, const std::vector<THoloObj>& points) {
    std::ofstream f(chemin, std::ios::binary);
    for (const THoloObj& p : points) {
        const char octets[3] = {static_cast<char>(p.X), static_cast<char>(p.Y), static_cast<char>(p.Z)};
        f.write(octets, 3);
    }
}

std::string Duree(double s) {
    char texte[32];
    if (s < 0) return "-";
    // Three significant digits down to the tenth of a millisecond.
    if (s >= 1) {
        std::snprintf(texte, sizeof texte, "%.2f s", s);
    } else {
        std::snprintf(texte, sizeof texte, s < 0.01 ? "%.2f ms" : "%.1f ms", s * 1000);
    }
    return texte;
}

// zonaplot-calcul from a cold start (a fresh process: threads, memory and
// file), against the engine's warm time for the same scene; then a large
// image of few points, whose cost is the bitmap's.
bool MesurerAFroid(const std::string& calcul) {
    const std::string liste = "/tmp/banc_zonaplot_froid.loh";
    const std::string bmp = "/tmp/banc_zonaplot_froid.bmp";
    const SceneBanc scene = FaireScene("1200 px, 400 pts", 1200, 400, 9);
    const Mesure chaud = MesurerAPart(scene, false, 3);
    EcrireListeObjets(liste, scene.Points);
    double meilleur = 1e300;
    bool ok = true;
    for (int r = 0; r < 10 && ok; ++r) {
        long pic = 0;
        double secondes = 0;
        ok = Executer({calcul, liste, "--taille-holo", scene.Reglages.CoteHolo, "-o", bmp}, pic, secondes);
        meilleur = std::min(meilleur, secondes);
    }
    std::printf("zonaplot-calcul à froid, %s : %s (meilleur de 10, écriture comprise) ; moteur à chaud %s, "
                "soit %.1f fois\n",
                scene.Nom.c_str(), ok ? Duree(meilleur).c_str() : "ÉCHEC", Duree(chaud.Moteur).c_str(),
                meilleur / chaud.Moteur);
    if (ok) {
        EcrireListeObjets(liste, {{50, 60, 70}, {150, 140, 30}});
        long pic = 0;
        double secondes = 0;
        ok = Executer({calcul, liste, "--taille-holo", "16384", "-o", bmp}, pic, secondes);
        std::ifstream f(bmp, std::ios::binary | std::ios::ate);
        const double octets = static_cast<double>(f.tellg());
        std::printf("zonaplot-calcul, 16384 px, 2 points : %s, pic mémoire %.1f Mio (%.2f fois le BMP de %.1f Mio)\n",
                    ok ? Duree(secondes).c_str() : "ÉCHEC", pic / 1024.0, pic * 1024.0 / octets,
                    octets / 1048576.0);
    }
    std::remove(liste.c_str());
    std::remove(bmp.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    bool rapide = false, sansReference = false;
    size_t seule = 0;
    std::string calcul;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rapide")) rapide = true;
        else if (!std::strcmp(argv[i], "--sans-reference")) sansReference = true;
        else if (!std::strcmp(argv[i], "--calcul") && i + 1 < argc) calcul = argv[++i];
        else if (!std::strcmp(argv[i], "--seule") && i + 1 < argc) seule = std::stoul(argv[++i]);
        else if (!std::strcmp(argv[i], "--fils") && i + 1 < argc) FilsMoteur = std::stoi(argv[++i]);
    }

    std::vector<SceneBanc> scenes = Scenes();
    if (rapide) {
        // Same settings, small images and few points: checks the bench itself.
        for (SceneBanc& s : scenes) {
            s.Reglages.CoteHolo = "60";
            s.Points.resize(std::min<size_t>(s.Points.size(), 8));
            s.AvecReference = true;
        }
        scenes.resize(3);
        calcul.clear();
    }

    std::printf("%-42s %12s %12s %9s %12s  %s\n", "scène", "référence", "moteur", "rapport", "pic mémoire",
                "image");
    bool toutIdentique = true;
    for (size_t i = 0; i < scenes.size(); ++i) {
        const SceneBanc& s = scenes[i];
        if (seule != 0 && seule != i + 1) continue;
        const Mesure m = MesurerAPart(s, !sansReference, rapide ? 1 : 3);
        char rapport[32] = "-";
        if (m.Reference > 0) std::snprintf(rapport, sizeof rapport, "%.0f x", m.Reference / m.Moteur);
        const char* etat = m.Identique == 1 ? "identique" : m.Identique == 0 ? "DIFFÉRENTE" : "-";
        if (m.Identique == 0) toutIdentique = false;
        std::printf("%-42s %12s %12s %9s %8.1f Mio  %s\n", s.Nom.c_str(), Duree(m.Reference).c_str(),
                    Duree(m.Moteur).c_str(), rapport, m.PicKio / 1024.0, etat);
        std::fflush(stdout);
    }

    if (!calcul.empty()) {
        const SceneBanc& s6 = scenes[5];
        const std::string liste = "/tmp/banc_zonaplot_scene6.loh";
        const std::string bmp = "/tmp/banc_zonaplot_scene6.bmp";
        EcrireListeObjets(liste, s6.Points);
        long pic = 0;
        double secondes = 0;
        const bool ok = Executer({calcul, liste, "--taille-holo", s6.Reglages.CoteHolo, "-o", bmp}, pic, secondes);
        std::printf("zonaplot-calcul, scène 6 : %s, %s (écriture du BMP comprise), pic mémoire %.1f Mio\n",
                    ok ? "réussi" : "ÉCHEC", Duree(secondes).c_str(), pic / 1024.0);
        std::remove(liste.c_str());
        std::remove(bmp.c_str());
        if (!ok) return 1;
        if (!MesurerAFroid(calcul)) return 1;
    }
    return toutIdentique ? 0 : 1;
}
