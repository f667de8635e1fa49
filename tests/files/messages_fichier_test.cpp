// A file that cannot be read or written is named in the message, with what
// went wrong, after the program's usual first sentence.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "dossier_temporaire.h"
#include "files/choix_fichier.h"
#include "files/ecriture_sure.h"
#include "files/erreurs_fichier.h"

namespace zonaplot {
namespace {

using MessagesFichier = test::DossierTemporaire;

// Each read case gives a name under the temporary folder, a step that creates what must be found
// there, and the text expected after the quoted path.
struct CasLecture {
    const char* nom;  // the file given to "&Ouvrir ..."
    std::function<void(const std::filesystem::path& dossier)> preparer;
    const char* cause;  // after "Le fichier « chemin » "
};

// The expected message is the usual first sentence, then the full path inside « », then the cause
// for that case.
TEST_F(MessagesFichier, UneLectureRefuseeNommeLeFichierEtLaCause) {
    const std::vector<CasLecture> table{
        {"absent.hol", [](const auto&) {}, "n'existe pas"},
        {"absente.loh", [](const auto&) {}, "n'existe pas"},
        {"dossier.hol", [](const auto& d) { std::filesystem::create_directory(d / "dossier.hol"); },
         "est un dossier, pas un fichier"},
        {"tube.hol", [](const auto& d) { ::mkfifo((d / "tube.hol").c_str(), 0600); },
         "n'est pas un fichier ordinaire (périphérique, tube ou prise)"},
        {"abime.hol", [](const auto& d) { Ecrire(d / "abime.hol", {'X', 'Y', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); },
         "n'est pas un document Zonaplot : il ne commence pas par « H1 »"},
        // The header and two of the three texts: it stops before its points.
        {"coupe.hol", [](const auto& d) {
             Ecrire(d / "coupe.hol", {'H', '1', 0x0A, 44, 1, 60, 0, 0, 0, 3, '0', '.', '5', 1, '1'});
         },
         "est incomplet : il s'arrête avant la fin du document"},
        {"fichier/dedans.hol", [](const auto& d) { Ecrire(d / "fichier", {1}); },
         "n'existe pas : un élément de son chemin n'est pas un dossier"},
    };
    // All cases share one folder, and each preparer only creates its own entry, so earlier cases
    // leave later ones unchanged.
    for (const CasLecture& cas : table) {
        cas.preparer(Dossier());
        const std::filesystem::path chemin = Chemin(cas.nom);
        try {
            LireFichierScene(chemin);
            // A read that succeeds fails the case and names it, because every entry in the table
            // must be refused.
            ADD_FAILURE() << cas.nom;
        } catch (const Efichier& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Il s'est produit une erreur fichier. Le fichier « " + chemin.string() + " » " + cas.cause)
                << cas.nom;
        }
    }
}

// The target is built from the folder by a function, so a case can create files first or point
// outside the folder, as the full-disk case does.
struct CasEcriture {
    const char* nom;
    std::function<std::filesystem::path(const std::filesystem::path& dossier)> cible;
    const char* cause;
};

// Write errors read "Impossible de créer le fichier", then the bare path without « », a full stop
// and the cause.
TEST_F(MessagesFichier, UneEcritureRefuseeDitPourquoiApresLaPremierePhrase) {
    const std::vector<CasEcriture> table{
        {"dossier_absent", [](const auto& d) { return d / "absent" / "image.bmp"; }, "Son dossier n'existe pas"},
        {"dossier_donne", [](const auto& d) { return d; }, "C'est un dossier"},
        {"nom_de_dossier", [](const auto& d) { return std::filesystem::path(d.string() + "/nouveau/"); },
         "C'est un dossier"},
        {"chemin_par_un_fichier",
         [](const auto& d) {
             // A regular file named "f" makes "f/image.bmp" a path that passes through something
             // that is not a folder.
             Ecrire(d / "f", {1});
             return d / "f" / "image.bmp";
         },
         "Un élément de son chemin n'est pas un dossier"},
        {"disque_plein", [](const auto&) { return std::filesystem::path("/dev/full"); }, "Le disque est plein"},
    };
    // The content is non-empty, so writing to /dev/full really fails with a full disk.
    const std::vector<uint8_t> octets(100, 7);
    for (const CasEcriture& cas : table) {
        const std::filesystem::path cible = cas.cible(Dossier());
        try {
            // Any exception other than ErreurCreationFichier escapes the catch and fails the test.
            EcrireFichierSur(cible, octets);
            ADD_FAILURE() << cas.nom;
        } catch (const ErreurCreationFichier& e) {
            EXPECT_EQ(std::string(e.what()), "Impossible de créer le fichier " + cible.string() + ". " + cas.cause)
                << cas.nom;
        }
    }
}

} // namespace
} // namespace zonaplot
