// What a safe write does to each kind of target: replaced, refused, written
// in place or written directly, and never left half-done without an error.
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "dossier_temporaire.h"
#include "files/ecriture_sure.h"
#include "files/erreurs_fichier.h"

namespace zonaplot {
namespace {

namespace fs = std::filesystem;
using Octets = std::vector<uint8_t>;

// The unprivileged user the tests become when they run as root, so that
// permissions mean what they mean for an ordinary user.
constexpr uid_t Personne = 65534;

// Each value travels as the exit status of a DansUnProcessus child, so it must fit in 0 to 255.
// PasDeCompte marks a child that could not become Personne.
enum Issue : int { Reussi = 0, Refuse = 1, Incomplet = 2, Autre = 3, PasDeCompte = 4 };

// ErreurFichierIncomplet is caught before ErreurCreationFichier so that a partial write is told
// apart from a refusal. Any other exception counts as Autre.
Issue EssayerEcrire(const fs::path& p, const Octets& octets) {
    try {
        EcrireFichierSur(p, octets);
        return Reussi;
    } catch (const ErreurFichierIncomplet&) {
        return Incomplet;
    } catch (const ErreurCreationFichier&) {
        return Refuse;
    } catch (...) {
        return Autre;
    }
}

struct stat Etat(const fs::path& p) {
    // lstat describes a link or device node itself, not what it names. A failed call fails the
    // test and returns a zeroed struct.
    struct stat e {};
    EXPECT_EQ(::lstat(p.c_str(), &e), 0) << p;
    return e;
}

class Ecriture : public test::DossierTemporaire {
protected:
    static bool EstRoot() { return ::geteuid() == 0; }

    // Runs `corps` in a child process, as an ordinary user when the tests run
    // as root unless `garderDroits`, and gives its result.
    static int DansUnProcessus(const std::function<int()>& corps, bool garderDroits = false) {
        // In a child, a change of user, file size limit or signal handling leaves the test process
        // untouched.
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The groups go first, then the group id, then the user id: once the user id is no
            // longer root, the other two can no longer be changed.
            if (!garderDroits && EstRoot() && (::setgroups(0, nullptr) != 0 || ::setgid(Personne) != 0 || ::setuid(Personne) != 0)) {
                ::_exit(PasDeCompte);
            }
            ::_exit(corps());
        }
        int statut = 0;
        ::waitpid(pid, &statut, 0);
        // A child killed by a signal gives −1, which matches no Issue.
        return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
    }

    // Gives `p` to the ordinary user of DansUnProcessus.
    static void Donner(const fs::path& p) {
        // Without root no user switch takes place, so the files already belong to the writer.
        if (EstRoot()) {
            ASSERT_EQ(::lchown(p.c_str(), Personne, Personne), 0) << p;
        }
    }

    std::vector<std::string> Temporaires() const {
        std::vector<std::string> t;
        for (const std::string& nom : Contenu())
            if (nom.find(".tmp-") != std::string::npos) t.push_back(nom);
        return t;
    }
};

TEST_F(Ecriture, UnFichierProtegeEnEcritureEstRefuseEtLaisseIntact) {
    Donner(Dossier());
    const auto p = Chemin("protege.hol");
    Ecrire(p, {1, 2, 3});
    Donner(p);
    // The folder and the file belong to the writer, so a rename in the folder would be allowed;
    // the 0444 file must still not be replaced.
    fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(DansUnProcessus([&] { return EssayerEcrire(p, {9}); }), Refuse);
    EXPECT_EQ(Lire(p), (Octets{1, 2, 3}));
    EXPECT_EQ(Etat(p).st_mode & 07777, 0444u);
    EXPECT_EQ(Contenu(), std::vector<std::string>{"protege.hol"});
}

TEST_F(Ecriture, DansUnDossierEnLectureSeuleUnFichierInscriptibleEstEcritEnPlace) {
    const auto p = Chemin("scene.hol");
    Ecrire(p, {1, 2, 3, 4, 5, 6});
    const auto protege = Chemin("protege.hol");
    Ecrire(protege, {7});
    for (const auto& f : {p, protege}) Donner(f);
    fs::permissions(protege, fs::perms::owner_read);
    Donner(Dossier());
    // With r-x for the owner and x for others, nothing can be created or renamed in the folder, so
    // writing in place is the only way to update the file.
    fs::permissions(Dossier(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_exec);
    // The inode proves that the file was rewritten, not replaced.
    const ino_t inode = Etat(p).st_ino;

    EXPECT_EQ(DansUnProcessus([&] { return EssayerEcrire(p, {8, 9}); }), Reussi);
    EXPECT_EQ(Lire(p), (Octets{8, 9})); // the old, longer content is cut
    EXPECT_EQ(Etat(p).st_ino, inode);
    EXPECT_EQ(DansUnProcessus([&] { return EssayerEcrire(protege, {1}); }), Refuse);
    EXPECT_EQ(Lire(protege), Octets{7});
    // A new file cannot be made there.
    EXPECT_EQ(DansUnProcessus([&] { return EssayerEcrire(Chemin("neuf.hol"), {1}); }), Refuse);
    fs::permissions(Dossier(), fs::perms::owner_all);
    EXPECT_EQ(Contenu(), (std::vector<std::string>{"protege.hol", "scene.hol"}));
}

// In a shared folder with the sticky bit (as /tmp), only the owner of a file
// may rename over it: another user allowed to write it writes it in place.
TEST_F(Ecriture, DansUnDossierPartageLeFichierDUnAutreEstEcritEnPlace) {
    if (!EstRoot()) GTEST_SKIP() << "a file of another user needs root to be made";
    ::chmod(Dossier().c_str(), 01777);
    const auto p = Chemin("commun.hol");
    Ecrire(p, {1, 2, 3});
    ::chmod(p.c_str(), 0666);
    const ino_t inode = Etat(p).st_ino;
    EXPECT_EQ(DansUnProcessus([&] { return EssayerEcrire(p, {4}); }), Reussi);
    EXPECT_EQ(Lire(p), Octets{4});
    EXPECT_EQ(Etat(p).st_ino, inode);
    EXPECT_EQ(Etat(p).st_uid, 0u);
    EXPECT_EQ(Contenu(), std::vector<std::string>{"commun.hol"});
}

TEST_F(Ecriture, UnFichierAPlusieursLiensLesGardeTous) {
    const auto p = Chemin("scene.hol");
    Ecrire(p, {1, 2, 3});
    fs::create_hard_link(p, Chemin("copie.hol"));
    EcrireFichierSur(p, Octets{4, 5});
    EXPECT_EQ(Lire(Chemin("copie.hol")), (Octets{4, 5}));
    // A replace by rename would leave copie.hol with the old bytes and one link per name; instead
    // both names share the inode and the new content.
    EXPECT_EQ(Etat(p).st_nlink, 2u);
    EXPECT_EQ(Etat(p).st_ino, Etat(Chemin("copie.hol")).st_ino);
    EXPECT_EQ(Contenu(), (std::vector<std::string>{"copie.hol", "scene.hol"}));
}

// A write that fails halfway, as on a full disk: the file size limit stops
// it after a few bytes.
TEST_F(Ecriture, UnEchecEnCoursDeRouteLaisseLeFichierIntactOuEstDitIncomplet) {
    struct Cas {
        bool AutreLien;
        Issue Attendue;
        bool Intact;
    };
    // Without another link, the write goes through a temporary and is refused, leaving the file as
    // it was. With a hard link it is written in place, so the old bytes are already overwritten
    // when the limit stops it, and the error says incomplete.
    for (const Cas c : {Cas{false, Refuse, true}, Cas{true, Incomplet, false}}) {
        const auto p = Chemin("image.bmp");
        Ecrire(p, Octets(10, 1));
        if (c.AutreLien) fs::create_hard_link(p, Chemin("lien.bmp"));
        // Privileges are kept: the size limit applies to whoever writes, so no user switch is
        // needed.
        const Issue issue = static_cast<Issue>(DansUnProcessus([&] {
            ::signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limite{100, 100};
            ::setrlimit(RLIMIT_FSIZE, &limite);
            return EssayerEcrire(p, Octets(1000, 2));
        }, true));
        EXPECT_EQ(issue, c.Attendue) << c.AutreLien;
        EXPECT_EQ(Lire(p) == Octets(10, 1), c.Intact) << c.AutreLien;
        // Both cases must remove their temporary.
        EXPECT_TRUE(Temporaires().empty());
        fs::remove(p);
        fs::remove(Chemin("lien.bmp"));
    }
}

TEST_F(Ecriture, LeTemporaireNaitAvecLesDroitsDuFichierRemplace) {
    // With a umask of 0, the temporary's mode shows what the write gave it rather than what a mask
    // left. The old mask is set back after the loop.
    const mode_t ancienMasque = ::umask(0);
    for (const mode_t mode : {0600u, 0640u, 0604u}) {
        const auto p = Chemin("prive.hol");
        Ecrire(p, {1});
        ::chmod(p.c_str(), mode);
        bool vu = false;
        EcrireFichierSur(p, [&](FluxEcriture& flux) {
            const std::vector<std::string> t = Temporaires();
            // The callback runs while the temporary exists, so its mode can be read before any
            // content is written.
            ASSERT_EQ(t.size(), 1u);
            EXPECT_EQ(Etat(Chemin(t[0])).st_mode & 07777, mode) << t[0];
            vu = true;
            flux.Ecrire(Octets{2});
        });
        EXPECT_TRUE(vu);
        EXPECT_EQ(Etat(p).st_mode & 07777, mode);
        EXPECT_EQ(Lire(p), Octets{2});
    }
    ::umask(ancienMasque);
}

TEST_F(Ecriture, ProprietaireEtGroupeSontGardes) {
    if (!EstRoot()) GTEST_SKIP() << "giving a file to another user needs root";
    const auto p = Chemin("scene.hol");
    Ecrire(p, {1});
    // A group different from the owner makes a swap of user and group ids visible.
    ASSERT_EQ(::chown(p.c_str(), Personne, Personne + 1), 0);
    ::chmod(p.c_str(), 0640);
    EcrireFichierSur(p, Octets{2, 3});
    const struct stat e = Etat(p);
    EXPECT_EQ(e.st_uid, Personne);
    EXPECT_EQ(e.st_gid, Personne + 1);
    EXPECT_EQ(e.st_mode & 07777, 0640u);
    EXPECT_EQ(Lire(p), (Octets{2, 3}));
}

TEST_F(Ecriture, UnLienPendantCreeLeFichierQuIlNomme) {
    fs::create_directories(Chemin("a"));
    fs::create_directories(Chemin("b"));
    // Relative links, each read from its own folder.
    fs::create_symlink("manquant.bmp", Chemin("lien.bmp"));
    // Relative targets resolve from the link's own folder: a/premier.bmp reaches b/second.bmp,
    // whose "vraie.bmp" means b/vraie.bmp.
    fs::create_symlink("../b/second.bmp", Chemin("a/premier.bmp"));
    fs::create_symlink("vraie.bmp", Chemin("b/second.bmp"));
    EcrireFichierSur(Chemin("lien.bmp"), Octets{1, 2});
    EcrireFichierSur(Chemin("a/premier.bmp"), Octets{3});
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Chemin("lien.bmp"))));
    EXPECT_EQ(Lire(Chemin("manquant.bmp")), (Octets{1, 2}));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Chemin("a/premier.bmp"))));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Chemin("b/second.bmp"))));
    EXPECT_EQ(Lire(Chemin("b/vraie.bmp")), Octets{3});
    // A loop of links is refused.
    fs::create_symlink("boucle2", Chemin("boucle1"));
    fs::create_symlink("boucle1", Chemin("boucle2"));
    // Links that name each other never reach a file, and the refusal creates nothing.
    EXPECT_THROW(EcrireFichierSur(Chemin("boucle1"), Octets{1}), ErreurCreationFichier);
    EXPECT_EQ(Contenu(), (std::vector<std::string>{"a", "b", "boucle1", "boucle2", "lien.bmp", "manquant.bmp"}));
}

TEST_F(Ecriture, LesNomsLongsJusquALaLimiteDuSysteme) {
    const long limite = ::pathconf(Dossier().c_str(), _PC_NAME_MAX);
    ASSERT_GT(limite, 20);
    // nom builds a name of exactly `octets` bytes. It adds copies of motif while four bytes remain
    // for ".bmp", then fills with 'x'. With a limit of 255 and "é", two bytes in UTF-8: 125 copies
    // make 250 bytes, one 'x' follows, and ".bmp" ends the name at 255.
    const auto nom = [](size_t octets, const std::string& motif) {
        std::string n;
        while (n.size() + motif.size() + 4 <= octets) n += motif;
        n += std::string(octets - 4 - n.size(), 'x');
        return n + ".bmp";
    };
    const auto l = static_cast<size_t>(limite);
    // Names below and at the limit, with one- and two-byte characters. With a limit of 255,
    // nom(254, "é") needs no 'x', so an "é" sits right before ".bmp" and a shortened temporary
    // name could end inside it.
    for (const std::string& n : {nom(l - 14, "a"), nom(l - 13, "a"), nom(l, "a"), nom(l, "é"), nom(l - 1, "é")}) {
        // New, then replaced.
        for (const uint8_t octet : {uint8_t{1}, uint8_t{2}}) {
            EcrireFichierSur(Chemin(n), [&](FluxEcriture& flux) {
                for (const std::string& t : Temporaires()) {
                    EXPECT_LE(t.size(), l) << t;
                    EXPECT_EQ(t.find("\xC3.tmp-"), std::string::npos) << "cut inside a character";
                }
                flux.Ecrire(Octets{octet});
            });
            EXPECT_EQ(Lire(Chemin(n)), Octets{octet}) << n.size();
        }
        EXPECT_EQ(Contenu(), std::vector<std::string>{n});
        fs::remove(Chemin(n));
    }
    // One byte over the limit cannot be created under any name.
    EXPECT_THROW(EcrireFichierSur(Chemin(nom(l + 1, "a")), Octets{1}), ErreurCreationFichier);
    EXPECT_TRUE(Contenu().empty());
}

// Devices made here when possible (as root), so that a faulty write could
// never replace the system's own.
TEST_F(Ecriture, UnPeripheriqueEstEcritDirectementJamaisRemplace) {
    struct Cas {
        const char* Nom;
        unsigned Mineur;
        Issue Attendue;
    };
    // On Linux, major 1 minor 3 is /dev/null and minor 7 is /dev/full. The first takes any write;
    // the second fails every write, which must come back as Refuse.
    for (const Cas c : {Cas{"null", 3, Reussi}, Cas{"full", 7, Refuse}}) {
        fs::path p = fs::path("/dev") / c.Nom;
        // As root, a private node with the same numbers is made in the test folder, and the test
        // is skipped if it cannot be opened for writing.
        if (EstRoot()) {
            p = Chemin(c.Nom);
            const int fait = ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, c.Mineur));
            const int fd = fait == 0 ? ::open(p.c_str(), O_WRONLY) : -1;
            if (fd < 0) GTEST_SKIP() << "no device of our own can be made here";
            ::close(fd);
        }
        EXPECT_EQ(EssayerEcrire(p, Octets(5000, 1)), c.Attendue) << c.Nom;
        const struct stat e = Etat(p);
        // The node is still a character device with the same numbers: it was written through, not
        // replaced by a regular file.
        EXPECT_TRUE(S_ISCHR(e.st_mode)) << c.Nom;
        EXPECT_EQ(e.st_rdev, makedev(1, c.Mineur));
    }
    EXPECT_TRUE(Temporaires().empty());
}

TEST_F(Ecriture, UnTubeNommeEstEcritDirectementSiQuelquUnLitSinonRefuse) {
    const auto tube = Chemin("tube.bmp");
    ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    // Nobody reads: refused at once instead of waiting.
    EXPECT_THROW(EcrireFichierSur(tube, Octets{1}), ErreurCreationFichier);

    // O_NONBLOCK lets the reader open without waiting for a writer; the pipe holds the 8 bytes
    // until they are read.
    const int lecteur = ::open(tube.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(lecteur, 0);
    const Octets octets{1, 2, 3, 4, 5, 6, 7, 8};
    EcrireFichierSur(tube, octets);
    Octets lus(100);
    const ssize_t n = ::read(lecteur, lus.data(), lus.size());
    ::close(lecteur);
    ASSERT_EQ(n, static_cast<ssize_t>(octets.size()));
    lus.resize(static_cast<size_t>(n));
    EXPECT_EQ(lus, octets);
    EXPECT_TRUE(S_ISFIFO(Etat(tube).st_mode));

    // A reader that goes away midway: an error, not the end of the program.
    const int parti = ::open(tube.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(parti, 0);
    try {
        // After the first 8 bytes the only reader closes, so the second write finds no reader
        // left.
        EcrireFichierSur(tube, [&](FluxEcriture& flux) {
            flux.Ecrire(octets);
            ::close(parti);
            flux.Ecrire(octets);
        });
        ADD_FAILURE() << "no error";
    } catch (const ErreurFichierIncomplet& e) {
        EXPECT_EQ(std::string(e.what()), "Le fichier " + tube.string() +
                                             " n'a été écrit qu'en partie. Le programme qui lisait la sortie s'est arrêté");
    }
    // Nothing besides the pipe was made in the folder.
    EXPECT_EQ(Contenu(), std::vector<std::string>{"tube.bmp"});
}

} // namespace
} // namespace zonaplot
