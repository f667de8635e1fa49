// zonaplot-calcul interrupted while it writes its image: the signal still
// ends it, and its temporary file is gone. The interruption comes from a
// library loaded into the program that raises the signal right after the
// first bytes reach the temporary file, so the test does not depend on timing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dossier_temporaire.h"

extern char** environ;

namespace zonaplot {
namespace {

using Interruption = test::DossierTemporaire;

// Runs zonaplot-calcul with the interrupting library (or, with `apres` set,
// sends it the signal after that long); gives the wait status.
int LancerInterrompu(const std::vector<std::string>& arguments, int signal,
                     std::chrono::milliseconds apres = std::chrono::milliseconds(0)) {
    std::vector<std::string> texte{ZONAPLOT_CALCUL};
    texte.insert(texte.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : texte) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> environnement;
    if (apres.count() == 0) {
        environnement = {"LD_PRELOAD=" + std::string(ZONAPLOT_INTERRUPTION),
                         "ZONAPLOT_TEST_SIGNAL=" + std::to_string(signal)};
    }
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string v(*e);
        if (!v.starts_with("LD_PRELOAD=") && !v.starts_with("ZONAPLOT_TEST_SIGNAL=")) environnement.push_back(v);
    }
    std::vector<char*> envp;
    for (std::string& v : environnement) envp.push_back(v.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Whatever the test runner ignores or blocks, the program starts with
    // the signals as a terminal would give them.
    posix_spawnattr_t attributs;
    posix_spawnattr_init(&attributs);
    sigset_t signaux;
    sigemptyset(&signaux);
    posix_spawnattr_setsigmask(&attributs, &signaux);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signaux, s);
    posix_spawnattr_setsigdefault(&attributs, &signaux);
    posix_spawnattr_setflags(&attributs, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int erreur = posix_spawn(&pid, argv[0], &actions, &attributs, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributs);
    posix_spawn_file_actions_destroy(&actions);
    if (erreur != 0) return -1;
    if (apres.count() != 0) {
        std::this_thread::sleep_for(apres);
        kill(pid, signal);
    }
    int statut = 0;
    waitpid(pid, &statut, 0);
    return statut;
}

TEST_F(Interruption, LeSignalTermineLeProgrammeSansLaisserDeTemporaire) {
    Ecrire(Chemin("scene.loh"), {100, 100, 100, 60, 140, 20});
    Ecrire(Chemin("ancienne.bmp"), {'a', 'n', 'c', 'i', 'e', 'n'});
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (const char* image : {"neuve.bmp", "ancienne.bmp", "neuve.png", "neuve.tif", "neuve.pdf"}) {
            const int statut = LancerInterrompu(
                {Chemin("scene.loh").string(), "-o", Chemin(image).string(), "--taille-holo", "64"}, signal);
            // Ended by the signal itself: the shell shows 128 + its number, 130 for Ctrl+C.
            ASSERT_TRUE(WIFSIGNALED(statut)) << signal << " " << image << " " << statut;
            EXPECT_EQ(WTERMSIG(statut), signal);
            EXPECT_EQ(Contenu(), (std::vector<std::string>{"ancienne.bmp", "scene.loh"})) << signal;
            EXPECT_EQ(Lire(Chemin("ancienne.bmp")), (std::vector<uint8_t>{'a', 'n', 'c', 'i', 'e', 'n'}));
        }
    }
}

// Ctrl+C during a long computation, before any file exists: the program
// ends by the signal (130 in a shell), leaving no file of any format.
TEST_F(Interruption, CtrlCPendantLeCalcul) {
    std::vector<uint8_t> points;
    for (int i = 0; i < 3 * 3000; ++i) points.push_back(static_cast<uint8_t>((i * 37 + i / 3) % 201));
    Ecrire(Chemin("scene.loh"), points);
    for (const char* image : {"h.bmp", "h.png", "h.tif", "h.pdf"}) {
        const auto debut = std::chrono::steady_clock::now();
        const int statut = LancerInterrompu({Chemin("scene.loh").string(), "-o", Chemin(image).string(),
                                             "--taille-holo", "3000", "--sans-limite", "--threads", "1"},
                                            SIGINT, std::chrono::milliseconds(300));
        ASSERT_TRUE(WIFSIGNALED(statut)) << image << " " << statut;
        EXPECT_EQ(WTERMSIG(statut), SIGINT);
        // Well before the computation's end (minutes).
        EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(20));
        EXPECT_EQ(Contenu(), (std::vector<std::string>{"scene.loh"})) << image;
    }
}

} // namespace
} // namespace zonaplot
