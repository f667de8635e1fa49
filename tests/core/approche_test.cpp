// The approximate sums of the pixel pass: within their bound of the exact
// sums, and the colours they leave certain.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/calcul.h"
#include "core/moteur/moteur_approche.h"
#include "core/moteur/moteur_couleurs.h"
#include "core/moteur/moteur_fils.h"
#include "core/moteur/moteur_reserve.h"
#include "reference_hologramme.h"

using namespace zonaplot;

namespace {

struct CasApproche {
    std::string nom;
    std::vector<THoloObj> points;
    SaisieReglages saisie;
    bool applicable;
};

std::vector<CasApproche> CasDeSommes() {
    using reference::PointsAleatoires;
    using reference::Saisie;
    SaisieReglages debordant = Saisie("60", true, 1, "90");
    debordant.TailleObjet = "130";
    SaisieReglages proche = Saisie("50", true, 2, "2", true);
    proche.PositionZ = "0.05";
    SaisieReglages collePlaque = Saisie("40", false, 0, "6");
    collePlaque.PositionZ = "0.0000001";
    return {
        {"nb_lambdas", PointsAleatoires(30, 21), Saisie("70", true, 0, "6"), true},
        {"inverser", PointsAleatoires(30, 22), Saisie("64", true, 0, "6", true), true},
        {"rayon_pix_debordant", PointsAleatoires(25, 23), debordant, true},
        {"disques_immenses", PointsAleatoires(60, 24), Saisie("48", true, 1, "3000"), true},
        {"pres_de_la_plaque_inverser", PointsAleatoires(12, 25), proche, true},
        {"sans_limite", PointsAleatoires(20, 26), Saisie("45", false, 0, "6"), true},
        {"sans_limite_inverser", PointsAleatoires(20, 27), Saisie("45", false, 0, "6", true), true},
        // Points at depth 0 so close to the plate that their arguments pass
        // 2^24 radians: the exact passes run instead.
        {"phases_immenses", {{20, 30, 0}, {150, 120, 0}, {100, 100, 40}, {60, 180, 0}}, collePlaque, false},
    };
}

class SommesApprochees : public testing::TestWithParam<CasApproche> {};

// Every pixel: the count of covering zones from the chords' differences,
// the approximate sum within half its bound (the bound keeps a factor 2 for
// the rounding of sum +- bound), a bound small enough to leave almost every
// colour certain, and the exact sum of the fallback equal to the
// reference's.
TEST_P(SommesApprochees, DansLeurBorneDesSommesExactes) {
    const CasApproche& cas = GetParam();
    PlanCalcul plan;
    int32_t taille = 0;
    plan.Reglages = LireReglages(cas.saisie, taille);
    plan.Zones = ConstruireZones(cas.points, plan.Reglages);
    plan.Norme = static_cast<double>(plan.Zones.size());
    plan.Facteur = 127.5 / plan.Norme;
    moteur::EquipeFils equipe(2);
    moteur::Reserve reserve;
    const moteur::PasseApprochee passe(plan, taille, equipe, reserve);
    ASSERT_EQ(passe.Applicable(), cas.applicable);
    const bool limiter = plan.Reglages.Limiter;
    const auto largeur = static_cast<size_t>(taille);
    if (!passe.Applicable()) {
        for (int32_t y = 0; y < taille; y += 3) {
            for (int32_t x = 0; x < taille; x += 3) {
                EXPECT_EQ(moteur::SommeExacte(plan.Zones, limiter, plan.Reglages.PhasePi, x, y),
                          reference::SommeDuPixel(plan.Zones, plan.Reglages, x, y));
            }
        }
        return;
    }
    constexpr int32_t Hauteur = 7;  // bands that do not divide the side
    std::vector<double> sommes(Hauteur * passe.Pas());
    std::vector<int32_t> comptes(Hauteur * (largeur + 1));
    double pireRapport = 0;
    int couverts = 0;
    for (int32_t y0 = 0; y0 < taille; y0 += Hauteur) {
        const int32_t y1 = std::min(taille, y0 + Hauteur);
        passe.Bande(y0, y1, sommes.data(), comptes.data());
        for (int32_t y = y0; y < y1; ++y) {
            int32_t difference = 0;
            for (int32_t x = 0; x < taille; ++x) {
                int32_t k = 0;
                for (const THoloProp& z : plan.Zones) {
                    const int64_t d2 = int64_t{z.X - x} * (z.X - x) + int64_t{z.Y - y} * (z.Y - y);
                    k += !limiter || d2 < z.R2Max;
                }
                if (limiter) {
                    difference += comptes[static_cast<size_t>(y - y0) * (largeur + 1) + static_cast<size_t>(x)];
                    ASSERT_EQ(difference, k) << x << ", " << y;
                }
                const double exacte = reference::SommeDuPixel(plan.Zones, plan.Reglages, x, y);
                ASSERT_EQ(moteur::SommeExacte(plan.Zones, limiter, plan.Reglages.PhasePi, x, y), exacte);
                const double approchee = sommes[static_cast<size_t>(y - y0) * passe.Pas() + static_cast<size_t>(x)];
                const double ecart = passe.Borne()(k);
                ASSERT_LE(std::fabs(approchee - exacte), ecart / 2) << x << ", " << y << ", k = " << k;
                ASSERT_LE(ecart, 1e-10);
                if (k == 0) {
                    ASSERT_EQ(approchee, 0.0);
                } else {
                    ++couverts;
                    pireRapport = std::max(pireRapport, std::fabs(approchee - exacte) / ecart);
                }
            }
        }
    }
    EXPECT_GT(couverts, 0);
    RecordProperty("pire_rapport_a_la_borne", std::to_string(pireRapport));
}

INSTANTIATE_TEST_SUITE_P(Scenes, SommesApprochees, testing::ValuesIn(CasDeSommes()),
                         [](const testing::TestParamInfo<CasApproche>& i) { return i.param.nom; });

// Which colours the palette trusts from a sum known within a bound.
TEST(Palette, CouleursCertainesDesSommesApprochees) {
    PlanCalcul gris;  // Norme 1: level = (sum + 1) * 127.5
    gris.Norme = 1;
    gris.Facteur = 127.5;
    gris.Rouge = gris.Vert = gris.Bleu = TChgtCoul{0, 1};
    PlanCalcul noirBlanc;
    noirBlanc.NoirBlanc = true;
    noirBlanc.Reglages.Seuil = 0;
    struct Cas {
        const PlanCalcul* plan;
        double somme, ecart;
        bool certaine;
    };
    const Cas table[] = {
        {&gris, 0.5, 1e-3, true},        // level 191.25 +- 0.13
        {&gris, 0.5, 3e-3, false},       // level 191.25 +- 0.38 crosses 191
        {&gris, 1.0, 0.0, false},        // level 255 exactly: an integer
        {&gris, 0.999, 1e-12, true},
        {&gris, -1.0 + 1e-6, 1e-9, true},  // just above level 0
        {&gris, -1.0, 1e-9, false},      // level 0
        {&gris, 2.0, 0.0, false},        // beyond 256
        {&noirBlanc, 0.0, 0.0, true},    // a pixel no zone covers: white on a zero threshold
        {&noirBlanc, -1e-300, 0.0, true},
        {&noirBlanc, 1e-12, 1e-11, false},
        {&noirBlanc, -1e-12, 1e-11, false},
        {&noirBlanc, 1e-11, 1e-12, true},
        {&noirBlanc, -1e-11, 1e-12, true},
    };
    for (const Cas& c : table) {
        const moteur::Palette palette(*c.plan);
        // Several lanes, so that the vectors and the tail both see the case.
        constexpr int32_t N = 11;
        std::vector<double> sommes(N, c.somme);
        std::vector<int32_t> comptes(N, 1);  // one term, within c.ecart
        std::vector<Couleur> sortie(N, 0x123456);
        std::vector<int32_t> incertains(N, -1);
        const int32_t n = palette.ColorerApproche(sommes.data(), comptes.data(), moteur::BorneSommes{c.ecart / 2, 0}, N,
                                                  sortie.data(), incertains.data());
        if (c.certaine) {
            EXPECT_EQ(n, 0) << c.somme << " +- " << c.ecart;
            for (int32_t i = 0; i < N; ++i) {
                EXPECT_EQ(sortie[static_cast<size_t>(i)], palette.Exacte(c.somme - c.ecart / 2));
                EXPECT_EQ(sortie[static_cast<size_t>(i)], palette.Exacte(c.somme + c.ecart / 2));
            }
        } else {
            ASSERT_EQ(n, N) << c.somme << " +- " << c.ecart;
            for (int32_t i = 0; i < N; ++i) EXPECT_EQ(incertains[static_cast<size_t>(i)], i);
        }
    }
}

} // namespace
