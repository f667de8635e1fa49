// A reader run in a child process: its model comes back whole, its refusal
// with its reason, and its death as a refused file, the caller going on.
#include "import/erreur_import.h"
#include "import/lecture_isolee.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zonaplot {
namespace {

TEST(LectureIsolee, LeModeleRevientEntier) {
    Modele3D envoye;
    for (int i = 0; i < 100000; ++i)
        AjouterSommet(envoye, i, -i * 0.5, 1e300);
    envoye.Triangles = {{0, 1, 2}, {99997, 99998, 99999}};
    envoye.SommetsIgnores = 7;
    const Modele3D recu = LireDansUnProcessus([&] { return envoye; });
    EXPECT_EQ(recu.Sommets, envoye.Sommets);
    EXPECT_EQ(recu.Triangles, envoye.Triangles);
    EXPECT_EQ(recu.SommetsIgnores, 7u);
    EXPECT_TRUE(LireDansUnProcessus([] { return Modele3D{}; }).Sommets.empty());
}

TEST(LectureIsolee, RefusEtMortDuLecteur) {
    const auto raison = [](const std::function<Modele3D()>& lire) {
        try {
            LireDansUnProcessus(lire);
        } catch (const ErreurLectureModele& e) {
            return std::string(e.what());
        }
        return std::string("lu");
    };
    EXPECT_EQ(raison([]() -> Modele3D { throw ErreurLectureModele("ligne 3 : rien"); }),
              "ligne 3 : rien");
    const std::string corrompu = "fichier corrompu ou illisible dans ce format";
    EXPECT_EQ(raison([]() -> Modele3D {
                  std::raise(SIGSEGV);
                  return {};
              }),
              corrompu);
    EXPECT_EQ(raison([]() -> Modele3D { std::abort(); }), corrompu);
    EXPECT_EQ(raison([]() -> Modele3D { throw std::runtime_error("autre"); }), corrompu);
}

std::string Raison(const std::function<Modele3D()>& lire, LimitesLecture limites) {
    try {
        LireDansUnProcessus(lire, nullptr, limites);
    } catch (const ErreurLectureModele& e) {
        return e.what();
    }
    return "lu";
}

// A reader that runs past its memory is refused with that reason, however
// it allocates and whoever catches the failure (Assimp catches every
// exception and reports a failed read); one that stays below its limit
// reads.
TEST(LectureIsolee, UnLecteurTropGourmandEstRefusePourSaMemoire) {
    LimitesLecture limites;
    limites.Memoire = size_t{64} << 20;
    const std::string trop = "la lecture demande trop de mémoire (plus de 64 Mio)";
    struct Cas {
        const char* Nom;
        std::function<Modele3D()> Lire;
        std::string Raison;
    };
    const Cas table[] = {
        {"en un bloc",
         [] {
             std::vector<char> bloc(size_t{256} << 20, 1);
             return Modele3D{{{double(bloc[7]), 0, 0}}, {}, 0};
         },
         trop},
        {"peu à peu",
         [] {
             Modele3D m;
             for (;;)
                 AjouterSommet(m, 1, 2, 3);
             return m;
         },
         trop},
        {"échec rattrapé par le lecteur",
         []() -> Modele3D {
             try {
                 std::vector<char> bloc(size_t{256} << 20, 1);
             } catch (...) {
                 throw ErreurLectureModele("fichier corrompu ou illisible dans ce format");
             }
             return {};
         },
         trop},
        {"sous la limite",
         [] {
             std::vector<char> bloc(size_t{16} << 20, 1);
             return Modele3D{{{double(bloc[7]), 0, 0}}, {}, 0};
         },
         "lu"},
    };
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer a refused allocation ends the process instead
    // of throwing, and its shadow memory counts in the address space that
    // the limit bounds: the limit cannot be seen at work there.
    (void)table;
    (void)limites;
#else
    for (const Cas& c : table)
        EXPECT_EQ(Raison(c.Lire, limites), c.Raison) << c.Nom;
#endif

    // The limits given for a file: at least a gibibyte, about eight times
    // the file, a minute of processor and more for a large file.
    const LimitesLecture petit = LimitesPourFichier(1000);
    EXPECT_GE(petit.Memoire, size_t{1} << 30);
    EXPECT_EQ(petit.Secondes, 60u);
    const LimitesLecture gros = LimitesPourFichier(size_t{500} << 20);
    EXPECT_GT(gros.Memoire, petit.Memoire);
    EXPECT_EQ(gros.Secondes, 560u);
}

TEST(LectureIsolee, UnLecteurSansFinEstArretePourSonTemps) {
    LimitesLecture limites;
    limites.Secondes = 1;
    EXPECT_EQ(Raison(
                  []() -> Modele3D {
                      std::atomic<unsigned long> tours{0};
                      for (;;)
                          tours.fetch_add(1, std::memory_order_relaxed);
                  },
                  limites),
              "la lecture prend trop de temps (plus de 1 s de calcul)");
}

// A pipe through which a reader in its child tells its process id, then
// waits forever.
class LecteurBloque {
  public:
    LecteurBloque() { EXPECT_EQ(::pipe(tube_), 0); }
    ~LecteurBloque() {
        ::close(tube_[0]);
        ::close(tube_[1]);
    }
    std::function<Modele3D()> Lecteur() const {
        const int fd = tube_[1];
        return [fd]() -> Modele3D {
            const pid_t moi = ::getpid();
            if (::write(fd, &moi, sizeof moi) != sizeof moi) ::_exit(9);
            for (;;)
                ::pause();
        };
    }
    pid_t Pid() const {
        pid_t pid = -1;
        EXPECT_EQ(::read(tube_[0], &pid, sizeof pid), static_cast<ssize_t>(sizeof pid));
        return pid;
    }

  private:
    int tube_[2] = {-1, -1};
};

// Gone, or dead and waiting for whoever adopted it to reap it.
bool Fini(pid_t pid) {
    std::ifstream etat("/proc/" + std::to_string(pid) + "/stat");
    std::string champ, nom, lettre;
    if (!(etat >> champ >> nom >> lettre)) return true;
    return lettre == "Z" || lettre == "X";
}

bool FiniAvant(pid_t pid, std::chrono::seconds delai) {
    const auto limite = std::chrono::steady_clock::now() + delai;
    while (std::chrono::steady_clock::now() < limite) {
        if (Fini(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Fini(pid);
}

// A stop asked from another thread kills the reader at once and leaves the
// call with CalculArrete.
TEST(LectureIsolee, UnArretTueLeLecteur) {
    LecteurBloque bloque;
    JetonArret arret;
    pid_t lecteur = -1;
    std::thread demandeur([&] {
        lecteur = bloque.Pid();
        arret.Demander();
    });
    const auto debut = std::chrono::steady_clock::now();
    EXPECT_THROW(LireDansUnProcessus(bloque.Lecteur(), &arret), CalculArrete);
    demandeur.join();
    EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(5));
    ASSERT_GT(lecteur, 0);
    EXPECT_TRUE(Fini(lecteur)) << "the reader was reaped before the call returned";
    // Asked before the start: nothing is started.
    EXPECT_THROW(LireDansUnProcessus([]() -> Modele3D { ::_exit(0); }, &arret), CalculArrete);
}

// The process that reads is killed (a force-quit): its reader dies too
// instead of going on alone.
TEST(LectureIsolee, LeLecteurMeurtAvecSonParent) {
    LecteurBloque bloque;
    const pid_t parent = ::fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        try {
            LireDansUnProcessus(bloque.Lecteur());
        } catch (...) {
        }
        ::_exit(0);
    }
    const pid_t lecteur = bloque.Pid();
    ASSERT_GT(lecteur, 0);
    EXPECT_FALSE(Fini(lecteur));
    ::kill(parent, SIGKILL);
    int etat = 0;
    ::waitpid(parent, &etat, 0);
    EXPECT_TRUE(FiniAvant(lecteur, std::chrono::seconds(5)));
    if (!Fini(lecteur)) ::kill(lecteur, SIGKILL);
}

} // namespace
} // namespace zonaplot
