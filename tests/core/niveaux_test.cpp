// The rules that turn the sums into the 256 levels ("Niveaux").
#include "core/niveaux.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/arithmetique.h"
#include "core/calcul.h"
#include "core/moteur/moteur_reserve.h"
#include "core/zones.h"
#include "reference_hologramme.h"

using namespace zonaplot;

namespace {

// Records every step text and counts finished rows. Tests can then read the last completion text
// and compare how many rows one calculation reported against another.
class SuiviMuet : public SuiviCalcul {
public:
    std::vector<std::string> etapes;
    int lignes = 0;
    void Etape(const std::string& t) override { etapes.push_back(t); }
    void LigneTerminee() override { ++lignes; }
};

// Every pixel's sum, term by term (row after row).
std::vector<double> SommesReference(const std::vector<THoloObj>& points, const SaisieReglages& saisie) {
    // LireReglages fills taille with the square's side. Sums are pushed with y outer and x inner,
    // so index i is y*taille + x. The tests pair sommes[i] with Pixels()[i] on that row-major
    // order.
    int32_t taille = 0;
    const ReglagesHolo r = LireReglages(saisie, taille);
    const std::vector<THoloProp> zones = ConstruireZones(points, r);
    std::vector<double> sommes;
    for (int32_t y = 0; y < taille; ++y)
        for (int32_t x = 0; x < taille; ++x) sommes.push_back(reference::SommeDuPixel(zones, r, x, y));
    return sommes;
}

struct Moments {
    double moyenne, ecart;
};
Moments MomentsDe(const std::vector<double>& s) {
    // Population moments accumulated in Etendu. The variance is the mean of squares minus the
    // squared mean, floored at 0 so rounding cannot feed sqrt a negative. Example: sums {1, 3}
    // give mean 2, squares mean 5, variance 5 - 4 = 1, ecart 1.
    Etendu somme = 0, carres = 0;
    for (double v : s) {
        somme += v;
        carres += static_cast<Etendu>(v) * v;
    }
    const Etendu n = static_cast<Etendu>(s.size());
    const Etendu m = somme / n;
    return {static_cast<double>(m), static_cast<double>(std::sqrt(std::max<Etendu>(0, carres / n - m * m)))};
}

// The grey level of a sum when bas..haut is spread over 0..256: the level
// formed as the normalised one is, (Somme + Norme) x Facteur, with Norme
// -bas and Facteur 256 / (haut - bas) as doubles; 256 and above show 255.
int NiveauAttendu(double s, double bas, double haut) {
    // Worked example with bas -3 and haut 5: facteur is 256 / 8 = 32. A sum of 0 gives 3 x 32 =
    // 96. A sum of 5 gives 256, clamped to 255. A sum below bas goes negative and clamps to 0. The
    // clamped double is then truncated by the int cast.
    const double facteur = static_cast<double>(256.0L / (static_cast<Etendu>(haut) - bas));
    const double niveau = static_cast<double>((static_cast<Etendu>(s) + (-bas)) * facteur);
    return static_cast<int>(std::clamp(niveau, 0.0, 255.0));
}

// Keeps the image, state and tracker of one run together behind a single unique_ptr, so a test can
// read all three after Calculer returns.
struct Calcule {
    ImageHolo image;
    EtatHologramme etat;
    SuiviMuet suivi;
};

std::unique_ptr<Calcule> Calculer(const std::vector<THoloObj>& points, const SaisieReglages& saisie,
                                  const SaisieCouleurs& couleurs, bool approcher) {
    auto c = std::make_unique<Calcule>();
    // The side is parsed from CoteHolo and the image is square. Each run gets a fresh Reserve
    // whose Approcher flag chooses between the pass from approximate sums and the exact passes.
    const int cote = std::stoi(saisie.CoteHolo);
    c->image = ImageHolo(cote, cote);
    c->etat.Reserve = std::make_shared<moteur::Reserve>();
    c->etat.Reserve->Approcher = approcher;
    CalculerHologramme(points, saisie, couleurs, c->etat, c->image, c->suivi);
    return c;
}

// Default colours with only the level rule and the sigma count set.
SaisieCouleurs Gris(ReglesNiveaux regle, int sigmas = SigmasDefaut) {
    SaisieCouleurs c;
    c.Niveaux = regle;
    c.Sigmas = sigmas;
    return c;
}

struct Scene {
    std::string nom;
    int points;
    SaisieReglages saisie;
};

// Four scenes, each run both approximate and exact by the Combine below.
std::vector<Scene> Scenes() {
    return {
        {"limitee_nb_lambdas", 40, reference::Saisie("56", true, 0, "6")},
        {"limitee_rayon_inverse", 25, reference::Saisie("48", true, 1, "14", true)},
        {"sans_limite", 30, reference::Saisie("40", false, 0, "6")},
        {"un_point", 1, reference::Saisie("40", true, 1, "15")},
    };
}

// Both the pass from approximate sums and the exact passes.
class NiveauxParScene : public testing::TestWithParam<std::tuple<Scene, bool>> {};

TEST_P(NiveauxParScene, NormalisesEstLImageDeToujoursQuelQueSoitK) {
    // For each of the smallest, default and largest sigma counts, the normalised rule must give
    // exactly the reference image and leave Applique false. The sigma count only matters for the
    // clipped rule.
    const auto& [scene, approcher] = GetParam();
    const auto points = reference::PointsAleatoires(scene.points, 77);
    const auto ref = reference::CalculerReference(points, scene.saisie, Gris(ReglesNiveaux::Normalises));
    for (int sigmas : {SigmasMin, SigmasDefaut, SigmasMax}) {
        const auto c = Calculer(points, scene.saisie, Gris(ReglesNiveaux::Normalises, sigmas), approcher);
        EXPECT_EQ(c->image.Pixels(), ref.Image.Pixels()) << scene.nom << " k=" << sigmas;
        EXPECT_FALSE(c->etat.Niveaux.Applique);
        // The completion text stays "Terminé (… s)".
        EXPECT_EQ(c->suivi.etapes.back().find(','), std::string::npos) << c->suivi.etapes.back();
    }
}

TEST_P(NiveauxParScene, EtiresVontDe0A255EtSuiventLesSommes) {
    const auto& [scene, approcher] = GetParam();
    const auto points = reference::PointsAleatoires(scene.points, 77);
    const auto sommes = SommesReference(points, scene.saisie);
    // The stretched rule spreads the reference sums' own minimum and maximum over the levels, so
    // NiveauAttendu uses them as bas and haut.
    const auto [mini, maxi] = std::minmax_element(sommes.begin(), sommes.end());
    const auto c = Calculer(points, scene.saisie, Gris(ReglesNiveaux::Etires), approcher);
    ASSERT_TRUE(c->etat.Niveaux.Applique);
    std::set<int> niveaux;
    int ecarts = 0, differents = 0;
    for (size_t i = 0; i < sommes.size(); ++i) {
        // Only the low byte of each pixel is compared as the grey level.
        const int niveau = static_cast<int>(c->image.Pixels()[i] & 0xFF);
        niveaux.insert(niveau);
        const int attendu = NiveauAttendu(sommes[i], *mini, *maxi);
        differents += niveau != attendu;
        ecarts = std::max(ecarts, std::abs(niveau - attendu));
    }
    // The minimum sum maps to 0. The maximum maps to 256, which clamps to 255, so both ends must
    // appear.
    EXPECT_EQ(*niveaux.begin(), 0) << scene.nom;
    EXPECT_EQ(*niveaux.rbegin(), 255) << scene.nom;
    // Exact passes: the image's own extremes, so every level exactly; from
    // approximate sums the extremes may move by the pass's tiny bound.
    if (approcher) {
        // The tolerance is at most one level, on at most a thousandth of the pixels. The integer
        // division allows 3 for a 56 x 56 image and none below 1000 pixels.
        EXPECT_LE(ecarts, 1) << scene.nom;
        EXPECT_LE(differents, static_cast<int>(sommes.size()) / 1000) << scene.nom;
    } else {
        EXPECT_EQ(differents, 0) << scene.nom;
    }
    if (approcher) {
        // The approximate pass's extremes may differ from the reference by up to 1e-9. The exact
        // passes must reproduce them bit for bit.
        EXPECT_NEAR(c->etat.Niveaux.Sommes.Min, *mini, 1e-9);
        EXPECT_NEAR(c->etat.Niveaux.Sommes.Max, *maxi, 1e-9);
    } else {
        EXPECT_EQ(c->etat.Niveaux.Sommes.Min, *mini);
        EXPECT_EQ(c->etat.Niveaux.Sommes.Max, *maxi);
    }
}

TEST_P(NiveauxParScene, EcretesComptentLesPixelsHorsDeKSigmas) {
    const auto& [scene, approcher] = GetParam();
    const auto points = reference::PointsAleatoires(scene.points, 77);
    const auto sommes = SommesReference(points, scene.saisie);
    const Moments m = MomentsDe(sommes);
    for (int sigmas : {1, 2, 3, 6}) {
        const auto c = Calculer(points, scene.saisie, Gris(ReglesNiveaux::Ecretes, sigmas), approcher);
        ASSERT_TRUE(c->etat.Niveaux.Applique);
        // The clipping interval is the mean plus or minus k standard deviations of the reference
        // sums. Pixels strictly outside it are counted as clipped.
        const double bas = m.moyenne - sigmas * m.ecart, haut = m.moyenne + sigmas * m.ecart;
        int64_t dehors = 0;
        int differents = 0;
        for (size_t i = 0; i < sommes.size(); ++i) {
            dehors += sommes[i] < bas || sommes[i] > haut;
            differents += static_cast<int>(c->image.Pixels()[i] & 0xFF) != NiveauAttendu(sommes[i], bas, haut);
        }
        // The clipped count must match exactly, and Pixels must count every sum, clipped or not.
        EXPECT_EQ(c->etat.Niveaux.Ecretes, dehors) << scene.nom << " k=" << sigmas;
        EXPECT_EQ(c->etat.Niveaux.Pixels, static_cast<int64_t>(sommes.size()));
        EXPECT_LE(differents, static_cast<int>(sommes.size()) / 1000) << scene.nom << " k=" << sigmas;
        // The tolerance grows with the magnitude: 1e-9 times (1 + |mean|).
        EXPECT_NEAR(c->etat.Niveaux.Sommes.Moyenne, m.moyenne, 1e-9 * (1 + std::fabs(m.moyenne)));
        EXPECT_NEAR(c->etat.Niveaux.Sommes.EcartType, m.ecart, 1e-9 * (1 + m.ecart));
        // The completion text tells the share.
        EXPECT_NE(c->suivi.etapes.back().find("des pixels écrêtés"), std::string::npos) << c->suivi.etapes.back();
    }
}

TEST_P(NiveauxParScene, LeNoirEtBlancNeChangePas) {
    const auto& [scene, approcher] = GetParam();
    const auto points = reference::PointsAleatoires(scene.points, 77);
    SaisieCouleurs nb;
    nb.NoirBlanc = true;
    const auto ref = reference::CalculerReference(points, scene.saisie, nb);
    // With NoirBlanc set, neither spreading rule may change the image or mark the levels as
    // applied.
    for (ReglesNiveaux regle : {ReglesNiveaux::Etires, ReglesNiveaux::Ecretes}) {
        nb.Niveaux = regle;
        const auto c = Calculer(points, scene.saisie, nb, approcher);
        EXPECT_EQ(c->image.Pixels(), ref.Image.Pixels()) << scene.nom;
        EXPECT_FALSE(c->etat.Niveaux.Applique);
        // No pass for the statistics: the rows are reported once.
        EXPECT_EQ(c->suivi.lignes, Calculer(points, scene.saisie, SaisieCouleurs{true, 0, 1}, approcher)->suivi.lignes);
    }
}

INSTANTIATE_TEST_SUITE_P(Niveaux, NiveauxParScene, testing::Combine(testing::ValuesIn(Scenes()), testing::Bool()),
                         [](const auto& info) {
                             // Test names join the scene name and the mode, e.g.
                             // "sans_limite_exact". That gives eight instances per parameterised
                             // test.
                             return std::get<0>(info.param).nom +
                                    (std::get<1>(info.param) ? "_approche" : "_exact");
                         });

TEST(Niveaux, UneRampeInverseeSuitLesMemesNiveaux) {
    // "Blanc" to "Noir": each channel is 255 minus the level, truncated; the
    // clipped levels stay at the ends of the ramp instead of wrapping round.
    const auto points = reference::PointsAleatoires(30, 5);
    const SaisieReglages saisie = reference::Saisie("48", true, 0, "6");
    // k = 1 must clip some pixels, otherwise the check for both ramp ends below would prove
    // nothing.
    const auto gris = Calculer(points, saisie, Gris(ReglesNiveaux::Ecretes, 1), true);
    ASSERT_GT(gris->etat.Niveaux.Ecretes, 0);
    SaisieCouleurs inverse = Gris(ReglesNiveaux::Ecretes, 1);
    // Swapping Couleur1 and Couleur2 runs the ramp the other way.
    inverse.Couleur1 = 1;
    inverse.Couleur2 = 0;
    const auto c = Calculer(points, saisie, inverse, true);
    EXPECT_EQ(c->etat.Niveaux.Ecretes, gris->etat.Niveaux.Ecretes);
    std::set<int> extremes;
    for (size_t i = 0; i < c->image.Pixels().size(); ++i) {
        const int g = static_cast<int>(gris->image.Pixels()[i] & 0xFF);
        const int v = static_cast<int>(c->image.Pixels()[i] & 0xFF);
        // The inverted level may be one lower than 255 - g because of truncation. For example, g =
        // 0 allows 255 or 254.
        ASSERT_TRUE(v == 255 - g || v == 254 - g) << i << ": " << g << " / " << v;
        if (v == 0 || v == 255) extremes.insert(v);
    }
    EXPECT_EQ(extremes, (std::set<int>{0, 255}));
}

// Counts distinct whole Couleur values. Normalised must use fewer than stretched, and stretched
// fewer than clipped at the default sigmas.
TEST(Niveaux, ManyPointsUseMoreLevelsOnceSpread) {
    // A scene of many points: the normalised levels crowd around the middle.
    const auto points = reference::PointsAleatoires(400, 9);
    const SaisieReglages saisie = reference::Saisie("96", false, 0, "6");
    std::vector<size_t> utilises;
    for (ReglesNiveaux regle : {ReglesNiveaux::Normalises, ReglesNiveaux::Etires, ReglesNiveaux::Ecretes}) {
        const auto c = Calculer(points, saisie, Gris(regle), true);
        std::set<Couleur> niveaux(c->image.Pixels().begin(), c->image.Pixels().end());
        utilises.push_back(niveaux.size());
    }
    EXPECT_LT(utilises[0], utilises[1]);
    EXPECT_LT(utilises[1], utilises[2]);
}

TEST(Niveaux, IntervalleSelonLaRegle) {
    StatistiquesSommes s;
    s.Min = -3;
    s.Max = 5;
    s.Moyenne = 0.5;
    s.EcartType = 1.25;
    s.Pixels = 100;
    struct Cas {
        ReglesNiveaux regle;
        int sigmas;
        bool applique;
        double bas, haut;
    };
    // Worked cases: stretched ignores k and takes Min..Max, -3..5. Clipped with k = 1 gives 0.5 ±
    // 1.25 = -0.75..1.75. With k = 4 it gives 0.5 ± 5 = -4.5..5.5. For the normalised rule only
    // the false result is checked, not bas or haut.
    for (const Cas& c : {Cas{ReglesNiveaux::Normalises, 3, false, 0, 0}, Cas{ReglesNiveaux::Etires, 3, true, -3, 5},
                         Cas{ReglesNiveaux::Ecretes, 1, true, -0.75, 1.75}, Cas{ReglesNiveaux::Ecretes, 4, true, -4.5, 5.5}}) {
        double bas = 0, haut = 0;
        ASSERT_EQ(IntervalleNiveaux(c.regle, c.sigmas, s, bas, haut), c.applique);
        if (!c.applique) continue;
        EXPECT_DOUBLE_EQ(bas, c.bas);
        EXPECT_DOUBLE_EQ(haut, c.haut);
    }
    // Nothing to spread: a flat image, no pixel, or a spread lost beside
    // the sums' magnitude.
    double bas = 0, haut = 0;
    StatistiquesSommes plate = s;
    // Min equals Max and the deviation is 0, so neither rule has a width to spread.
    plate.Min = plate.Max = 2;
    plate.EcartType = 0;
    EXPECT_FALSE(IntervalleNiveaux(ReglesNiveaux::Etires, 3, plate, bas, haut));
    EXPECT_FALSE(IntervalleNiveaux(ReglesNiveaux::Ecretes, 3, plate, bas, haut));
    StatistiquesSommes vide = s;
    vide.Pixels = 0;
    EXPECT_FALSE(IntervalleNiveaux(ReglesNiveaux::Etires, 3, vide, bas, haut));
    StatistiquesSommes etroite = s;
    // Only the mean and deviation change, with Min..Max still -3..5. So the refusal comes from the
    // clipped interval 999.999..1000.001 alone.
    etroite.Moyenne = 1000;
    etroite.EcartType = 1e-3;
    EXPECT_FALSE(IntervalleNiveaux(ReglesNiveaux::Ecretes, 1, etroite, bas, haut));
}

TEST(Niveaux, TexteDeLaPartEcretee) {
    ReleveNiveaux r;
    r.Regle = ReglesNiveaux::Ecretes;
    r.Applique = true;
    r.Pixels = 90000;
    struct Cas {
        int64_t ecretes;
        char separateur;
        const char* attendu;
    };
    // Worked shares of 90000 pixels: 243 is 0.27 % and uses the caller's separator. 0 prints "0"
    // and all 90000 print "100" with no decimals. A single pixel, about 0.0011 %, prints as "<
    // 0,01". Each text starts with ", " and puts a no-break space before the percent sign.
    for (const Cas& c : {Cas{243, ',', ", 0,27\u00A0% des pixels écrêtés"}, Cas{0, '.', ", 0\u00A0% des pixels écrêtés"},
                         Cas{1, ',', ", < 0,01\u00A0% des pixels écrêtés"}, Cas{90000, '.', ", 100\u00A0% des pixels écrêtés"}}) {
        r.Ecretes = c.ecretes;
        EXPECT_EQ(TexteNiveaux(r, c.separateur), c.attendu) << c.ecretes;
    }
    // The other rules, or a clipped rule that found nothing to spread, add nothing.
    r.Applique = false;
    // An unapplied rule, or the stretched rule, gives an empty text.
    EXPECT_EQ(TexteNiveaux(r, ','), "");
    r.Applique = true;
    r.Regle = ReglesNiveaux::Etires;
    EXPECT_EQ(TexteNiveaux(r, ','), "");
}

TEST(Niveaux, UneImagePlateGardeLesNiveauxNormalises) {
    // One point whose disc ("Rayon (pix)" 0) covers no pixel: every sum is 0.
    const auto points = reference::PointsAleatoires(1, 3);
    // Every sum is 0, so Min equals Max and IntervalleNiveaux refuses. Both rules then fall back
    // to the normalised image.
    const SaisieReglages saisie = reference::Saisie("24", true, 1, "0");
    const auto ref = reference::CalculerReference(points, saisie, Gris(ReglesNiveaux::Normalises));
    for (ReglesNiveaux regle : {ReglesNiveaux::Etires, ReglesNiveaux::Ecretes}) {
        for (bool approcher : {true, false}) {
            const auto c = Calculer(points, saisie, Gris(regle), approcher);
            EXPECT_EQ(c->image.Pixels(), ref.Image.Pixels());
            EXPECT_FALSE(c->etat.Niveaux.Applique);
            // Statistics are still gathered over all 24 x 24 = 576 pixels even though no spreading
            // happened.
            EXPECT_EQ(c->etat.Niveaux.Sommes.Pixels, 24 * 24);
        }
    }
}

} // namespace
