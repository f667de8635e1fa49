// A plate painted by parts: every band, in any order, and every rectangle
// gives the bytes of the whole computation, the norm of a limited emission
// being the maximum of the bands' own.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/calcul.h"
#include "core/erreurs.h"
#include "core/plaque.h"
#include "reference_hologramme.h"

using namespace zonaplot;

namespace {

// One parametrised case: its name becomes the test's suffix, and the same points, settings and
// colour choices feed both the whole computation and the Plaque.
struct CasPlaque {
    std::string nom;
    std::vector<THoloObj> points;
    SaisieReglages saisie;
    SaisieCouleurs couleurs;
};

// The two colour indices are used only when the caller passes them; the defaults are 0 and 1.
SaisieCouleurs Couleurs(bool noirBlanc, int c1 = 0, int c2 = 1) {
    SaisieCouleurs c;
    c.NoirBlanc = noirBlanc;
    c.Couleur1 = c1;
    c.Couleur2 = c2;
    return c;
}

// Each random case has its own seed (31 to 35), so the point sets differ; the cases cover black
// and white and levels, limited and unlimited, inverted phase and a white background.
std::vector<CasPlaque> CasDePlaques() {
    using reference::PointsAleatoires;
    using reference::Saisie;
    SaisieReglages collePlaque = Saisie("90", false, 0, "6");
    // A PositionZ of 0.0000001, instead of the default 1, is the only change from a plain
    // unlimited 90-side setting.
    collePlaque.PositionZ = "0.0000001";
    return {
        {"noir_blanc_limite", PointsAleatoires(40, 31), Saisie("237", true, 1, "60"), Couleurs(true)},
        {"niveaux_limite", PointsAleatoires(40, 32), Saisie("211", true, 1, "70"), Couleurs(false, 2, 5)},
        {"niveaux_limite_inverser", PointsAleatoires(25, 33), Saisie("160", true, 0, "6", true), Couleurs(false)},
        {"niveaux_sans_limite", PointsAleatoires(15, 34), Saisie("150", false, 0, "6"), Couleurs(false)},
        {"noir_blanc_sans_limite_fond_blanc", PointsAleatoires(15, 35), Saisie("133", false, 0, "6", false, true),
         Couleurs(true)},
        // Arguments beyond the approximate pass: the exact passes paint.
        {"passes_exactes", {{20, 30, 0}, {150, 120, 0}, {100, 100, 40}, {60, 180, 0}}, collePlaque, Couleurs(false)},
    };
}

// LireReglages runs first because the image must be sized taille by taille before
// CalculerHologramme fills it.
ImageHolo Entiere(const CasPlaque& cas) {
    ImageHolo image;
    EtatHologramme etat;
    SuiviCalcul suivi;
    int32_t taille = 0;
    LireReglages(cas.saisie, taille);
    image = ImageHolo(taille, taille);
    OptionsCalcul options;
    // Two threads here, while the band test paints on one, so a match also shows the bytes do not
    // depend on the thread count.
    options.Fils = 2;
    CalculerHologramme(cas.points, cas.saisie, cas.couleurs, etat, image, suivi, options);
    return image;
}

// Rows into an image at an offset; notes the order they came in.
class SortieDecalee final : public SortieImage {
public:
    // Row y of a part lands on image row y0 + y from column x0; the image is held by reference and
    // must outlive this object.
    SortieDecalee(ImageHolo& image, int32_t x0, int32_t y0) : image_(image), x0_(x0), y0_(y0) {}
    size_t MemoireAPrendre(int32_t) const override { return 0; }
    // There is no bounds check: y0 + y must be a row of the image, and x0 + n must not exceed its
    // width.
    void Ligne(int32_t y, const Couleur* pixels, int32_t n) override {
        ordre.push_back(y);
        std::copy(pixels, pixels + n, image_.Ligne(y0_ + y) + x0_);
    }
    // The rows are noted as Peindre passes them, relative to the rectangle, in call order.
    std::vector<int32_t> ordre;

private:
    ImageHolo& image_;
    int32_t x0_, y0_;
};

::testing::AssertionResult MemesOctets(const ImageHolo& a, const ImageHolo& b) {
    // Sizes are compared first; then the first differing pixel in row-major order is reported.
    if (a.Largeur() != b.Largeur() || a.Hauteur() != b.Hauteur()) return ::testing::AssertionFailure() << "sizes";
    for (int32_t y = 0; y < a.Hauteur(); ++y) {
        for (int32_t x = 0; x < a.Largeur(); ++x) {
            if (a.Ligne(y)[x] != b.Ligne(y)[x])
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

class PlaqueParParties : public testing::TestWithParam<CasPlaque> {};

// Bands of random heights, their norms and their rows computed in a random
// order, on one thread where the whole used two.
TEST_P(PlaqueParParties, BandesDansLeDesordre) {
    const CasPlaque& cas = GetParam();
    const ImageHolo entiere = Entiere(cas);
    Plaque plaque(cas.points, cas.saisie, cas.couleurs, 1);
    const int32_t taille = plaque.Taille();
    ASSERT_EQ(taille, entiere.Largeur());
    // Seeding with the side makes the band layout repeatable for each case.
    std::mt19937 hasard(static_cast<unsigned>(taille));
    std::vector<std::pair<int32_t, int32_t>> bandes;
    // Heights run from 1 to 40 and the last band is clipped: with a side of 60 and heights 25 then
    // 40, the bands are [0,25) and [25,60), and y reaches 65, which ends the loop.
    for (int32_t y = 0; y < taille;) {
        const int32_t h = std::uniform_int_distribution<int32_t>(1, 40)(hasard);
        bandes.emplace_back(y, std::min(taille, y + h));
        y += h;
    }
    std::shuffle(bandes.begin(), bandes.end(), hasard);
    // plusPetite starts at 1e300 so that the first band's norm replaces it.
    double norme = 0, plusPetite = 1e300;
    for (const auto& [y0, y1] : bandes) {
        const double n = plaque.NormeDesLignes(y0, y1);
        norme = std::max(norme, n);
        plusPetite = std::min(plusPetite, n);
    }
    // With a norm to compute, the bands' maximum must equal the norm over all rows, and some band
    // must be strictly lower, so each band really measures its own rows.
    if (plaque.NormeACalculer()) {
        // Each band's own largest weight, not the plate's.
        EXPECT_EQ(norme, plaque.NormeDesLignes(0, taille));
        EXPECT_LT(plusPetite, norme);
    }
    // The plate gets the maximum before any painting; painting a band with only its own norm would
    // not give the whole image's bytes.
    plaque.FixerNorme(norme);
    // The odd fill value makes any row left unpainted show up as a mismatch.
    ImageHolo parBandes(taille, taille, 0x00123456);
    // A second shuffle so that the painting order differs from the order the norms were computed
    // in.
    std::shuffle(bandes.begin(), bandes.end(), hasard);
    int64_t lignes = 0;
    for (const auto& [y0, y1] : bandes) {
        SortieDecalee sortie(parBandes, 0, y0);
        // The output is offset by y0 because Peindre numbers rows from the rectangle's top; the
        // callback runs once per painted row, so the total must equal the side.
        plaque.Peindre({0, y0, taille, y1 - y0}, sortie, [&] { ++lignes; });
        ASSERT_EQ(static_cast<int32_t>(sortie.ordre.size()), y1 - y0);
    }
    EXPECT_EQ(lignes, int64_t{taille});
    EXPECT_TRUE(MemesOctets(parBandes, entiere));
}

// Rectangles anywhere, corners included, and the order of a bitmap file.
TEST_P(PlaqueParParties, RectanglesEtOrdreDuFichier) {
    const CasPlaque& cas = GetParam();
    const ImageHolo entiere = Entiere(cas);
    Plaque plaque(cas.points, cas.saisie, cas.couleurs, 2);
    // Here the plate finds its norm itself instead of being given one with FixerNorme.
    plaque.Normaliser();
    const int32_t t = plaque.Taille();
    // Whole plate, top-left pixel, bottom-right pixel, an interior block, a 70-row strip along the
    // bottom without the edge columns, and the last 9 columns; the strip needs a side of at least
    // 70.
    const std::vector<RectanglePlaque> rectangles = {
        {0, 0, t, t}, {0, 0, 1, 1}, {t - 1, t - 1, 1, 1}, {t / 3, t / 5, t / 2, t / 3}, {1, t - 70, t - 2, 70}, {t - 9, 0, 9, t}};
    for (const RectanglePlaque& r : rectangles) {
        // Bottom-up is the row order of a bitmap file; the rows passed are still
        // rectangle-relative, so a height of 3 gives 2, 1, 0.
        for (const bool deBasEnHaut : {false, true}) {
            ImageHolo partie(r.Largeur, r.Hauteur, 0x00123456);
            SortieDecalee sortie(partie, 0, 0);
            PeindreDansLOrdre(plaque, r, deBasEnHaut, sortie);
            // The expected part is the same rectangle cropped from the whole image.
            ImageHolo attendue(r.Largeur, r.Hauteur);
            for (int32_t y = 0; y < r.Hauteur; ++y) {
                std::copy(entiere.Ligne(r.Y + y) + r.X, entiere.Ligne(r.Y + y) + r.X + r.Largeur, attendue.Ligne(y));
            }
            EXPECT_TRUE(MemesOctets(partie, attendue)) << r.X << "," << r.Y << "," << r.Largeur << "," << r.Hauteur;
            std::vector<int32_t> ordre(static_cast<size_t>(r.Hauteur));
            for (int32_t i = 0; i < r.Hauteur; ++i) ordre[static_cast<size_t>(i)] = deBasEnHaut ? r.Hauteur - 1 - i : i;
            EXPECT_EQ(sortie.ordre, ordre);
        }
    }
    ImageHolo rien(1, 1);
    SortieDecalee sortie(rien, 0, 0);
    // Starting at t - 4 with a width of 5 overruns the right edge by one column; std::out_of_range
    // is expected, and the 1x1 image is not meant to receive anything.
    EXPECT_THROW(plaque.Peindre({t - 4, 0, 5, 1}, sortie), std::out_of_range);
}

// The name generator uses nom, so each name must be unique and made only of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cas, PlaqueParParties, testing::ValuesIn(CasDePlaques()),
                         [](const testing::TestParamInfo<CasPlaque>& i) { return i.param.nom; });

// The rules spreading the image's own sums need every pixel first: refused
// in 256 levels, of no matter in black and white.
TEST(PlaqueNiveaux, ReglesDeToutLImageRefusees) {
    const auto points = reference::PointsAleatoires(10, 3);
    const SaisieReglages saisie = reference::Saisie("64", true, 0, "6");
    // In levels, each rule must be refused with a message naming « Normalisés »; the same rule is
    // accepted once NoirBlanc is set.
    for (const ReglesNiveaux regle : {ReglesNiveaux::Etires, ReglesNiveaux::Ecretes}) {
        SaisieCouleurs couleurs = Couleurs(false);
        couleurs.Niveaux = regle;
        try {
            Plaque plaque(points, saisie, couleurs);
            ADD_FAILURE() << "accepted";
        } catch (const Erreur& e) {
            EXPECT_NE(std::string(e.what()).find("« Normalisés »"), std::string::npos) << e.what();
        }
        couleurs.NoirBlanc = true;
        EXPECT_NO_THROW(Plaque(points, saisie, couleurs));
    }
}

} // namespace
