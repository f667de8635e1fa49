// The fast engine against the term-by-term reference, and the cosine that
// both of them use.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "core/calcul.h"
#include "core/cosinus.h"
#include "reference_hologramme.h"

using namespace zonaplot;

namespace {

struct Cas {
    std::string nom;
    std::vector<THoloObj> points;
    SaisieReglages saisie;
    SaisieCouleurs couleurs;
};

std::vector<THoloObj> Aleatoires(int n, unsigned graine) {
    std::mt19937 gen(graine);
    std::uniform_int_distribution<int> c(0, 200);
    std::vector<THoloObj> p;
    for (int i = 0; i < n; ++i) {
        p.push_back({static_cast<uint8_t>(c(gen)), static_cast<uint8_t>(c(gen)), static_cast<uint8_t>(c(gen))});
    }
    return p;
}

SaisieReglages Reglages(const char* cote, bool limiter, int mode, const char* etendue) {
    SaisieReglages s;
    s.CoteHolo = cote;
    s.Limiter = limiter;
    s.NbLambdas = mode == 0;
    s.RayonPix = mode == 1;
    s.TailleMinLambda = mode == 2;
    s.Etendue = etendue;
    return s;
}

template <class F> SaisieReglages Avec(SaisieReglages s, F&& f) {
    f(s);
    return s;
}

const SaisieCouleurs Gris{false, 0, 1};
const SaisieCouleurs NoirBlanc{true, 0, 1};
const SaisieCouleurs BlancNoir{false, 1, 0};
const SaisieCouleurs JauneViolet{false, 5, 6};

std::vector<Cas> TableDeCas() {
    const auto inverser = [](SaisieReglages& s) { s.InverserCouleurs = true; };
    const auto fondBlanc = [](SaisieReglages& s) { s.FondBlanc = true; };
    // Points near the edges with a scene wider than the image put centres
    // and discs outside it.
    const auto debordant = [](SaisieReglages& s) { s.TailleObjet = "130"; };
    const auto proche = [](SaisieReglages& s) { s.PositionZ = "0.05"; };
    return {
        {"nb_lambdas_256", Aleatoires(12, 1), Reglages("70", true, 0, "6"), Gris},
        {"nb_lambdas_noir_blanc", Aleatoires(12, 2), Reglages("70", true, 0, "6"), NoirBlanc},
        {"fond_blanc", Aleatoires(9, 3), Avec(Reglages("64", true, 0, "6"), fondBlanc), NoirBlanc},
        {"inverser_256", Aleatoires(10, 4), Avec(Reglages("64", true, 0, "6"), inverser), BlancNoir},
        {"inverser_noir_blanc", Aleatoires(10, 5), Avec(Reglages("64", true, 0, "6"), inverser), NoirBlanc},
        {"rayon_pix", Aleatoires(15, 6), Reglages("80", true, 1, "23"), JauneViolet},
        {"rayon_pix_debordant", Aleatoires(15, 7), Avec(Reglages("60", true, 1, "90"), debordant), Gris},
        {"taille_min_lambda", Aleatoires(8, 8), Reglages("90", true, 2, "2"), Gris},
        {"taille_min_lambda_proche", Aleatoires(8, 9), Avec(Reglages("50", true, 2, "2"), proche), Gris},
        {"r2max_nul", Aleatoires(6, 10), Reglages("40", true, 1, "0"), NoirBlanc},
        {"une_zone", {{100, 50, 30}}, Reglages("50", true, 0, "6"), Gris},
        {"doublons", {{50, 50, 10}, {50, 50, 10}, {150, 40, 10}, {50, 50, 10}}, Reglages("60", true, 1, "30"), Gris},
        {"sans_limite_256", Aleatoires(7, 11), Reglages("45", false, 0, "6"), Gris},
        {"sans_limite_noir_blanc", Aleatoires(7, 12), Avec(Reglages("45", false, 0, "6"), inverser), NoirBlanc},
        {"sans_limite_debordant", Aleatoires(7, 13), Avec(Reglages("33", false, 0, "6"), debordant), BlancNoir},
        {"sans_limite_une_zone", {{0, 200, 200}}, Reglages("31", false, 0, "6"), Gris},
    };
}

class Suivi : public SuiviCalcul {
public:
    int lignes = 0;
    void LigneTerminee() override { ++lignes; }
};

class MoteurContreReference : public testing::TestWithParam<Cas> {};

TEST_P(MoteurContreReference, MemeImageQuelQueSoitLeNombreDeFils) {
    const Cas& cas = GetParam();
    const auto attendu = reference::CalculerReference(cas.points, cas.saisie, cas.couleurs);
    const int taille = attendu.Image.Largeur();
    for (const int fils : {1, 2, 8}) {
        EtatHologramme etat;
        ImageHolo image(taille, taille, 0x123456);
        Suivi suivi;
        CalculerHologramme(cas.points, cas.saisie, cas.couleurs, etat, image, suivi, OptionsCalcul{fils});
        EXPECT_EQ(image.Pixels(), attendu.Image.Pixels()) << fils << " fils";
        const bool normalise = cas.saisie.Limiter && cas.points.size() >= 2 && !cas.couleurs.NoirBlanc;
        EXPECT_EQ(suivi.lignes, taille * (normalise ? 2 : 1)) << fils << " fils";
        if (normalise) {
            std::vector<THoloProp> zones;
            int32_t t = 0;
            zones = ConstruireZones(cas.points, LireReglages(cas.saisie, t));
            EXPECT_EQ(PasseNormalisation(zones, t, [] {}, fils), attendu.Norme) << fils << " fils";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, MoteurContreReference, testing::ValuesIn(TableDeCas()),
                         [](const testing::TestParamInfo<Cas>& i) { return i.param.nom; });

TEST(Moteur, ImagePlusPetiteQueLeCote) {
    // Pixels beyond the image are not written, the others are.
    const auto points = Aleatoires(6, 21);
    const SaisieReglages saisie = Reglages("50", true, 0, "6");
    const auto attendu = reference::CalculerReference(points, saisie, Gris);
    for (const bool limiter : {true, false}) {
        SaisieReglages s = saisie;
        s.Limiter = limiter;
        const auto ref = reference::CalculerReference(points, s, Gris);
        EtatHologramme etat;
        ImageHolo image(30, 20, Blanc);
        Suivi suivi;
        CalculerHologramme(points, s, Gris, etat, image, suivi, OptionsCalcul{2});
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) ASSERT_EQ(image.Pixel(x, y), ref.Image.Pixel(x, y)) << x << "," << y;
    }
}

TEST(Moteur, UneErreurDuSuiviArreteLeCalcul) {
    // The window's callback may throw; the workers stop and the error comes out.
    class SuiviQuiEchoue : public SuiviCalcul {
    public:
        int lignes = 0;
        void LigneTerminee() override {
            if (++lignes == 5) throw std::runtime_error("arrêt");
        }
    };
    for (const bool limiter : {true, false}) {
        EtatHologramme etat;
        ImageHolo image(80, 80);
        SuiviQuiEchoue suivi;
        EXPECT_THROW(CalculerHologramme(Aleatoires(5, 3), Reglages("80", limiter, 0, "6"), Gris, etat, image,
                                        suivi, OptionsCalcul{2}),
                     std::runtime_error);
        EXPECT_EQ(suivi.lignes, 5);
    }
}

// Distance in units of the last place of the 64-bit mantissa of `vrai`.
double EcartUlp(long double calcule, long double vrai) {
    int e = 0;
    std::frexp(vrai, &e);
    return static_cast<double>(std::fabs(calcule - vrai) / std::ldexp(1.0L, e - 64));
}

TEST(Cosinus, ProcheDuCosinusDeLaBibliotheque) {
    // The library's long double cosine is within an ulp of the true value;
    // ours stays within two of it, over the arguments that occur: d² times
    // a coefficient of a few thousandths to a few units, plus 0 or pi.
    std::mt19937_64 gen(7);
    for (const long double limite : {1.0L, 100.0L, 1e4L, 4e6L, 1e9L}) {
        std::uniform_real_distribution<long double> loi(-limite, limite);
        double pire = 0;
        for (int i = 0; i < 200000; ++i) {
            const long double x = loi(gen);
            pire = std::max(pire, EcartUlp(CosEtendu(x), std::cos(x)));
        }
        EXPECT_LE(pire, 2.5) << "arguments jusqu'à " << static_cast<double>(limite);
    }
    double pire = 0;
    for (const float coef : {0.00889709685f, 0.0059f, 0.37f}) {
        for (int64_t d2 = 0; d2 < 400000; d2 += 3) {
            for (const double phase : {0.0, static_cast<double>(PiEtendu)}) {
                const long double x = static_cast<long double>(d2) * coef + phase;
                pire = std::max(pire, EcartUlp(CosEtendu(x), std::cos(x)));
            }
        }
    }
    EXPECT_LE(pire, 2.5);
}

TEST(Cosinus, PointsRemarquablesEtArgumentsHorsLimites) {
    EXPECT_EQ(CosEtendu(0), 1.0L);
    EXPECT_EQ(CosEtendu(-0.0L), 1.0L);
    EXPECT_LE(EcartUlp(CosEtendu(PiEtendu), -1.0L), 1);
    // Near pi/2 the result keeps its relative accuracy.
    const long double demiPi = PiEtendu / 2;
    EXPECT_LE(EcartUlp(CosEtendu(demiPi), std::cos(demiPi)), 2);
    // Past the fast range the library takes over; past 2^63 the cosine is 0.
    for (const long double x : {0x1p30L, -0x1p31L, 1e15L, 0x1p62L}) {
        EXPECT_EQ(CosEtendu(x), std::cos(x));
    }
    EXPECT_EQ(CosEtendu(0x1p63L), 0.0L);
    EXPECT_EQ(CosEtendu(-0x1p64L), 0.0L);
    EXPECT_EQ(CosEtendu(INFINITY), 0.0L);
    EXPECT_EQ(CosEtendu(NAN), 0.0L);
}

} // namespace
