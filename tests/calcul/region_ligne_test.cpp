// zonaplot-calcul --region: the part written alone has the whole image's
// pixels there; regions out of the plate and rules that need the whole
// image are refused without a file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "dossier_temporaire.h"
#include "files/bmp.h"
#include "lecteurs_independants.h"

namespace zonaplot {
namespace {

// Code stays -1 unless the child exited normally.
struct Lance {
    int Code = -1;
    std::string Erreurs;
};

class RegionLigne : public test::DossierTemporaire {
protected:
    void SetUp() override {
        test::DossierTemporaire::SetUp();
        // 30 points anywhere in the cube.
        std::mt19937 hasard(7);
        std::vector<uint8_t> octets(90);
        for (uint8_t& o : octets) o = static_cast<uint8_t>(hasard() & 0xFF);
        Ecrire(Chemin("s.loh"), octets);
    }

    Lance Lancer(const std::vector<std::string>& arguments) {
        std::string commande = "timeout -s KILL 60 '" + std::string(ZONAPLOT_CALCUL) + "' '" +
                               Chemin("s.loh").string() + "'";
        for (const std::string& a : arguments) commande += " '" + a + "'";
        const auto erreurs = Chemin("stderr.txt");
        commande += " 2> '" + erreurs.string() + "'";
        const int statut = std::system(commande.c_str());
        Lance l;
        l.Code = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
        const auto o = Lire(erreurs);
        l.Erreurs.assign(o.begin(), o.end());
        // Removing the error file keeps Fichiers showing only what the program itself left.
        std::filesystem::remove(erreurs);
        return l;
    }

    // Only the scene (and nothing the program left behind) in the folder.
    std::vector<std::string> Fichiers() const {
        std::vector<std::string> noms;
        // Chemin("") names the temporary folder itself.
        for (const auto& e : std::filesystem::directory_iterator(Chemin(""))) noms.push_back(e.path().filename());
        return noms;
    }
};

// An 8-bit grey bitmap, read from its header's fields.
struct Gris {
    int largeur = 0, hauteur = 0;
    std::vector<uint8_t> octets;
    size_t debut = 0, pas = 0;
    // Rows are stored bottom first and each takes pas bytes. at() throws instead of reading past
    // the file.
    uint8_t Pixel(int x, int y) const {
        return octets.at(debut + static_cast<size_t>(hauteur - 1 - y) * pas + static_cast<size_t>(x));
    }
};

Gris LireGris(const std::vector<uint8_t>& octets) {
    const auto mot = [&](size_t i) {
        // Reads a little-endian 32-bit field at byte i.
        return static_cast<int>(octets.at(i) | octets.at(i + 1) << 8 | octets.at(i + 2) << 16 | octets.at(i + 3) << 24);
    };
    Gris g;
    g.octets = octets;
    // Offsets 10, 18 and 22 hold the pixel data start, the width and the height. Pixel treats the
    // height as positive, with rows bottom first.
    g.debut = static_cast<size_t>(mot(10));
    g.largeur = mot(18);
    g.hauteur = mot(22);
    // Byte 28 holds the bits per pixel; only 8-bit grey is read here.
    EXPECT_EQ(octets.at(28), 8);
    // Rows are padded to a multiple of 4 bytes, e.g. width 130 gives 132 and width 64 stays 64.
    g.pas = static_cast<size_t>((g.largeur + 3) / 4 * 4);
    return g;
}

struct CasRegion {
    std::vector<std::string> reglages;
    // Each region is a rectangle of width L and height H whose top-left corner is (X, Y).
    std::vector<std::vector<int>> regions;  // X, Y, L, H
};

// Black and white and 256 levels, limited emission (whose norm is the whole
// plate's) and not, turned left to right: each region's file has the
// whole file's pixels there.
TEST_F(RegionLigne, PartiesDeLImageEntiere) {
    // The regions include the whole plate, the single bottom-right pixel (300,300,1,1) of a
    // 301-pixel plate, a full-width strip reaching the last row, and a full-height column at the
    // last x.
    const std::vector<CasRegion> cas = {
        {{"--taille-holo", "301", "--mode", "rayon-pix", "--etendue", "60", "--noir-blanc"},
         {{0, 0, 301, 301}, {17, 40, 100, 77}, {300, 300, 1, 1}, {0, 250, 301, 51}}},
        {{"--taille-holo", "280", "--mode", "rayon-pix", "--etendue", "70", "--couleurs", "Rouge,Bleu"},
         {{5, 6, 200, 3}, {279, 0, 1, 280}, {100, 100, 120, 90}}},
        {{"--taille-holo", "200", "--sans-limite"}, {{33, 21, 64, 150}}},
        {{"--taille-holo", "250", "--mode", "rayon-pix", "--etendue", "50", "--miroir"}, {{0, 3, 40, 200}, {180, 0, 70, 70}}},
    };
    for (const CasRegion& c : cas) {
        std::vector<std::string> entier = c.reglages;
        entier.insert(entier.end(), {"-o", Chemin("entier.bmp").string()});
        const Lance l = Lancer(entier);
        ASSERT_EQ(l.Code, 0) << l.Erreurs;
        // The whole image is written once per set of settings; each region is then compared
        // against it.
        const ImageHolo tout = LireBmp(Chemin("entier.bmp"));
        for (const auto& r : c.regions) {
            std::vector<std::string> partie = c.reglages;
            const std::string texte = std::to_string(r[0]) + "," + std::to_string(r[1]) + "," +
                                      std::to_string(r[2]) + "," + std::to_string(r[3]);
            partie.insert(partie.end(), {"--region", texte, "-o", Chemin("partie.bmp").string()});
            const Lance p = Lancer(partie);
            ASSERT_EQ(p.Code, 0) << p.Erreurs;
            const ImageHolo lue = LireBmp(Chemin("partie.bmp"));
            ASSERT_EQ(lue.Largeur(), r[2]) << texte;
            ASSERT_EQ(lue.Hauteur(), r[3]) << texte;
            int differents = 0;
            for (int y = 0; y < r[3]; ++y)
                for (int x = 0; x < r[2]; ++x) differents += lue.Ligne(y)[x] != tout.Ligne(r[1] + y)[r[0] + x];
            EXPECT_EQ(differents, 0) << c.reglages[1] << " " << texte;
        }
    }
}

// Every format takes a part that is not square, with the whole image's
// pixels (read back by libpng and libtiff, not by the writers).
TEST_F(RegionLigne, RectanglesDansChaqueFormat) {
    const std::vector<std::string> reglages = {"--taille-holo", "240", "--mode", "rayon-pix", "--etendue", "60"};
    for (const bool noirBlanc : {false, true}) {
        std::vector<std::string> entier = reglages;
        if (noirBlanc) entier.push_back("--noir-blanc");
        std::vector<std::string> base = entier;
        entier.insert(entier.end(), {"-o", Chemin("entier.bmp").string()});
        ASSERT_EQ(Lancer(entier).Code, 0);
        const ImageHolo tout = LireBmp(Chemin("entier.bmp"));
        for (const std::string nom : {"partie.png", "partie.tif"}) {
            std::vector<std::string> partie = base;
            // 170 × 37 is wider than it is tall, so a swap of width and height would show.
            partie.insert(partie.end(), {"--region", "13,50,170,37", "-o", Chemin(nom).string()});
            const Lance l = Lancer(partie);
            ASSERT_EQ(l.Code, 0) << l.Erreurs;
            const test::ImageLue lue = nom.ends_with(".png") ? test::LirePngLibpng(Chemin(nom)).Image
                                                             : test::LireTiffLibtiff(Chemin(nom)).Image;
            ASSERT_EQ(lue.Largeur, 170) << nom;
            ASSERT_EQ(lue.Hauteur, 37) << nom;
            int differents = 0;
            for (int y = 0; y < 37; ++y)
                for (int x = 0; x < 170; ++x) differents += lue.Pixel(x, y) != tout.Ligne(50 + y)[13 + x];
            EXPECT_EQ(differents, 0) << nom << (noirBlanc ? " noir et blanc" : " 256 niveaux");
        }
    }
}

TEST_F(RegionLigne, RefusSansFichier) {
    struct Refus {
        std::vector<std::string> arguments;
        int code;
        std::string message;
    };
    // 90 + 11 = 101 and 99 + 2 = 101 both pass the 100-pixel side, so they exit with 1. Malformed,
    // negative or zero sizes exit with 2. 131073, one past the 131072 limit, gets the format
    // message, not the range one.
    const std::vector<Refus> refus = {
        {{"--taille-holo", "100", "--region", "90,0,11,5"}, 1, "sort de l'image de 100 pixels de côté"},
        {{"--taille-holo", "100", "--region", "0,99,1,2"}, 1, "X + L et Y + H vont au plus à 100"},
        {{"--region", "1,2,3"}, 2, "--region attend X,Y,L,H"},
        {{"--region", "-1,0,3,3"}, 2, "--region attend X,Y,L,H"},
        {{"--region", "0,0,0,3"}, 2, "de 1 à 131072"},
        {{"--region", "0,0,a,3"}, 2, "--region attend X,Y,L,H"},
        {{"--region", "0,0,131073,3"}, 2, "--region attend X,Y,L,H"},
        {{"--taille-holo", "100", "--niveaux", "etires", "--region", "0,0,10,10"}, 1, "« Normalisés »"},
        {{"--taille-holo", "100", "--region", "0,0,10,20", "--reconstruction", "0.02", "--format", "tif"}, 1,
         "pas carrée"},
    };
    for (const Refus& r : refus) {
        std::vector<std::string> a = r.arguments;
        a.insert(a.end(), {"-o", Chemin("x.bmp").string()});
        const Lance l = Lancer(a);
        EXPECT_EQ(l.Code, r.code) << l.Erreurs;
        EXPECT_NE(l.Erreurs.find(r.message), std::string::npos) << l.Erreurs;
        // After each refusal the folder must hold only the scene: no partial x.bmp.
        EXPECT_EQ(Fichiers(), std::vector<std::string>{"s.loh"});
    }
}

// The light behind a part: the whole plate as a region is the whole
// plate's reconstruction; a smaller aperture gives other light, of its
// own size.
TEST_F(RegionLigne, ReconstructionDUnePartie) {
    const std::vector<std::string> reglages = {"--taille-holo", "128", "--mode", "rayon-pix", "--etendue", "40",
                                               "--reconstruction", "0.02"};
    auto tout = reglages, entiere = reglages, partie = reglages;
    tout.insert(tout.end(), {"-o", Chemin("tout.bmp").string()});
    entiere.insert(entiere.end(), {"--region", "0,0,128,128", "-o", Chemin("entiere.bmp").string()});
    partie.insert(partie.end(), {"--region", "10,20,64,40", "-o", Chemin("partie.bmp").string()});
    for (const auto* a : {&tout, &entiere, &partie}) {
        const Lance l = Lancer(*a);
        ASSERT_EQ(l.Code, 0) << l.Erreurs;
    }
    // The region that covers the whole plate must give the very same file as giving no region.
    EXPECT_EQ(Lire(Chemin("tout.bmp")), Lire(Chemin("entiere.bmp")));
    const Gris p = LireGris(Lire(Chemin("partie.bmp")));
    EXPECT_EQ(p.largeur, 64);
    EXPECT_EQ(p.hauteur, 40);
    const Gris t = LireGris(Lire(Chemin("tout.bmp")));
    ASSERT_EQ(t.largeur, 128);
    int differents = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x) differents += p.Pixel(x, y) != t.Pixel(x, y);
    EXPECT_GT(differents, 0);
}

} // namespace
} // namespace zonaplot
