// zonaplot-calcul --reconstruction: the grey picture the core gives, and the
// distances and targets it refuses without writing anything.
#include "core/calcul.h"
#include "core/reconstruction/niveaux_imprimes.h"
#include "core/reconstruction/reconstructeur.h"
#include "core/reconstruction/rendu_intensite.h"
#include "dossier_temporaire.h"
#include "files/bmp.h"
#include "lecteurs_independants.h"
#include "lecteurs_intensite.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zonaplot {
namespace {

// Each point becomes three bytes in X, Y, Z order in scene.loh, so the same scene reaches both the
// program and the in-process computation below.
const std::vector<THoloObj> Points{{50, 60, 0}, {150, 80, 100}, {100, 150, 200}};

class ReconstructionLigne : public test::DossierTemporaire {
  protected:
    void SetUp() override {
        DossierTemporaire::SetUp();
        std::vector<uint8_t> liste;
        for (const THoloObj& p : Points)
            liste.insert(liste.end(), {p.X, p.Y, p.Z});
        // Every run of Lancer reads this file, so it must exist before any test body starts.
        Ecrire(Chemin("scene.loh"), liste);
    }
    // Exit code; the error output into `erreurs`.
    int Lancer(const std::vector<std::string>& arguments, std::string& erreurs) {
        // The timeout kills a hung run. A killed child does not exit normally, so Lancer returns
        // -1 and no expected exit code can match it.
        std::string commande = "timeout -s KILL 60 '" + std::string(ZONAPLOT_CALCUL) + "' '" +
                               Chemin("scene.loh").string() + "'";
        for (const std::string& a : arguments)
            commande += " '" + a + "'";
        // Only standard error goes to the file; the messages checked below are all read from it.
        commande += " 2> '" + Chemin("erreurs.txt").string() + "'";
        const int statut = std::system(commande.c_str());
        const auto o = Lire(Chemin("erreurs.txt"));
        erreurs.assign(o.begin(), o.end());
        // The file is removed after each run, so the next run's messages never mix with it and the
        // folder holds only what the program wrote.
        std::filesystem::remove(Chemin("erreurs.txt"));
        // Returns 0, 1 or 2 as the program chose, and -1 when it ended on a signal.
        return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
    }
};

// The program's grey picture must be byte for byte the core's own pipeline: hologram, printed
// levels, reconstruction at 1.25 m, grey rendering with default options, then the 8-bit BMP
// encoder.
TEST_F(ReconstructionLigne, ImageGriseDuCoeurEcriteEnBmp8Bits) {
    const auto image = Chemin("lumiere.bmp");
    std::string erreurs;
    // A comma as well as a point; black and white, inverted.
    ASSERT_EQ(Lancer({"--reconstruction", "1,25", "--noir-blanc", "--inverser", "--taille-holo",
                      "200", "-o", image.string()},
                     erreurs),
              0)
        << erreurs;
    // The distance is echoed with a decimal comma even though it was typed with one, so both
    // separators lead to the same value.
    EXPECT_NE(erreurs.find("Reconstruction à 1,25 m"), std::string::npos) << erreurs;

    // These settings mirror the command line: side 200, inverted colours, black and white.
    SaisieReglages s;
    s.CoteHolo = "200";
    s.InverserCouleurs = true;
    SaisieCouleurs k;
    k.NoirBlanc = true;
    ImageHolo holo(200, 200);
    EtatHologramme etat;
    SuiviCalcul suivi;
    CalculerHologramme(Points, s, k, etat, holo, suivi);
    reconstruction::Reconstructeur r;
    // The reconstructor takes the side, pitch and wavelength that the hologram computation itself
    // recorded in etat, so it uses no value of its own.
    r.Charger(reconstruction::NiveauxImprimes(holo, 200),
              {200, etat.Reglages.Pas, etat.Reglages.Lambda});
    std::vector<float> i;
    r.Intensite(1.25, i);
    std::vector<uint8_t> gris(i.size());
    // Empty options, as the command line here asks for no contrast.
    reconstruction::RendreGris(i, {}, gris);
    EXPECT_EQ(Lire(image), CoderBmpGris(200, 200, gris));
    // The brightest grey reaches 255, so the rendering stretches to the full range.
    EXPECT_EQ(*std::max_element(gris.begin(), gris.end()), 255);
}

// Writes the same reconstruction as BMP, PNG and TIFF, then checks that all three carry identical
// grey levels and the asked resolution.
TEST_F(ReconstructionLigne, LExtensionChoisitLeFormatDesMemesGris) {
    std::string erreurs;
    const std::vector<std::string> reglages = {"--reconstruction", "0.5", "--taille-holo", "120",
                                               "--resolution", "1200"};
    auto avec = [&](const char* nom) {
        std::vector<std::string> a = reglages;
        a.insert(a.end(), {"-o", Chemin(nom).string()});
        return a;
    };
    ASSERT_EQ(Lancer(avec("lumiere.bmp"), erreurs), 0) << erreurs;
    ASSERT_EQ(Lancer(avec("lumiere.png"), erreurs), 0) << erreurs;
    ASSERT_EQ(Lancer(avec("lumiere.tif"), erreurs), 0) << erreurs;

    // The bitmap's levels: palette of greys, rows from the bottom, padded.
    const std::vector<uint8_t> bmp = Lire(Chemin("lumiere.bmp"));
    // Bytes 10 to 12 hold the offset of the pixel data, little-endian. The fourth byte is not
    // read, so the offset is taken to fit in 24 bits.
    const size_t debut = bmp[10] | bmp[11] << 8 | bmp[12] << 16;
    // Rows are stored bottom first, so picture row y is file row 119 - y. Width 120 is a multiple
    // of 4, so a row takes exactly 120 bytes with no padding.
    const auto gris = [&](int x, int y) { return bmp[debut + static_cast<size_t>(119 - y) * 120 + x]; };

    const test::PngLu png = test::LirePngLibpng(Chemin("lumiere.png"));
    EXPECT_EQ(png.Couleur, 0) << "grey";
    EXPECT_EQ(png.Bits, 8);
    EXPECT_TRUE(png.Metres);
    // 1200 dots per inch over 0.0254 m per inch gives 47244.09 pixels per metre, kept as the whole
    // number 47244.
    EXPECT_EQ(png.ParMetreX, 47244u) << "1200 dpi";
    const test::TiffLu tif = test::LireTiffLibtiff(Chemin("lumiere.tif"));
    EXPECT_EQ(tif.Bits, 8);
    EXPECT_EQ(tif.Echantillons, 1);
    EXPECT_FLOAT_EQ(tif.ResolutionX, 1200.f);
    ASSERT_EQ(png.Image.Largeur, 120);
    ASSERT_EQ(tif.Image.Largeur, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) {
            // Multiplying by 0x010101 copies the grey into all three channels, e.g. 0x80 becomes
            // 0x808080.
            const Couleur g = gris(x, y) * 0x010101u;
            ASSERT_EQ(png.Image.Pixel(x, y), g) << x << "," << y;
            ASSERT_EQ(tif.Image.Pixel(x, y), g) << x << "," << y;
        }
}

// The target file is first filled with three bytes. Any refused distance must leave exactly those
// bytes, which proves nothing was opened for writing.
TEST_F(ReconstructionLigne, DistancesRefuseesRienNEstEcrit) {
    struct Cas {
        const char* distance;
        int code;
        const char* extrait;
    };
    const auto image = Chemin("lumiere.bmp");
    Ecrire(image, {1, 2, 3});
    // Text that cannot be read as a distance exits with 2. A distance that is read but falls
    // outside what the 300-pixel plate allows exits with 1.
    for (const Cas c :
         {Cas{"0", 2, "positive et non nulle"}, Cas{"-1", 2, "positive et non nulle"},
          Cas{"nan", 2, "n'est pas une distance"}, Cas{"1.2.5", 2, "n'est pas une distance"},
          Cas{"", 2, "n'est pas une distance"},
          Cas{"63.73", 1,
              "La distance 63,73 m dépasse ce que l'échantillonnage de l'hologramme permet : la "
              "distance doit être comprise entre 632,8 nm et 63,72 m"},
          Cas{"63.7208", 1, "La distance 63,7208 m dépasse"},
          Cas{"63.7208", 1, "et 63,7207 m (une longueur d'onde au moins) pour cet hologramme de 300 pixels"},
          Cas{"1e-9", 1, "La distance 1 nm est plus courte qu'une longueur d'onde"}}) {
        std::string erreurs;
        EXPECT_EQ(Lancer({"--reconstruction", c.distance, "-o", image.string()}, erreurs), c.code)
            << c.distance;
        EXPECT_NE(erreurs.find(c.extrait), std::string::npos) << erreurs;
        EXPECT_EQ(Lire(image), (std::vector<uint8_t>{1, 2, 3})) << c.distance;
    }
    // The bound follows the plate: 600 pixels allow four times as far; the
    // distance is written back with its own digits.
    std::string erreurs;
    // 64.5 m is beyond the 300-pixel bound of about 63.72 m, yet it is accepted on a 600-pixel
    // plate.
    EXPECT_EQ(
        Lancer({"--reconstruction", "64.5", "--taille-holo", "600", "-o", image.string()}, erreurs),
        0)
        << erreurs;
    EXPECT_NE(erreurs.find("Reconstruction à 64,5 m"), std::string::npos) << erreurs;
    // Back at the default side, 15.94 lies inside the bound and is accepted.
    EXPECT_EQ(Lancer({"--reconstruction", "15.94", "-o", image.string()}, erreurs), 0) << erreurs;
    EXPECT_NE(erreurs.find("Reconstruction à 15,94 m"), std::string::npos) << erreurs;
}

// A focus stack: each numbered image is, byte for byte, the single
// reconstruction at its distance (the plate transformed once for all of
// them); stacks that cannot be written are refused before any file.
TEST_F(ReconstructionLigne, PileDImagesCommeLesReconstructionsSeules) {
    std::string erreurs;
    // D1:D2:N asks for N equally spaced distances. Here the step is (1.5 - 1) / (3 - 1) = 0.25,
    // giving 1, 1.25 and 1.5.
    ASSERT_EQ(Lancer({"--reconstruction", "1:1.5:3", "--contraste", "log", "-o", Chemin("pile.png").string()},
                     erreurs),
              0)
        << erreurs;
    const std::vector<std::pair<const char*, const char*>> attendues = {
        {"pile-01.png", "1"}, {"pile-02.png", "1.25"}, {"pile-03.png", "1.5"}};
    for (const auto& [nom, distance] : attendues) {
        // The same contrast option is passed here as for the stack; without it the bytes could not
        // be compared.
        ASSERT_EQ(Lancer({"--reconstruction", distance, "--contraste", "log", "-o", Chemin("seule.png").string()},
                         erreurs),
                  0)
            << erreurs;
        EXPECT_EQ(Lire(Chemin(nom)), Lire(Chemin("seule.png"))) << nom;
        EXPECT_NE(erreurs.find(std::string("Reconstruction à ")), std::string::npos);
    }
    // The stack writes only the numbered files, and exactly N of them.
    EXPECT_FALSE(std::filesystem::exists(Chemin("pile.png")));
    EXPECT_FALSE(std::filesystem::exists(Chemin("pile-04.png")));

    struct Refus {
        std::vector<std::string> arguments;
        int code;
        const char* extrait;
    };
    const auto image = Chemin("refus.bmp").string();
    // Bad forms exit with 2: D2 not beyond D1, N outside 2 to 1000, a count of fields other than
    // one or three, a non-number, or standard output as the target. A stack whose far end exceeds
    // the bound exits with 1.
    for (const Refus& r : std::vector<Refus>{
             {{"--reconstruction", "1.5:1:3", "-o", image}, 2, "D2 au-delà de D1"},
             {{"--reconstruction", "1:1.5:1", "-o", image}, 2, "N de 2 à 1000"},
             {{"--reconstruction", "1:1.5:1001", "-o", image}, 2, "N de 2 à 1000"},
             {{"--reconstruction", "1:1.5", "-o", image}, 2, "D ou D1:D2:N"},
             {{"--reconstruction", "1:1.5:3:4", "-o", image}, 2, "D ou D1:D2:N"},
             {{"--reconstruction", "1:x:3", "-o", image}, 2, "n'est pas une distance"},
             {{"--reconstruction", "1:1.5:3", "-o", "-"}, 2, "plusieurs fichiers"},
             {{"--reconstruction", "1:70:3", "-o", image}, 1, "La distance 70 m dépasse"},
         }) {
        EXPECT_EQ(Lancer(r.arguments, erreurs), r.code) << r.arguments[1];
        EXPECT_NE(erreurs.find(r.extrait), std::string::npos) << erreurs;
    }
    // rfind with position 0 tests for a prefix: no file named refus... may exist after any
    // refusal.
    for (const auto& f : std::filesystem::directory_iterator(Dossier()))
        EXPECT_EQ(f.path().filename().string().rfind("refus", 0), std::string::npos) << f.path();
}

// Without --sagesse the plans are estimated: the same bits on every run,
// whatever the cache holds. With it, the plans the window measured and kept
// (here by the same measuring mode the window runs) are used.
TEST_F(ReconstructionLigne, SagesseSeulementSurDemande) {
    const auto cache = Chemin("cache");
    // The child inherits this variable through std::system, so the program looks for its plans
    // under cache/zonaplot.
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    std::filesystem::create_directories(cache / "zonaplot");
    // The program's standard output, redirected here, becomes the FFTW wisdom file that --sagesse
    // later reads.
    const std::string mesure = "timeout -s KILL 60 '" + std::string(ZONAPLOT_CALCUL) +
                               "' --mesurer-plans 200 2 > '" +
                               (cache / "zonaplot" / "fftw3f-sagesse.txt").string() + "'";
    ASSERT_EQ(std::system(mesure.c_str()), 0);
    EXPECT_GT(std::filesystem::file_size(cache / "zonaplot" / "fftw3f-sagesse.txt"), 0u);

    std::string erreurs;
    const std::vector<std::string> base = {"--reconstruction", "1.25", "--taille-holo", "100",
                                           "--threads", "2", "-o"};
    auto avec = [&](const char* nom, bool sagesse) {
        std::vector<std::string> a = base;
        a.push_back(Chemin(nom).string());
        if (sagesse) a.push_back("--sagesse");
        return a;
    };
    ASSERT_EQ(Lancer(avec("a.bmp", false), erreurs), 0) << erreurs;
    EXPECT_NE(erreurs.find("plans estimés"), std::string::npos) << erreurs;
    ASSERT_EQ(Lancer(avec("b.bmp", false), erreurs), 0) << erreurs;
    // With estimated plans the bytes are identical from run to run, even though the cache now
    // holds measured plans.
    EXPECT_EQ(Lire(Chemin("a.bmp")), Lire(Chemin("b.bmp")));
    ASSERT_EQ(Lancer(avec("c.bmp", true), erreurs), 0) << erreurs;
    EXPECT_NE(erreurs.find("plans mesurés"), std::string::npos) << erreurs;
    // --sagesse without a reconstruction is refused.
    EXPECT_EQ(Lancer({"--sagesse", "-o", Chemin("d.bmp").string()}, erreurs), 2);
    EXPECT_NE(erreurs.find("--sagesse ne s'applique qu'à --reconstruction"), std::string::npos) << erreurs;
    // A cache that is not a regular file is no wisdom, and no wait.
    std::filesystem::remove(cache / "zonaplot" / "fftw3f-sagesse.txt");
    // A FIFO has no writer here, so opening it for reading could block. The run must still finish
    // within the timeout and fall back to estimated plans.
    ASSERT_EQ(mkfifo((cache / "zonaplot" / "fftw3f-sagesse.txt").c_str(), 0600), 0);
    ASSERT_EQ(Lancer(avec("e.bmp", true), erreurs), 0) << erreurs;
    EXPECT_NE(erreurs.find("plans estimés"), std::string::npos) << erreurs;
    // The variable is cleared so the next tests in this process do not use this folder's cache.
    unsetenv("XDG_CACHE_HOME");
}

// Written only as a document, the reconstruction would go nowhere: refused
// before anything is computed or written.
TEST_F(ReconstructionLigne, SceneSeuleAvecReconstructionRefusee) {
    std::string erreurs;
    const auto scene = Chemin("s.hol");
    // Without -o there is nowhere for the reconstruction to go, so the run exits with 2 before the
    // scene document is written.
    EXPECT_EQ(Lancer({"--scene-sortie", scene.string(), "--reconstruction", "1.25"}, erreurs), 2);
    EXPECT_NE(erreurs.find("il manque -o"), std::string::npos) << erreurs;
    EXPECT_FALSE(std::filesystem::exists(scene));
    // With an image as well, both are written.
    EXPECT_EQ(Lancer({"--scene-sortie", scene.string(), "--reconstruction", "1.25", "--taille-holo",
                      "100", "-o", Chemin("l.png").string()},
                     erreurs),
              0)
        << erreurs;
    EXPECT_TRUE(std::filesystem::exists(scene));
    EXPECT_TRUE(std::filesystem::exists(Chemin("l.png")));
}

TEST_F(ReconstructionLigne, CiblesHostiles) {
    std::string erreurs;
    // Every write to /dev/full fails, so the run must exit with 1 and name the path in its
    // message.
    EXPECT_EQ(Lancer({"--reconstruction", "1", "-o", "/dev/full"}, erreurs), 1);
    EXPECT_NE(erreurs.find("/dev/full"), std::string::npos) << erreurs;
    // Root ignores directory permissions, so the closed-folder case is tested only for an ordinary
    // user.
    if (geteuid() != 0) {
        const auto dossier = Chemin("ferme");
        std::filesystem::create_directory(dossier);
        // Mode 0500 allows reading and entering the folder but not creating a file in it.
        chmod(dossier.c_str(), 0500);
        EXPECT_EQ(Lancer({"--reconstruction", "1", "-o", (dossier / "x.bmp").string()}, erreurs),
                  1);
        // Write permission is restored so the check below and the fixture's own cleanup can reach
        // the folder.
        chmod(dossier.c_str(), 0700);
        EXPECT_FALSE(std::filesystem::exists(dossier / "x.bmp"));
    }
    const auto lien = Chemin("lien.bmp");
    // The link points at a file that does not exist yet. Writing through the link must create the
    // target.
    std::filesystem::create_symlink(Chemin("cible.bmp"), lien);
    EXPECT_EQ(Lancer({"--reconstruction", "1", "-o", lien.string()}, erreurs), 0) << erreurs;
    // 14-byte file header, 40-byte info header, 256 palette entries of 4 bytes, and 300 × 300
    // pixels at the default side. 300 is a multiple of 4, so rows need no padding: 91078 bytes in
    // all.
    EXPECT_EQ(Lire(Chemin("cible.bmp")).size(), 14u + 40 + 1024 + 300 * 300);
}

// The light as numbers: 16-bit levels and floats decode to the module's
// intensity within their step, through the contrast asked, and every file
// says the distance, wavelength, side and pitch (texts, description,
// caption).
TEST_F(ReconstructionLigne, ProfondeursEtContrastesRelusAuxIntensitesDuModule) {
    SaisieReglages s;
    s.CoteHolo = "120";
    s.ResImp = "1200";
    ImageHolo holo(120, 120);
    EtatHologramme etat;
    SuiviCalcul suivi;
    CalculerHologramme(Points, s, {}, etat, holo, suivi);
    reconstruction::Reconstructeur r;
    r.Charger(reconstruction::NiveauxImprimes(holo, 120), {120, etat.Reglages.Pas, etat.Reglages.Lambda});
    std::vector<float> intensite;
    r.Intensite(0.5, intensite);
    // The maximum intensity is the scale that the 8- and 16-bit levels below are divided by.
    const double imax = reconstruction::IntensiteMax(intensite);

    struct Cas {
        const char* nom;
        std::vector<std::string> options;
        int bits;
        double gamma; // 0: linear
    };
    // Each case gives a file name, its extra options, the bits expected on reading back, and the
    // gamma used to predict the levels.
    for (const Cas& c : {Cas{"l16.png", {"--profondeur", "16"}, 16, 0},
                         Cas{"g16.tif", {"--profondeur", "16", "--contraste", "gamma:0.4"}, 16, 0.4},
                         Cas{"i32.tif", {"--profondeur", "32"}, 32, 0},
                         Cas{"l8.png", {}, 8, 0}}) {
        SCOPED_TRACE(c.nom);
        std::vector<std::string> a{"--reconstruction", "0.5", "--taille-holo", "120", "--resolution", "1200",
                                   "-o", Chemin(c.nom).string()};
        a.insert(a.end(), c.options.begin(), c.options.end());
        std::string erreurs;
        ASSERT_EQ(Lancer(a, erreurs), 0) << erreurs;
        const bool tiff = std::string(c.nom).ends_with(".tif");
        const test::IntensiteLue lue =
            tiff ? test::LireTiffIntensite(Chemin(c.nom)) : test::LirePngIntensite(Chemin(c.nom));
        EXPECT_EQ(lue.Bits, c.bits);
        ASSERT_EQ(lue.Valeurs.size(), intensite.size());
        // Full scale is 65535 for 16 bits and 255 for 8. For 32 bits the value is not used.
        const double plein = c.bits == 16 ? 65535 : 255;
        double pire = 0;
        for (size_t k = 0; k < intensite.size(); ++k) {
            if (c.bits == 32) {
                // Floats hold the module's intensity itself, unscaled, so the allowed gap is 0.0.
                pire = std::max(pire, std::fabs(lue.Valeurs[k] - intensite[k]));
                continue;
            }
            const double x = intensite[k] / imax;
            // A level is predicted as full × (I / Imax), or full × (I / Imax)^gamma. For example,
            // with gamma 0.4 and I / Imax = 0.5, 255 × 0.758 ≈ 193.3.
            pire = std::max(pire, std::fabs(lue.Valeurs[k] - plein * (c.gamma > 0 ? std::pow(x, c.gamma) : x)));
        }
        // 0.5 is the largest gap that rounding to a whole level can leave; 1e-6 absorbs
        // floating-point noise.
        EXPECT_LE(pire, c.bits == 32 ? 0.0 : 0.5 + 1e-6);
        // TIFF keeps all values in ImageDescription, one key=value per line. PNG keeps each as its
        // own text entry.
        const std::string textes = tiff ? lue.Textes.at("ImageDescription") : std::string();
        const auto valeur = [&](const std::string& cle) {
            if (!tiff) return lue.Textes.count(cle) ? lue.Textes.at(cle) : std::string("?");
            const size_t i = textes.find(cle + "=");
            // A missing key yields "?", so a failed check shows what was absent instead of
            // throwing.
            return i == std::string::npos ? std::string("?")
                                          : textes.substr(i + cle.size() + 1, textes.find('\n', i) - i - cle.size() - 1);
        };
        EXPECT_EQ(valeur("Distance (m)"), "0.5");
        EXPECT_EQ(valeur("Longueur d'onde (m)"), "6.328e-07");
        EXPECT_EQ(valeur("Cote (pixels)"), "120");
        // The pitch must come back through its text form to exactly the double the computation
        // used.
        EXPECT_EQ(std::stod(valeur("Pas (m)")), etat.Reglages.Pas);
    }
    // The PDF's caption.
    std::string erreurs;
    ASSERT_EQ(Lancer({"--reconstruction", "0.5", "--taille-holo", "120", "--resolution", "1200", "--contraste",
                      "log:4", "-o", Chemin("l.pdf").string()},
                     erreurs),
              0)
        << erreurs;
    const std::string texte = test::Sortie("pdftotext " + test::Guillemets(Chemin("l.pdf")) + " -");
    // The caption writes 0.5 m as 500 mm. The pitch, 0.0254 / 1200 ≈ 21.17 µm, is shown rounded to
    // 21,2 µm.
    for (const char* morceau : {"scene.loh", "reconstruction à 500 mm", "632,8 nm", "120 × 120 pixels au pas de 21,2 µm",
                                "logarithmique sur 4 décades"})
        EXPECT_NE(texte.find(morceau), std::string::npos) << morceau << " in " << texte;
}

} // namespace
} // namespace zonaplot
