// Reading refuses at once whatever is not a regular file: a named pipe must
// not leave the program waiting for a writer.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dossier_temporaire.h"
#include "files/choix_fichier.h"
#include "files/erreurs_fichier.h"
#include "files/lecture_fichier.h"

namespace zonaplot {
namespace {

using LectureFichier = test::DossierTemporaire;

TEST_F(LectureFichier, CeQuiNEstPasUnFichierOrdinaireEstRefuseSansAttendre) {
    for (const char* nom : {"tube.hol", "tube.loh", "tube.bmp"}) ASSERT_EQ(::mkfifo(Chemin(nom).c_str(), 0600), 0);
    // A pipe with a writer still open holds data that would otherwise be read.
    const int ecrivain = ::open(Chemin("tube.bmp").c_str(), O_RDWR);
    ASSERT_GE(ecrivain, 0);
    ASSERT_EQ(::write(ecrivain, "BM", 2), 2);

    for (const char* nom : {"tube.hol", "tube.loh", "tube.bmp"}) {
        for (const AuDelaLimite auDela : {AuDelaLimite::Ignorer, AuDelaLimite::Refuser})
            EXPECT_THROW(LireOctets(Chemin(nom), 1000, auDela), Efichier) << nom;
        EXPECT_THROW(LireFichierScene(Chemin(nom)), Efichier) << nom;
    }
    ::close(ecrivain);
    for (const std::filesystem::path& p : {Dossier(), std::filesystem::path("/dev/null")})
        EXPECT_THROW(LireOctets(p, 1000, AuDelaLimite::Ignorer), Efichier) << p;
}

TEST_F(LectureFichier, UnFichierOrdinaireEstLuJusquALaLimite) {
    const std::vector<uint8_t> octets{1, 2, 3, 4, 5};
    Ecrire(Chemin("f"), octets);
    EXPECT_EQ(LireOctets(Chemin("f"), 5, AuDelaLimite::Refuser), octets);
    EXPECT_EQ(LireOctets(Chemin("f"), 3, AuDelaLimite::Ignorer), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_THROW(LireOctets(Chemin("f"), 4, AuDelaLimite::Refuser), Efichier);
    // Through a link, as the user may give one.
    std::filesystem::create_symlink("f", Chemin("lien"));
    EXPECT_EQ(LireOctets(Chemin("lien"), 100, AuDelaLimite::Ignorer), octets);
}

} // namespace
} // namespace zonaplot
