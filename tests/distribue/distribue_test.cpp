// zonaplot-calcul-mpi run by mpirun on 1 to 4 ranks: the file is
// zonaplot-calcul's, byte for byte, whatever the ranks and the bands'
// height; failures leave no file and are told once, in French.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dossier_temporaire.h"

namespace zonaplot {
namespace {

struct Lance {
    int Code = -1;
    std::string Erreurs;
};

class Distribue : public test::DossierTemporaire {
protected:
    void SetUp() override {
        test::DossierTemporaire::SetUp();
        std::mt19937 hasard(11);
        std::vector<uint8_t> octets(3 * 40);
        for (uint8_t& o : octets) o = static_cast<uint8_t>(hasard() & 0xFF);
        Ecrire(Chemin("s.loh"), octets);
    }

    Lance Executer(const std::string& commande) {
        const auto erreurs = Chemin("stderr.txt");
        const int statut = std::system((commande + " 2> '" + erreurs.string() + "' < /dev/null").c_str());
        Lance l;
        l.Code = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
        const auto o = Lire(erreurs);
        l.Erreurs.assign(o.begin(), o.end());
        std::filesystem::remove(erreurs);
        return l;
    }

    static std::string Arguments(const std::vector<std::string>& arguments) {
        std::string texte;
        for (const std::string& a : arguments) texte += " '" + a + "'";
        return texte;
    }

    Lance Seul(const std::vector<std::string>& arguments) {
        return Executer("timeout -s KILL 120 '" + std::string(ZONAPLOT_CALCUL) + "' '" + Chemin("s.loh").string() +
                        "'" + Arguments(arguments));
    }

    // The environment that lets mpirun run as root comes from CTest.
    Lance Rangs(int n, const std::vector<std::string>& arguments) {
        return Executer("timeout -s KILL 120 '" + std::string(ZONAPLOT_MPIRUN) + "' --oversubscribe -np " +
                        std::to_string(n) + " '" + std::string(ZONAPLOT_CALCUL_MPI) + "' '" +
                        Chemin("s.loh").string() + "'" + Arguments(arguments));
    }

    std::vector<std::string> Fichiers() const {
        std::vector<std::string> noms;
        for (const auto& e : std::filesystem::directory_iterator(Chemin(""))) noms.push_back(e.path().filename());
        std::sort(noms.begin(), noms.end());
        return noms;
    }
};

struct CasReparti {
    std::string nom;
    std::vector<std::string> reglages;
    std::string extension;
};

// Black and white and 256 levels, limited emission (the norm found by
// shares of rows) and not, a region, and every format: 1 to 4 ranks, with
// the chosen bands and with bands of 1, 7 and 64 rows.
TEST_F(Distribue, MemesOctetsQuelsQueSoientLesRangs) {
    const std::vector<CasReparti> cas = {
        {"noir_blanc_limite", {"--taille-holo", "263", "--mode", "rayon-pix", "--etendue", "60", "--noir-blanc"}, "bmp"},
        {"niveaux_limite", {"--taille-holo", "240", "--mode", "rayon-pix", "--etendue", "70", "--couleurs", "Rouge,Bleu"},
         "bmp"},
        {"niveaux_sans_limite_tiff", {"--taille-holo", "200", "--sans-limite"}, "tif"},
        {"noir_blanc_png_miroir", {"--taille-holo", "190", "--noir-blanc", "--miroir"}, "png"},
        {"niveaux_limite_pdf", {"--taille-holo", "150", "--mode", "rayon-pix", "--etendue", "40"}, "pdf"},
        {"region", {"--taille-holo", "250", "--mode", "rayon-pix", "--etendue", "50", "--region", "13,17,101,77"}, "bmp"},
    };
    const std::vector<std::vector<std::string>> bandes = {{}, {"--lignes-par-bande", "1"}, {"--lignes-par-bande", "7"},
                                                          {"--lignes-par-bande", "64"}};
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    for (const CasReparti& c : cas) {
        auto seul = c.reglages;
        seul.insert(seul.end(), {"-o", Chemin("seul." + c.extension).string()});
        const Lance l = Seul(seul);
        ASSERT_EQ(l.Code, 0) << l.Erreurs;
        const auto attendu = Lire(Chemin("seul." + c.extension));
        for (int n = 1; n <= 4; ++n) {
            auto reparti = c.reglages;
            reparti.insert(reparti.end(), bandes[static_cast<size_t>(n - 1)].begin(),
                           bandes[static_cast<size_t>(n - 1)].end());
            reparti.insert(reparti.end(), {"--threads", "1", "-o", Chemin("reparti." + c.extension).string()});
            const Lance r = Rangs(n, reparti);
            ASSERT_EQ(r.Code, 0) << c.nom << " " << n << " : " << r.Erreurs;
            EXPECT_NE(r.Erreurs.find("Terminé"), std::string::npos) << r.Erreurs;
            EXPECT_TRUE(Lire(Chemin("reparti." + c.extension)) == attendu) << c.nom << " sur " << n << " rangs";
        }
    }
    unsetenv("SOURCE_DATE_EPOCH");
}

// What every rank would refuse is told once, by rank 0; a file that cannot
// be written stops every rank before any band; nothing is left behind.
TEST_F(Distribue, RefusUneFoisSansFichier) {
    struct Refus {
        std::vector<std::string> arguments;
        int code;
        std::string message;
    };
    const std::vector<Refus> refus = {
        {{"--taille-holo", "100", "--niveaux", "etires", "-o", Chemin("x.bmp").string()}, 1, "« Normalisés »"},
        {{"--taille-holo", "100", "--region", "50,0,51,10", "-o", Chemin("x.bmp").string()}, 1, "sort de l'image"},
        {{"--taille-holo", "0", "-o", Chemin("x.bmp").string()}, 1, "pixels de côté"},
        {{"--reconstruction", "0.1", "-o", Chemin("x.bmp").string()}, 2, "n'est pas réparti"},
        {{"--lignes-par-bande", "0", "-o", Chemin("x.bmp").string()}, 2, "--lignes-par-bande attend"},
        // A folder that cannot be: its parent is a file (even root cannot).
        {{"--taille-holo", "100", "-o", Chemin("s.loh/x.bmp").string()}, 1, "s.loh/x.bmp"},
    };
    for (const Refus& r : refus) {
        const Lance l = Rangs(3, r.arguments);
        EXPECT_NE(l.Code, 0) << l.Erreurs;
        if (r.code == 2) {
            EXPECT_EQ(l.Code, 2) << l.Erreurs;
        }
        const size_t premier = l.Erreurs.find(r.message);
        EXPECT_NE(premier, std::string::npos) << l.Erreurs;
        // Once, not once per rank.
        EXPECT_EQ(l.Erreurs.find(r.message, premier + 1), std::string::npos) << l.Erreurs;
        EXPECT_EQ(Fichiers(), std::vector<std::string>{"s.loh"});
    }
}

} // namespace
} // namespace zonaplot
