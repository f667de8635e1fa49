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
                     std::chrono::milliseconds apres = std::chrono::milliseconds(0),
                     const std::string& cible = std::string()) {
    std::vector<std::string> texte{ZONAPLOT_CALCUL};
    texte.insert(texte.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : texte) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> environnement;
    if (apres.count() == 0) {
        environnement = {"LD_PRELOAD=" + std::string(ZONAPLOT_INTERRUPTION),
                         "ZONAPLOT_TEST_SIGNAL=" + std::to_string(signal)};
        if (!cible.empty()) environnement.push_back("ZONAPLOT_TEST_CIBLE=" + cible);
    }
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string v(*e);
        if (!v.starts_with("LD_PRELOAD=") && !v.starts_with("ZONAPLOT_TEST_SIGNAL=") &&
            !v.starts_with("ZONAPLOT_TEST_CIBLE="))
            environnement.push_back(v);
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

// A file with another hard link cannot be replaced by a new one without
// parting the names: it is rewritten in its own place. An interruption then
// never leaves it cut short: during the computation nothing has been
// written yet (the old content stays under both names), and once the
// writing has begun the signal waits for the file to be whole.
TEST_F(Interruption, CibleRecriteEnPlaceJamaisTronquee) {
    const std::vector<uint8_t> ancien{'a', 'n', 'c', 'i', 'e', 'n'};
    // Interrupted at its first write into the target.
    Ecrire(Chemin("scene.loh"), {100, 100, 100, 60, 140, 20});
    for (const char* image : {"h.bmp", "h.png", "h.tif", "h.pdf"}) {
        SCOPED_TRACE(image);
        Ecrire(Chemin(image), ancien);
        std::filesystem::create_hard_link(Chemin(image), Chemin("lien"));
        std::vector<std::string> arguments{Chemin("scene.loh").string(), "-o", Chemin(image).string(),
                                           "--taille-holo", "64", "--page", "image"};
        if (std::string(image) != "h.pdf") arguments.resize(5);
        const int statut = LancerInterrompu(arguments, SIGINT, std::chrono::milliseconds(0), Chemin(image).string());
        ASSERT_TRUE(WIFSIGNALED(statut)) << statut;
        EXPECT_EQ(WTERMSIG(statut), SIGINT);
        const std::vector<uint8_t> octets = Lire(Chemin(image));
        EXPECT_EQ(Lire(Chemin("lien")), octets);
        // Whole: exactly the file an uninterrupted run writes.
        std::filesystem::remove(Chemin("lien"));
        std::filesystem::remove(Chemin(image));
        const int normal = LancerInterrompu(arguments, 0, std::chrono::milliseconds(1));
        ASSERT_TRUE(WIFEXITED(normal) && WEXITSTATUS(normal) == 0) << normal;
        const std::vector<uint8_t> attendu = Lire(Chemin(image));
        if (std::string(image) != "h.pdf") {
            EXPECT_EQ(octets, attendu);
        } else {
            EXPECT_EQ(octets.size(), attendu.size()); // the creation date may differ
        }
        std::filesystem::remove(Chemin(image));
    }
    // Ctrl+C during a long computation: the old content under both names.
    std::vector<uint8_t> points;
    for (int i = 0; i < 3 * 3000; ++i) points.push_back(static_cast<uint8_t>((i * 37 + i / 3) % 201));
    Ecrire(Chemin("scene.loh"), points);
    for (const char* image : {"h.bmp", "h.png"}) {
        Ecrire(Chemin(image), ancien);
        std::filesystem::create_hard_link(Chemin(image), Chemin("lien"));
        const int statut = LancerInterrompu({Chemin("scene.loh").string(), "-o", Chemin(image).string(),
                                             "--taille-holo", "3000", "--sans-limite", "--threads", "1"},
                                            SIGINT, std::chrono::milliseconds(300));
        ASSERT_TRUE(WIFSIGNALED(statut)) << image << " " << statut;
        EXPECT_EQ(Lire(Chemin(image)), ancien) << image;
        EXPECT_EQ(Lire(Chemin("lien")), ancien) << image;
        std::filesystem::remove(Chemin("lien"));
        std::filesystem::remove(Chemin(image));
    }
}

} // namespace
} // namespace zonaplot
