// The reconstruction as numbers: measurement files that decode to the
// intensity within their quantisation and say what they show, 16-bit
// levels that follow the 8-bit picture's curves, and the focused points'
// gain over the background.
#include "core/erreurs.h"
#include "core/reconstruction/description_image.h"
#include "core/reconstruction/gain_points.h"
#include "core/reconstruction/image_reconstruction.h"
#include "core/reconstruction/rendu_precis.h"
#include "core/zones.h"
#include "exports/image_intensite.h"
#include "hologrammes_test.h"
#include "lecteurs_intensite.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <unistd.h>

namespace zonaplot {
namespace {

using reconstruction::Contraste;
using reconstruction::Rendu;

// Parses with std::from_chars, which reads a leading number and ignores what follows; if nothing
// parses, v stays NaN, and NaN compares unequal to everything, so a missing or malformed value
// fails the EXPECT_EQ checks below.
double Nombre(const std::string& texte) {
    double v = std::nan("");
    std::from_chars(texte.data(), texte.data() + texte.size(), v);
    return v;
}

// The "key=value" lines of a TIFF's description.
std::map<std::string, std::string> Lignes(const std::string& description) {
    // Each line is split at its first '=', so a value may itself contain '='. Lines without '='
    // are dropped, and a repeated key keeps its last value. An empty description gives an empty
    // map.
    std::map<std::string, std::string> cles;
    size_t debut = 0;
    while (debut < description.size()) {
        size_t fin = description.find('\n', debut);
        if (fin == std::string::npos) fin = description.size();
        const std::string ligne = description.substr(debut, fin - debut);
        if (const size_t egal = ligne.find('='); egal != std::string::npos)
            cles[ligne.substr(0, egal)] = ligne.substr(egal + 1);
        // Skipping the '\n' itself; after a trailing newline debut passes the size and the loop
        // ends without an empty last line.
        debut = fin + 1;
    }
    return cles;
}

// The hologram and its light at 1.25 m are computed once for the whole suite and shared through
// the static members. Each test gets its own directory, created in SetUp and removed with its
// contents in TearDown.
class FichiersMesures : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        SaisieReglages s;
        s.CoteHolo = "120";
        const auto h = essais::Calculer({{30, 100, 100}, {150, 60, 0}}, s);
        optique_ = h.optique;
        reconstruction::Reconstructeur r(2);
        r.Charger(h.niveaux, h.optique);
        // Fills intensite_ with the light 1.25 m from the plate, the same distance that
        // Description writes into every file.
        r.Intensite(1.25, intensite_);
    }
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's files.
        dossier_ = std::filesystem::temp_directory_path() /
                   ("zonaplot-mesures-" + std::to_string(getpid()));
        std::filesystem::create_directories(dossier_);
    }
    void TearDown() override { std::filesystem::remove_all(dossier_); }

    // Carries the same distance and optics as the shared intensity, so the text read back from a
    // file can be compared with these exact values.
    static reconstruction::DescriptionReconstruction Description(int bits, Rendu rendu = {}) {
        reconstruction::DescriptionReconstruction d;
        d.Distance = 1.25;
        d.Lambda = optique_.Lambda;
        d.Cote = optique_.Cote;
        d.Pas = optique_.Pas;
        d.rendu = rendu;
        d.Bits = bits;
        return d;
    }

    static inline reconstruction::Optique optique_;
    static inline std::vector<float> intensite_;
    std::filesystem::path dossier_;
};

TEST_F(FichiersMesures, RelusParLibpngEtLibtiffAuxIntensitesPresDeLeurPas) {
    struct Cas {
        bool tiff;
        int bits;
        Rendu rendu;
    };
    // Every bit depth for each format, plus two non-linear curves at 16 bits. The 32-bit case
    // appears only for TIFF, because PNG refuses floats (next test).
    const Cas cas[] = {
        {false, 8, {}},
        {false, 16, {}},
        {true, 8, {}},
        {true, 16, {}},
        {true, 32, {}},
        {false, 16, {Contraste::Gamma, 0.4, 3}},
        {true, 16, {Contraste::Logarithmique, 0.5, 4}},
    };
    // Every expected level below divides by imax. A peak above 1 shows that light is concentrated,
    // since a clear plate gives a uniform intensity of 1.
    const float imax = reconstruction::IntensiteMax(intensite_);
    ASSERT_GT(imax, 1.0f);
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.tiff ? "TIFF " : "PNG ") + std::to_string(c.bits) + " bits, " +
                     reconstruction::NomRendu(c.rendu));
        const auto fichier = dossier_ / (c.tiff ? "i.tif" : "i.png");
        const ImageIntensite image =
            reconstruction::ImageDeReconstruction(intensite_, Description(c.bits, c.rendu), 600);
        if (c.tiff)
            EcrireTiffIntensite(fichier, image);
        else
            EcrirePngIntensite(fichier, image);
        const test::IntensiteLue lue =
            c.tiff ? test::LireTiffIntensite(fichier) : test::LirePngIntensite(fichier);
        ASSERT_EQ(lue.Largeur, optique_.Cote);
        ASSERT_EQ(lue.Hauteur, optique_.Cote);
        EXPECT_EQ(lue.Bits, c.bits);
        EXPECT_EQ(lue.Flottants, c.bits == 32);
        ASSERT_EQ(lue.Valeurs.size(), intensite_.size());
        // The 8-bit and 16-bit full scales. The 32-bit case ignores this value because it compares
        // raw intensities.
        const double plein = c.bits == 16 ? 65535 : 255;
        double pire = 0;
        for (size_t k = 0; k < intensite_.size(); ++k) {
            // Each intensity is normalised to [0, 1] and then passed through the case's curve.
            // Logarithmic: with 4 decades, x = 0.01 gives 1 - 2/4 = 0.5, any x below 1e-4 is
            // clipped to 0, and x = 0 gives 0.
            const double x = intensite_[k] / static_cast<double>(imax);
            double attendu = x;
            if (c.rendu.Mode == Contraste::Gamma) attendu = std::pow(x, c.rendu.Gamma);
            if (c.rendu.Mode == Contraste::Logarithmique)
                attendu = x > 0 ? std::max(0.0, 1 + std::log10(x) / c.rendu.Decades) : 0;
            // Float files hold the intensities themselves, not normalised. Integer files have
            // their error expressed in levels: a 16-bit value off by 1/65535 of full scale counts
            // as 1.
            if (c.bits == 32)
                pire = std::max(pire, std::fabs(lue.Valeurs[k] - intensite_[k]));
            else
                pire = std::max(pire, std::fabs(lue.Valeurs[k] / plein - attendu) * plein);
        }
        // Floats exact; levels within half a level (8-bit curves go through
        // the picture's table: within one level).
        EXPECT_LE(pire, c.bits == 32 ? 0.0 : (c.bits == 8 && c.rendu.Mode != Contraste::Lineaire ? 1.0 : 0.5 + 1e-6));

        // What the file says of itself.
        const auto textes = c.tiff ? Lignes(lue.Textes.at("ImageDescription")) : lue.Textes;
        EXPECT_EQ(Nombre(textes.at("Distance (m)")), 1.25);
        EXPECT_EQ(Nombre(textes.at("Longueur d'onde (m)")), optique_.Lambda);
        EXPECT_EQ(Nombre(textes.at("Pas (m)")), optique_.Pas);
        EXPECT_EQ(textes.at("Cote (pixels)"), std::to_string(optique_.Cote));
        // The written maximum must survive a round trip to float exactly, not just come close.
        EXPECT_EQ(static_cast<float>(Nombre(textes.at("Intensite max"))), imax);
        // Float files describe their values by the phrase "plaque claire" rather than by the
        // curve's name.
        EXPECT_NE(textes.at("Valeurs").find(c.bits == 32 ? "plaque claire" : reconstruction::NomRendu(c.rendu)),
                  std::string::npos);
    }
}

TEST_F(FichiersMesures, LesFlottantsNeSontPasDuPngEtRienNEstEcrit) {
    const auto fichier = dossier_ / "i.png";
    const ImageIntensite image = reconstruction::ImageDeReconstruction(intensite_, Description(32), 600);
    try {
        EcrirePngIntensite(fichier, image);
        // Reached only if the writer did not throw.
        FAIL() << "a float PNG was written";
    } catch (const Erreur& e) {
        EXPECT_NE(std::string(e.what()).find("TIFF"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(fichier));
    // Besides the named file, nothing else may be left behind, not even a partial or temporary
    // file.
    EXPECT_TRUE(std::filesystem::is_empty(dossier_));
}

TEST(Rendu16Bits, SuitLesCourbesDeLImage8Bits) {
    std::vector<float> intensite;
    std::mt19937 alea(7);
    // Rate 0.3 gives a mean of about 3.3 and a long bright tail, so the curves see a wide dynamic
    // range.
    std::exponential_distribution<float> loi(0.3f);
    for (int k = 0; k < 20000; ++k)
        intensite.push_back(loi(alea));
    // The appended zero is the last sample; it checks that zero light maps to level 0 in every
    // mode, including the logarithmic one.
    intensite.push_back(0);
    for (const Rendu rendu : {Rendu{}, Rendu{Contraste::Gamma, 0.5, 3}, Rendu{Contraste::Gamma, 0.2, 3},
                              Rendu{Contraste::Logarithmique, 0.5, 3}, Rendu{Contraste::Logarithmique, 0.5, 6}}) {
        SCOPED_TRACE(reconstruction::NomRendu(rendu));
        std::vector<uint8_t> gris(intensite.size());
        std::vector<uint16_t> mots(intensite.size());
        reconstruction::RendreGris(intensite, rendu, gris);
        reconstruction::RendreNiveaux16(intensite, rendu, mots);
        int ecart = 0;
        for (size_t k = 0; k < intensite.size(); ++k)
            ecart = std::max(ecart, std::abs(static_cast<int>(std::lround(mots[k] / 257.0)) - gris[k]));
        EXPECT_LE(ecart, 1);
        // The brightest sample must reach full scale.
        EXPECT_EQ(*std::max_element(mots.begin(), mots.end()), 65535);
        EXPECT_EQ(mots.back(), 0);
    }
}

// ---- Gain -------------------------------------------------------------------

TEST(GainPoints, PicDesPointsNetsSurLeFondLoinDeTousLesPoints) {
    const int cote = 64;
    const double lambda = 632.8e-9, pas = 42.3e-6;
    // A uniform background of 0.5, indexed y * cote + x.
    std::vector<float> intensite(cote * cote, 0.5f);
    const auto fixer = [&](int x, int y, float v) { intensite[static_cast<size_t>(y * cote + x)] = v; };
    // A point in focus at 1 m; another, focused at 2 m, blurred here into a
    // bright patch about its centre that is not background.
    const reconstruction::PointVise net{20, 30, 1.0, 3e-3};
    const reconstruction::PointVise flou{45, 10, 2.0, 3e-3};
    // The peak is one pixel off the point's centre, so the measure searches a neighbourhood around
    // it, not the exact pixel.
    fixer(21, 30, 6.0f);
    for (int y = 8; y <= 12; ++y)
        for (int x = 43; x <= 47; ++x)
            fixer(x, y, 40.0f);
    const std::vector points{net, flou};
    // At 1 m only the sharp point counts. The bright patch around the blurred point is kept out of
    // the background, which stays 0.5, so Rapport = 6 / 0.5 = 12.
    const auto g = reconstruction::MesurerGain(intensite, cote, points, 1.0, lambda, pas);
    EXPECT_EQ(g.PointsNets, 1);
    EXPECT_FLOAT_EQ(g.Pic, 6.0);
    EXPECT_FLOAT_EQ(g.Fond, 0.5);
    EXPECT_FLOAT_EQ(g.Rapport, 12.0);
    // At 1.5 m neither is in focus (the zones' depth of focus is a few
    // centimetres): nothing to measure.
    const auto aucun = reconstruction::MesurerGain(intensite, cote, points, 1.5, lambda, pas);
    // With no point in focus, the ratio is reported as 0, not as a division by zero.
    EXPECT_EQ(aucun.PointsNets, 0);
    EXPECT_EQ(aucun.Rapport, 0);
    // Both at 2 m and 1 m: the blurred one in focus at its own depth.
    EXPECT_EQ(reconstruction::MesurerGain(intensite, cote, points, 2.0, lambda, pas).PointsNets, 1);
    // At 2 m the blurred point is the sharp one, and its patch value of 40 becomes the peak.
    EXPECT_FLOAT_EQ(reconstruction::MesurerGain(intensite, cote, points, 2.0, lambda, pas).Pic, 40.0);
}

// The measure that the window shows: many points at one depth print better
// with their levels spread than with the normalised rule.
TEST(GainPoints, LesNiveauxEtiresDonnentPlusQueLesNormalises) {
    std::mt19937 alea(3);
    std::uniform_int_distribution<int> xy(20, 180);
    std::vector<THoloObj> points;
    for (int k = 0; k < 150; ++k)
        points.push_back({static_cast<uint8_t>(xy(alea)), static_cast<uint8_t>(xy(alea)), 100});
    SaisieReglages s;
    s.CoteHolo = "300";
    double gains[2] = {};
    int nets[2] = {};
    for (const ReglesNiveaux regle : {ReglesNiveaux::Normalises, ReglesNiveaux::Etires}) {
        SaisieCouleurs c;
        c.Niveaux = regle;
        // The two holograms differ only in the level rule; the points and settings are the same.
        const auto h = essais::Calculer(points, s, c);
        reconstruction::Reconstructeur r(2);
        r.Charger(h.niveaux, h.optique);
        std::vector<float> i;
        r.Intensite(1.25, i);
        std::vector<reconstruction::PointVise> vises;
        for (const THoloObj& p : points) {
            const THoloProp z = ZoneDuPoint(p, h.etat.Reglages);
            // The zone radius in pixels, times the pitch, gives the radius in metres that
            // MesurerGain expects.
            vises.push_back({double(z.X), double(z.Y), 1.25, std::sqrt(double(z.R2Max)) * h.optique.Pas});
        }
        const auto g = reconstruction::MesurerGain(i, h.optique.Cote, vises, 1.25, h.optique.Lambda, h.optique.Pas);
        // Index 0 holds the normalised rule, index 1 the stretched one.
        const int k = regle == ReglesNiveaux::Etires;
        gains[k] = g.Rapport;
        nets[k] = g.PointsNets;
    }
    EXPECT_EQ(nets[0], 150);
    EXPECT_EQ(nets[1], 150);
    // Both rules must focus all the points, and the stretched levels must give more than 1.5 times
    // the normalised gain over the background.
    EXPECT_GT(gains[1], 1.5 * gains[0]) << gains[0] << " " << gains[1];
    ::testing::Test::RecordProperty("gain_normalises", std::to_string(gains[0]));
    ::testing::Test::RecordProperty("gain_etires", std::to_string(gains[1]));
}

} // namespace
} // namespace zonaplot
