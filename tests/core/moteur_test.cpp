// The fast engine against the term-by-term reference, and the cosine that
// both of them use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>

#include "core/calcul.h"
#include "core/moteur/cosinus.h"
#include "core/moteur/moteur.h"
#include "core/moteur/moteur_addition.h"
#include "core/moteur/moteur_couleurs.h"
#include "core/moteur/moteur_produits.h"
#include "core/moteur/moteur_reserve.h"
#include "core/moteur/moteur_sans_limite.h"
#include "core/moteur/moteur_tables.h"
#include "reference_hologramme.h"

using namespace zonaplot;

namespace {

struct Cas {
    std::string nom;
    std::vector<THoloObj> points;
    SaisieReglages saisie;
    SaisieCouleurs couleurs;
};

std::vector<THoloObj> Aleatoires(int n, unsigned graine) { return reference::PointsAleatoires(n, graine); }

SaisieReglages Reglages(const char* cote, bool limiter, int mode, const char* etendue) {
    return reference::Saisie(cote, limiter, mode, etendue);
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
    // At a tenth of a micrometre, the phases of the points at depth 0 pass
    // 2^24 radians, beyond the batched cosine: those terms go one by one.
    const auto collePlaque = [](SaisieReglages& s) { s.PositionZ = "0.0000001"; };
    const std::vector<THoloObj> aPlat = {{20, 30, 0}, {150, 120, 0}, {100, 100, 40}, {60, 180, 0}, {190, 10, 7}};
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
        // Discs far wider than the image: the normalisation's fixed-point
        // weights are at their least precise, and every pixel is close to
        // the largest weight.
        {"rayon_pix_immense", Aleatoires(40, 14), Reglages("48", true, 1, "3000"), Gris},
        {"rayon_pix_immense_doublons", std::vector<THoloObj>(5, THoloObj{100, 100, 50}), Reglages("30", true, 1, "2000"), Gris},
        // Many zones leave fewer bits to each fixed-point term.
        {"nombreuses_zones", Aleatoires(300, 15), Reglages("40", true, 0, "6"), JauneViolet},
        {"sans_limite_256", Aleatoires(7, 11), Reglages("45", false, 0, "6"), Gris},
        {"sans_limite_noir_blanc", Aleatoires(7, 12), Avec(Reglages("45", false, 0, "6"), inverser), NoirBlanc},
        {"sans_limite_debordant", Aleatoires(7, 13), Avec(Reglages("33", false, 0, "6"), debordant), BlancNoir},
        {"sans_limite_une_zone", {{0, 200, 200}}, Reglages("31", false, 0, "6"), Gris},
        {"phases_immenses", aPlat, Avec(Reglages("64", true, 1, "40"), collePlaque), Gris},
        {"phases_immenses_sans_limite", aPlat, Avec(Reglages("40", false, 0, "6"), collePlaque), Gris},
        // Mostly rows that no disc reaches.
        {"grande_image_deux_points", {{30, 40, 60}, {170, 150, 20}}, Reglages("600", true, 0, "6"), Gris},
        {"grande_image_deux_points_fond_blanc", {{30, 40, 60}, {170, 150, 20}},
         Avec(Reglages("600", true, 0, "6"), fondBlanc), NoirBlanc},
        // Rows wide enough to be summed by columns: discs across the
        // columns' edge (at 1056 pixels), counts of the zones covering each
        // pixel made of the pieces of chords, whole rows of terms.
        {"colonnes_256", Aleatoires(12, 16), Reglages("2100", true, 1, "300"), Gris},
        {"colonnes_fond_blanc", Aleatoires(12, 17), Avec(Reglages("2100", true, 1, "300"), fondBlanc), NoirBlanc},
        {"colonnes_sans_limite", Aleatoires(3, 18), Reglages("2100", false, 0, "6"), Gris},
    };
}

class Suivi : public SuiviCalcul {
public:
    int lignes = 0;
    void LigneTerminee() override { ++lignes; }
};

// Keeps the rows handed over, and checks they come bottom row first.
class SortieDeBasEnHaut : public SortieImage {
public:
    explicit SortieDeBasEnHaut(int taille) : image(taille, taille, 0x123456), attendue(taille - 1) {}
    size_t MemoireAPrendre(int32_t) const override { return 0; }
    void Ligne(int32_t y, const Couleur* pixels, int32_t n) override {
        EXPECT_EQ(y, attendue);
        attendue = y - 1;
        std::copy(pixels, pixels + n, image.Ligne(y));
    }
    ImageHolo image;
    int32_t attendue;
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
    // The rows from the bottom up, as a bitmap file stores them.
    {
        EtatHologramme etat;
        SortieDeBasEnHaut sortie(taille);
        Suivi suivi;
        OptionsCalcul options{2};
        options.DeBasEnHaut = true;
        CalculerHologramme(cas.points, cas.saisie, cas.couleurs, etat, sortie, suivi, options);
        EXPECT_EQ(sortie.attendue, -1);
        EXPECT_EQ(sortie.image.Pixels(), attendu.Image.Pixels()) << "de bas en haut";
    }
    // The exact passes, which run where the approximate sums do not apply:
    // with tables, and with no room for them (the limited zones' rows are
    // then all computed).
    for (const size_t budget : {moteur::Reserve{}.BudgetTables, size_t{0}}) {
        EtatHologramme etat;
        etat.Reserve = std::make_shared<moteur::Reserve>();
        etat.Reserve->Approcher = false;
        etat.Reserve->BudgetTables = budget;
        ImageHolo image(taille, taille, 0x123456);
        Suivi suivi;
        CalculerHologramme(cas.points, cas.saisie, cas.couleurs, etat, image, suivi, OptionsCalcul{2});
        EXPECT_EQ(image.Pixels(), attendu.Image.Pixels()) << "passes exactes, budget " << budget;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, MoteurContreReference, testing::ValuesIn(TableDeCas()),
                         [](const testing::TestParamInfo<Cas>& i) { return i.param.nom; });

TEST(Moteur, MemeImageQuandDesFilsNePeuventDemarrer) {
    // The system refuses the third worker: the computation ends with the
    // threads it has, with the reference's image, and the next computation
    // asking for as many threads keeps that team instead of starting again.
    const auto points = Aleatoires(40, 21);
    const SaisieReglages saisie = Reglages("96", true, 0, "6");
    const auto attendu = reference::CalculerReference(points, saisie, Gris);
    EtatHologramme etat;
    etat.Reserve = std::make_shared<moteur::Reserve>();
    int lances = 0;
    etat.Reserve->Lanceur = [&lances](std::function<void()> corps) {
        if (++lances == 3) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(corps));
    };
    for (int calcul = 0; calcul < 2; ++calcul) {
        ImageHolo image(96, 96, 0x123456);
        Suivi suivi;
        CalculerHologramme(points, saisie, Gris, etat, image, suivi, OptionsCalcul{6});
        EXPECT_EQ(image.Pixels(), attendu.Image.Pixels()) << "calcul " << calcul;
        ASSERT_NE(etat.Reserve, nullptr);
        EXPECT_EQ(etat.Reserve->Equipe->Fils(), 3);
    }
    EXPECT_EQ(lances, 3);
}

TEST(Moteur, DeBasEnHautQuandLesCentresRetournesNeTiennentPas) {
    // Centres far outside the image (an object size of some 164,000 per
    // cent) whose mirror leaves the 16-bit range the centres are made in:
    // the rows still come bottom first, the image still the reference's.
    const std::vector<THoloObj> points = {{0, 0, 50}, {100, 100, 60}, {200, 200, 70}, {3, 190, 20}};
    SaisieReglages saisie = Reglages("40", true, 1, "30");
    bool trouve = false;
    for (int pourcent = 160000; pourcent <= 170000 && !trouve; ++pourcent) {
        saisie.TailleObjet = std::to_string(pourcent);
        int32_t taille = 0;
        for (const THoloProp& z : ConstruireZones(points, LireReglages(saisie, taille))) {
            trouve = trouve || taille - 1 - z.Y > INT16_MAX;
        }
    }
    ASSERT_TRUE(trouve);
    const auto attendu = reference::CalculerReference(points, saisie, Gris);
    EtatHologramme etat;
    SortieDeBasEnHaut sortie(40);
    Suivi suivi;
    OptionsCalcul options{2};
    options.DeBasEnHaut = true;
    CalculerHologramme(points, saisie, Gris, etat, sortie, suivi, options);
    EXPECT_EQ(sortie.attendue, -1);
    EXPECT_EQ(sortie.image.Pixels(), attendu.Image.Pixels());
}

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
        // The threads and memory it leaves serve the next computation.
        Suivi calme;
        CalculerHologramme(Aleatoires(5, 3), Reglages("80", limiter, 0, "6"), Gris, etat, image, calme,
                           OptionsCalcul{2});
        EXPECT_EQ(image.Pixels(),
                  reference::CalculerReference(Aleatoires(5, 3), Reglages("80", limiter, 0, "6"), Gris).Image.Pixels());
    }
}

// Keeps the first rows of a plate, then stops the computation: a plate of
// 131072 pixels is checked by its top rows without computing the others.
class SortieArretee : public SortieImage {
public:
    SortieArretee(int32_t taille, int32_t lignes) : image(taille, lignes, 0x123456), lignes_(lignes) {}
    size_t MemoireAPrendre(int32_t) const override { return 0; }
    void Ligne(int32_t y, const Couleur* pixels, int32_t n) override {
        EXPECT_EQ(y, recues);
        std::copy(pixels, pixels + n, image.Ligne(y));
        if (++recues == lignes_) throw CalculArrete();
    }
    ImageHolo image;
    int32_t recues = 0;

private:
    int32_t lignes_;
};

struct CasGrand {
    const char* nom;
    const char* cote;
    const char* tailleObjet;  // beyond 100, centres outside the plate on each side
    bool limiter;
    int mode;
    const char* etendue;
    SaisieCouleurs couleurs;
    std::vector<THoloObj> points;
    // What the case is there for, checked on its zones.
    bool centresAuDelaDe16Bits, rayonsAuDelaDe32Bits;
};

class GrandesPlaques : public testing::TestWithParam<CasGrand> {};

TEST_P(GrandesPlaques, PremieresLignesCommeLaReference) {
    const CasGrand& c = GetParam();
    SaisieReglages saisie = Reglages(c.cote, c.limiter, c.mode, c.etendue);
    saisie.TailleObjet = c.tailleObjet;
    saisie.ResImp = "4000";
    int32_t taille = 0;
    const std::vector<THoloProp> zones = ConstruireZones(c.points, LireReglages(saisie, taille));
    bool loin = false, large = false;
    for (const THoloProp& z : zones) {
        loin = loin || z.X > INT16_MAX || z.Y > INT16_MAX || z.X < INT16_MIN || z.Y < INT16_MIN;
        large = large || z.R2Max > INT32_MAX;
    }
    EXPECT_EQ(loin, c.centresAuDelaDe16Bits);
    EXPECT_EQ(large, c.rayonsAuDelaDe32Bits);

    constexpr int32_t Lignes = 3;
    const auto attendu = reference::CalculerReferenceLignes(c.points, saisie, c.couleurs, Lignes);
    // The approximate sums where they apply, and the exact passes.
    for (const bool approcher : {true, false}) {
        EtatHologramme etat;
        etat.Reserve = std::make_shared<moteur::Reserve>();
        etat.Reserve->Approcher = approcher;
        SortieArretee sortie(taille, Lignes);
        Suivi suivi;
        EXPECT_THROW(CalculerHologramme(c.points, saisie, c.couleurs, etat, sortie, suivi, OptionsCalcul{2}),
                     CalculArrete);
        ASSERT_EQ(sortie.recues, Lignes);
        EXPECT_EQ(sortie.image.Pixels(), attendu.Image.Pixels()) << (approcher ? "approchées" : "exactes");
    }
}

// Discs that reach the top rows: points at row y of the scene, on its top edge.
std::vector<THoloObj> EnHaut(std::initializer_list<int> abscisses, uint8_t y = 0) {
    std::vector<THoloObj> points;
    uint8_t z = 0;
    for (const int x : abscisses) points.push_back({static_cast<uint8_t>(x), y, z += 37});
    return points;
}

INSTANTIATE_TEST_SUITE_P(
    Cas, GrandesPlaques,
    testing::Values(
        // 40000 pixels, a scene 20 % wider than the plate: centres from
        // -4000 to 44000, discs of 300 pixels (tables and approximate sums).
        CasGrand{"centres_loin_noir_blanc", "40000", "120", true, 1, "300", NoirBlanc,
                 EnHaut({0, 2, 60, 150, 197, 200}, 17), true, false},
        // Radii of 60000 pixels: squared radii beyond 32 bits, and squared
        // distances up to some 2.5e10 on the top row of a 131072-pixel plate.
        CasGrand{"rayons_60000_noir_blanc", "131072", "100", true, 1, "60000", NoirBlanc,
                 EnHaut({0, 90, 200}, 1), true, true},
        // Limited to some 115 000 wavelengths: radii near 60000 pixels that
        // depend on the depth.
        CasGrand{"nb_lambdas_larges", "131072", "110", true, 0, "115000", NoirBlanc, EnHaut({3, 120, 199}), true,
                 true},
        // Every zone everywhere: the top rows of a 131072-pixel plate in 256
        // levels (no normalisation pass without a limit).
        CasGrand{"sans_limite_256", "131072", "100", false, 0, "6", Gris, EnHaut({10, 100, 190}, 2), true, false},
        CasGrand{"sans_limite_noir_blanc", "65535", "150", false, 2, "2", NoirBlanc, EnHaut({0, 200}), true, false}),
    [](const auto& info) { return std::string(info.param.nom); });

// The largest weight as the term-by-term evaluation finds it.
double NormeDirecte(const std::vector<THoloProp>& zones, int32_t taille) {
    double norme = 0;
    for (int32_t y = 0; y < taille; ++y) {
        for (int32_t x = 0; x < taille; ++x) {
            double w = 0;
            for (const THoloProp& z : zones) {
                const int64_t d2 = int64_t(z.X - x) * (z.X - x) + int64_t(z.Y - y) * (z.Y - y);
                if (d2 < z.R2Max) w = (double)(((long double)w + 1) - (long double)d2 / z.R2Max);
            }
            if (w > norme) norme = w;
        }
    }
    return norme;
}

TEST(Normalisation, MemeNormeQueLEvaluationDirecte) {
    // Random zones of every size (centres also outside the image), and zones
    // mirrored about the image's centre, whose mirrored pixels have the same
    // true weight but sums rounded in another order: the largest exact sum
    // may then sit where the approximate weight is not the largest.
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> nombre(2, 40), taille(1, 40), centre(-15, 55), puissance(0, 26);
    for (int essai = 0; essai < 300; ++essai) {
        const int32_t t = taille(gen);
        std::vector<THoloProp> zones;
        const int n = nombre(gen);
        for (int j = 0; j < n; ++j) {
            THoloProp z;
            z.X = static_cast<int16_t>(centre(gen)), z.Y = static_cast<int16_t>(centre(gen));
            z.R2Max = static_cast<int32_t>(gen() % ((uint32_t{1} << puissance(gen)) + 1));
            zones.push_back(z);
            if (essai % 2 == 0) {
                z.X = static_cast<int16_t>(t - 1 - z.X);
                zones.push_back(z);
            }
        }
        for (const int fils : {1, 2}) {
            ASSERT_EQ(PasseNormalisation(zones, t, [] {}, fils), NormeDirecte(zones, t))
                << "essai " << essai << ", " << fils << " fils";
        }
    }
}

// Zones at the far ends of their ranges on a small image: centres up to
// 2^30 away, squared radii up to 2^62 (see zones.h), straight into the
// passes, against the term-by-term evaluation.
TEST(Moteur, ZonesAuxBornesDeLeursTypes) {
    constexpr int32_t Taille = 24;
    const std::vector<THoloProp> zones = {
        {-(1 << 30), 5, int64_t{1} << 62, 1e-9f},
        {Taille + (1 << 30), -(1 << 30), int64_t{1} << 62, 2.5e-10f},
        {12, 12, (int64_t{1} << 61) + 12345, 0.003f},
        {40000, -3, int64_t{40000} * 40000 + 17, 0.0011f},
        {3, 70000, int64_t{70000} * 70000 + 3000, 0.0007f},
        {-5, 20, 400, 0.02f},
    };
    for (const bool limiter : {true, false}) {
        for (const SaisieCouleurs& couleurs : {Gris, NoirBlanc}) {
            PlanCalcul plan;
            plan.Reglages.Limiter = limiter;
            plan.Reglages.Seuil = 0.0000001;
            plan.Zones = zones;
            EtatCouleurs etatCouleurs;
            PreparerCouleurs(couleurs.NoirBlanc, couleurs.Couleur1, couleurs.Couleur2, etatCouleurs);
            plan.NoirBlanc = etatCouleurs.HoloNoirBlanc;
            plan.Rouge = etatCouleurs.CoulRouge, plan.Vert = etatCouleurs.CoulVert, plan.Bleu = etatCouleurs.CoulBleu;
            const bool normaliser = limiter && !plan.NoirBlanc;
            const double norme = normaliser ? NormeDirecte(zones, Taille) : static_cast<double>(zones.size());
            const double facteur = static_cast<double>(127.5L / norme);
            ImageHolo attendue(Taille, Taille);
            for (int32_t y = 0; y < Taille; ++y) {
                for (int32_t x = 0; x < Taille; ++x) {
                    const double somme = reference::SommeDuPixel(zones, plan.Reglages, x, y);
                    attendue.FixerPixel(x, y, plan.NoirBlanc ? (somme >= plan.Reglages.Seuil ? Blanc : Noir)
                                                             : CouleurNiveau(static_cast<double>((static_cast<long double>(somme) + norme) * facteur),
                                                                             plan.Rouge, plan.Vert, plan.Bleu));
                }
            }
            for (const bool approcher : {true, false}) {
                moteur::Reserve reserve;
                reserve.Approcher = approcher;
                moteur::EquipeFils& equipe = reserve.EquipePour(2);
                moteur::Passes passes(plan, Taille, equipe, reserve);
                plan.Norme = normaliser ? passes.Normaliser([] {}) : static_cast<double>(zones.size());
                ASSERT_EQ(plan.Norme, norme);
                plan.Facteur = facteur;
                ImageHolo image(Taille, Taille, 0x123456);
                SortieVersImage sortie(image);
                passes.Peindre(sortie, [] {});
                EXPECT_EQ(image.Pixels(), attendue.Pixels())
                    << (limiter ? "limitée" : "sans limite") << (plan.NoirBlanc ? ", noir et blanc" : ", 256 niveaux")
                    << (approcher ? ", approchées" : ", exactes");
            }
        }
    }
}

TEST(Normalisation, ListesParGroupesDeBlocs) {
    // Lists of zones per block of rows held a few blocks at a time (some
    // blocks alone over the bound): the same largest weight.
    std::mt19937 gen(5);
    std::uniform_int_distribution<int> centre(-20, 120), rayon(1, 60);
    for (int essai = 0; essai < 20; ++essai) {
        constexpr int32_t Taille = 100;
        std::vector<THoloProp> zones;
        for (int j = 0; j < 30; ++j) {
            const int64_t r = rayon(gen);
            zones.push_back({centre(gen), centre(gen), r * r + j, 0.01f});
        }
        const double attendue = NormeDirecte(zones, Taille);
        for (const size_t listes : {size_t{1}, size_t{7}, size_t{40}, moteur::ListesNormalisationMax}) {
            for (const int fils : {1, 2}) {
                moteur::EquipeFils equipe(fils);
                int lignes = 0;
                EXPECT_EQ(moteur::Normaliser(zones, Taille, [&] { ++lignes; }, equipe, false, listes), attendue)
                    << "essai " << essai << ", listes de " << listes << ", " << fils << " fils";
                EXPECT_EQ(lignes, Taille);
            }
        }
    }
}

TEST(Palette, CouleursExactesAuxFrontieresDesNiveaux) {
    // Sums whose level falls on, or a few doubles away from, an integer (where
    // the fast path must hand over to the exact one), and random sums, for
    // ramps that rise, fall and stay, and for one whose channels leave
    // 0..255 (a white start with no end selected after a rising ramp).
    std::mt19937_64 gen(3);
    const std::vector<std::vector<std::pair<int, int>>> choix = {{{0, 1}}, {{1, 0}}, {{5, 6}}, {{2, 7}}, {{6, 3}},
                                                                 {{0, 1}, {1, -1}}};
    for (const auto& suite : choix) {
        const auto [c1, c2] = suite.back();
        for (const double norme : {1.0, 7.0, 3.6875, 12.345678}) {
            EtatCouleurs etat;
            for (const auto& [p1, p2] : suite) PreparerCouleurs(false, p1, p2, etat);
            PlanCalcul plan;
            plan.Rouge = etat.CoulRouge, plan.Vert = etat.CoulVert, plan.Bleu = etat.CoulBleu;
            plan.Norme = norme;
            plan.Facteur = static_cast<double>(127.5L / norme);
            std::vector<double> sommes;
            for (int k = 0; k <= 256; ++k) {
                double s = static_cast<double>(static_cast<long double>(k) / plan.Facteur - norme);
                for (int i = 0; i < 4; ++i) s = std::nextafter(s, -INFINITY);
                for (int i = 0; i < 9; ++i, s = std::nextafter(s, INFINITY)) sommes.push_back(s);
            }
            std::uniform_real_distribution<double> loi(-norme, norme);
            for (int i = 0; i < 2000; ++i) sommes.push_back(loi(gen));
            sommes.insert(sommes.end(), {-norme, norme, 0.0, -0.0, 2 * norme, -2 * norme, 1e-300});
            const moteur::Palette palette(plan);
            std::vector<Couleur> couleurs(sommes.size());
            palette.Colorer(sommes.data(), static_cast<int32_t>(sommes.size()), couleurs.data());
            for (size_t i = 0; i < sommes.size(); ++i) {
                const double niveau =
                    static_cast<double>((static_cast<long double>(sommes[i]) + norme) * plan.Facteur);
                ASSERT_EQ(couleurs[i], CouleurNiveau(niveau, plan.Rouge, plan.Vert, plan.Bleu))
                    << "somme " << sommes[i] << ", norme " << norme << ", couleurs " << c1 << " " << c2;
            }
        }
    }
}

// Zones whose phases stay small, and zones whose phases pass 2^24 radians
// (a tenth of a micrometre from the plate), which the batches leave to the
// term-by-term cosine.
std::vector<THoloProp> ZonesDeTermes(const SaisieReglages& saisie, int32_t& taille) {
    const std::vector<THoloObj> points = {{20, 30, 0}, {150, 120, 0}, {100, 100, 40}, {60, 180, 200}, {190, 10, 7}};
    SaisieReglages s = saisie;
    s.PositionZ = "0.0000001";
    std::vector<THoloProp> zones = ConstruireZones(points, LireReglages(s, taille));
    const std::vector<THoloProp> ordinaires = ConstruireZones(points, LireReglages(saisie, taille));
    zones.insert(zones.end(), ordinaires.begin(), ordinaires.end());
    return zones;
}

TEST(Tables, ChaqueTermeCommeLeCalculUnParUn) {
    // Every tabulated term against the term-by-term formula, for discs of
    // every mode and size (the largest with tens of thousands of terms),
    // with and without "Inverser couleurs".
    const SaisieReglages reglages[] = {reference::Saisie("96", true, 1, "60"), reference::Saisie("300", true, 0, "6"),
                                       reference::Saisie("600", true, 2, "2"), reference::Saisie("200", true, 1, "37")};
    for (const auto& [saisie, phase] : {std::pair{reglages[0], 0.0}, {reglages[0], static_cast<double>(PiEtendu)},
                                        {reglages[1], 0.0}, {reglages[2], 0.0}, {reglages[3], static_cast<double>(PiEtendu)}}) {
        int32_t taille = 0;
        const std::vector<THoloProp> zones = ZonesDeTermes(saisie, taille);
        moteur::Reserve reserve;
        const moteur::TablesZones tables =
            moteur::ConstruireTables(zones, taille, phase, reserve.EquipePour(2), reserve);
        int verifiees = 0;
        for (size_t j = 0; j < zones.size(); ++j) {
            const int32_t t = tables.TableDeZone[j];
            if (t < 0) continue;
            const moteur::TableTermes& table = tables.Tables[static_cast<size_t>(t)];
            const uint32_t n = tables.Structure->Rang[static_cast<size_t>(table.Limite)];
            for (uint32_t r = 0; r < n; ++r) {
                const uint32_t d2 = tables.Structure->Carres[r];
                ASSERT_EQ(static_cast<long double>(table.Haut[r]) + table.Bas[r],
                          moteur::TermeDirect(d2, zones[j].Coef, zones[j].R2Max, phase))
                    << "zone " << j << ", d2 " << d2;
            }
            ++verifiees;
        }
        // Near the plate, some discs hold no pixel; the others all have a table.
        EXPECT_GE(verifiees, static_cast<int>(zones.size() / 2));
    }
}

// Zones at many depths on an image wide enough for offsets past a thousand;
// the last ones near the plate, where the arguments pass 2^15 and adding pi
// to them rounds.
std::vector<THoloProp> ZonesSansLimite(int32_t& taille) {
    std::vector<THoloObj> points = reference::PointsAleatoires(12, 21);
    points.push_back({0, 0, 0});
    points.push_back({200, 200, 200});
    SaisieReglages saisie = reference::Saisie("1500", false, 0, "6");
    std::vector<THoloProp> zones = ConstruireZones(points, LireReglages(saisie, taille));
    saisie.PositionZ = "0.05";
    const std::vector<THoloProp> proches = ConstruireZones(reference::PointsAleatoires(4, 22), LireReglages(saisie, taille));
    zones.insert(zones.end(), proches.begin(), proches.end());
    return zones;
}

TEST(Termes, LignesParProduitsIdentiquesAuxLignesDuCosinus) {
    // Whole rows through LigneDeTermes, with and without the products (the
    // terms they leave redone by the cosine): the same values everywhere.
    int32_t taille = 0;
    const std::vector<THoloProp> zones = ZonesSansLimite(taille);
    for (const double phase : {0.0, moteur::PhaseInverse}) {
        moteur::Reserve reserve;
        const moteur::TablesCosSin tables = moteur::PreparerCosSin(zones, taille, phase, reserve.EquipePour(2), reserve);
        for (size_t j = 0; j < zones.size(); j += 3) {
            const moteur::CosSinCarres& t = tables.Tables[static_cast<size_t>(tables.TableDeZone[j])];
            const auto n = static_cast<size_t>(t.K + 1);
            moteur::Brouillon brouillon(n);
            std::vector<double> haut(n), bas(n), hautCos(n), basCos(n);
            for (int64_t b = 0; b <= t.K; b += 5) {
                for (const auto& [aMin, m] : {std::pair<int64_t, size_t>{0, n}, {b / 2, n - static_cast<size_t>(b / 2)}, {3, 5}}) {
                    moteur::LigneDeTermes(zones[j], phase, b, aMin, m, brouillon, haut.data(), bas.data(), &t);
                    moteur::LigneDeTermes(zones[j], phase, b, aMin, m, brouillon, hautCos.data(), basCos.data());
                    for (size_t i = 0; i < m; ++i) {
                        ASSERT_EQ(static_cast<long double>(haut[i]) + bas[i], static_cast<long double>(hautCos[i]) + basCos[i])
                            << phase << " " << j << " " << b << " " << aMin + static_cast<int64_t>(i);
                    }
                }
            }
        }
    }
}

TEST(Termes, LignesSansLimiteCommeLeCalculUnParUn) {
    for (const double phase : {0.0, static_cast<double>(PiEtendu)}) {
        int32_t taille = 0;
        const std::vector<THoloProp> zones = ZonesDeTermes(reference::Saisie("96", false, 0, "6"), taille);
        moteur::Brouillon brouillon(200);
        std::vector<double> haut(200), bas(200);
        for (const THoloProp& z : zones) {
            for (const auto& [b, aMin, n] : {std::tuple<int64_t, int64_t, size_t>{0, 0, 200}, {37, 3, 131}, {95, 90, 7}}) {
                moteur::LigneDeTermes(z, phase, b, aMin, n, brouillon, haut.data(), bas.data());
                for (size_t i = 0; i < n; ++i) {
                    const int64_t a = aMin + static_cast<int64_t>(i);
                    const long double x = static_cast<long double>(a * a + b * b) * z.Coef + static_cast<long double>(phase);
                    ASSERT_EQ(static_cast<long double>(haut[i]) + bas[i], CosEtendu(x)) << a << " " << b;
                }
            }
        }
    }
}

TEST(Produits, LesTermesRetenusArrondissentCommeLeCosinus) {
    // Every term the products keep has the bits of the batched cosine, with
    // and without "Inverser couleurs"; the ones they leave are few.
    int32_t taille = 0;
    const std::vector<THoloProp> zones = ZonesSansLimite(taille);
    for (const double phase : {0.0, moteur::PhaseInverse}) {
        moteur::Reserve reserve;
        const moteur::TablesCosSin tables = moteur::PreparerCosSin(zones, taille, phase, reserve.EquipePour(2), reserve);
        ASSERT_EQ(tables.TableDeZone.size(), zones.size());
        size_t termes = 0, laisses = 0;
        std::vector<double> haut, bas, xh, xl, ch, cl;
        std::vector<uint32_t> difficiles, d2;
        for (size_t j = 0; j < zones.size(); ++j) {
            ASSERT_GE(tables.TableDeZone[j], 0) << j;
            const moteur::CosSinCarres& t = tables.Tables[static_cast<size_t>(tables.TableDeZone[j])];
            const auto n = static_cast<size_t>(t.K + 1);
            haut.assign(n, 0), bas.assign(n, 0), difficiles.assign(n, 0), d2.assign(n, 0);
            xh.resize(n), xl.resize(n), ch.resize(n), cl.resize(n);
            for (int64_t b = 0; b <= t.K; b += 7) {
                const size_t durs =
                    moteur::TermesParProduits(t, zones[j], phase, b, 0, n, haut.data(), bas.data(), difficiles.data());
                std::vector<char> laisse(n, 0);
                for (size_t k = 0; k < durs; ++k) laisse[difficiles[k]] = 1;
                for (size_t a = 0; a < n; ++a) d2[a] = static_cast<uint32_t>(a * a + static_cast<size_t>(b * b));
                moteur::Arguments(d2.data(), n, zones[j].Coef, phase, xh.data(), xl.data());
                CosPaires(xh.data(), xl.data(), n, ch.data(), cl.data());
                ArrondirPaires(ch.data(), cl.data(), n, ch.data(), cl.data());
                for (size_t a = 0; a < n; ++a) {
                    if (laisse[a]) continue;
                    ASSERT_EQ(haut[a], ch[a]) << "phase " << phase << ", zone " << j << ", a " << a << ", b " << b;
                    ASSERT_EQ(bas[a], cl[a]) << "phase " << phase << ", zone " << j << ", a " << a << ", b " << b;
                }
                termes += n, laisses += durs;
            }
        }
        EXPECT_GT(laisses, 0u) << phase;
        EXPECT_LT(laisses, termes / 20) << laisses << " / " << termes;
    }
}

TEST(Produits, SeulementPourLesPhasesDesReglages) {
    // The settings give the phase 0 or pi rounded to a double; the products
    // are only built for those.
    EXPECT_EQ(moteur::PhaseInverse, static_cast<double>(PiEtendu));
    int32_t taille = 0;
    const std::vector<THoloProp> zones = ZonesSansLimite(taille);
    moteur::Reserve reserve;
    const moteur::TablesCosSin tables = moteur::PreparerCosSin(zones, taille, 1.0, reserve.EquipePour(1), reserve);
    EXPECT_TRUE(tables.Tables.empty());
    EXPECT_EQ(std::count(tables.TableDeZone.begin(), tables.TableDeZone.end(), -1),
              static_cast<std::ptrdiff_t>(zones.size()));
}

TEST(Tables, LaFormeCompacteGardeLaValeurExacte) {
    // Terms of every sign and size down to the rim's smallest weights come
    // back exactly from a double and a float; a value too small for the
    // float to hold its low bits is refused, not rounded.
    std::mt19937_64 gen(5);
    std::uniform_real_distribution<long double> loi(-1, 1);
    for (int i = 0; i < 100000; ++i) {
        const long double v = std::ldexp(loi(gen), -static_cast<int>(i % 60));
        double haut = 0;
        float bas = 0;
        ASSERT_TRUE(moteur::Compacter(v, haut, bas)) << static_cast<double>(v);
        ASSERT_EQ(static_cast<long double>(haut) + bas, v);
    }
    double haut = 0;
    float bas = 0;
    EXPECT_FALSE(moteur::Compacter(0x1p-100L + 0x1p-163L, haut, bas));
    EXPECT_TRUE(moteur::Compacter(0x1p-100L, haut, bas));
}

TEST(Addition, ParLotsCommeLUniteEtendue) {
    // Sums and terms of every size, and sums placed so that the exact result
    // falls next to a rounding boundary of the double, where the rounding to
    // 64 bits first can decide: each must give what the 80-bit unit gives.
    std::mt19937_64 gen(5);
    std::uniform_real_distribution<double> unite(-1, 1);
    std::uniform_int_distribution<int> exposant(-70, 12);
    constexpr size_t n = 1 << 16;
    std::vector<double> somme(n), haut(n), attendu(n);
    std::vector<float> bas(n);
    std::vector<uint32_t> rangs(n);
    for (int tour = 0; tour < 40; ++tour) {
        for (size_t i = 0; i < n; ++i) {
            double h = 0;
            float b = 0;
            // A term with a full 64-bit mantissa whose rest fits a float.
            long double terme = 0;
            do {
                const uint64_t mantisse = gen() | (uint64_t{1} << 63);
                terme = std::ldexp(static_cast<long double>(mantisse), exposant(gen) / 8 - 64) * (gen() % 2 ? 1 : -1);
            } while (!moteur::Compacter(terme, h, b));
            double s = std::ldexp(unite(gen), exposant(gen));
            switch (i % 4) {
            case 0: break;
            case 1: s = -h; break;  // cancels the term's head
            case 2: {
                // s + term lands within a few 64-bit ulps of the midpoint
                // below a power of two, where the ulp halves: s is picked
                // first, then the term that makes it so.
                const double p = std::ldexp(1.0, exposant(gen));
                const long double u = std::ldexp(1.0L, std::ilogb(p) - 52);
                const long double milieu = p - u / 4 + (static_cast<int>(i % 9) - 4) * (u / 2048);
                const double s2 = p * (0.25 + std::fabs(unite(gen)) / 4);
                double h2 = 0;
                float b2 = 0;
                if (moteur::Compacter(milieu - s2, h2, b2)) s = s2, h = h2, b = b2;
                break;
            }
            default: {
                // s + term lands within a few 64-bit ulps of a midpoint
                // between two doubles near the term.
                const double u = std::ldexp(1.0, std::ilogb(h == 0 ? 1.0 : h) - 52);
                const long double milieu = static_cast<long double>(h) + u / 2 + (static_cast<int>(i % 9) - 4) * (u / 4096);
                s = static_cast<double>(milieu - (static_cast<long double>(h) + b));
                break;
            }
            }
            const uint32_t r = static_cast<uint32_t>((i * 7919) % n);
            haut[r] = h, bas[r] = b, rangs[i] = r;
            somme[i] = s;
            attendu[i] = static_cast<double>(static_cast<long double>(s) + (static_cast<long double>(h) + b));
        }
        // The same additions through each entry point: by ranks, and along
        // rows read forwards or backwards.
        std::vector<double> hautEnSuite(n), basEnSuite(n);
        for (size_t i = 0; i < n; ++i) hautEnSuite[i] = haut[rangs[i]], basEnSuite[i] = bas[rangs[i]];
        switch (tour % 3) {
        case 0: moteur::AjouterTermes(somme.data(), haut.data(), bas.data(), rangs.data(), n); break;
        case 1: moteur::AjouterSuite(somme.data(), hautEnSuite.data(), basEnSuite.data(), 1, n); break;
        default: {
            std::reverse(hautEnSuite.begin(), hautEnSuite.end());
            std::reverse(basEnSuite.begin(), basEnSuite.end());
            moteur::AjouterSuite(somme.data(), hautEnSuite.data() + n - 1, basEnSuite.data() + n - 1, -1, n);
            break;
        }
        }
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(somme[i], attendu[i]) << "tour " << tour << ", cas " << i;
    }
}

TEST(Addition, ArrondiDesPairesCommeLUniteEtendue) {
    // The pairs the batched cosine gives, and pairs made to fall on the
    // cases that decide: ties of the 64-bit rounding, values just below a
    // power of two, tiny values.
    std::mt19937_64 gen(9);
    std::uniform_real_distribution<double> unite(-1, 1);
    std::vector<double> h, l;
    for (int i = 0; i < 20000; ++i) {
        const long double x = static_cast<long double>(unite(gen)) * 1e5L;
        const double xh = static_cast<double>(x);
        double ch = 0, cl = 0;
        CosPaires(&xh, std::vector<double>{static_cast<double>(x - xh)}.data(), 1, &ch, &cl);
        h.push_back(ch), l.push_back(cl);
        const double v = std::ldexp(1.0 + std::ldexp(static_cast<double>(gen() % 1024), -10), static_cast<int>(gen() % 40) - 30);
        const double q = std::ldexp(1.0, std::ilogb(v) - 63);
        const double reste = q * (static_cast<double>(gen() % 2048) - 1024) + (gen() % 3 == 0 ? q / 2 : 0);
        h.push_back(gen() % 2 ? v : -v), l.push_back(reste);
        const double p = std::ldexp(1.0, static_cast<int>(gen() % 20) - 10);
        h.push_back(p), l.push_back(-q * static_cast<double>(gen() % 64) / 4);
    }
    h.insert(h.end(), {0x1p-1000, -0x1p-1010, 1.0, 0.5}), l.insert(l.end(), {0x1p-1060, 0.0, -0x1p-66, 0x1p-66});
    std::vector<double> haut(h.size()), bas(h.size());
    ArrondirPaires(h.data(), l.data(), h.size(), haut.data(), bas.data());
    for (size_t i = 0; i < h.size(); ++i) {
        const long double attendu = static_cast<long double>(h[i]) + l[i];
        ASSERT_EQ(static_cast<long double>(haut[i]) + bas[i], attendu) << i;
        ASSERT_LE(std::fabs(bas[i]), std::ldexp(std::fabs(haut[i]), -53)) << i;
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

// x - pi/2 as a pair (high part, rest), from the five-part pi/256.
std::pair<double, double> MoinsDemiPi(double x) {
    const cosinus_detail::PasReduction& p = cosinus_detail::Reduction;
    double haut = x, bas = 0;
    for (const double part : {p.P1, p.P2, p.P3, p.P4, p.P5}) {
        const double terme = -128 * part;  // exact
        const double s = haut + terme, v = s - haut;
        bas += (haut - (s - v)) + (terme - v);
        haut = s;
    }
    const double h = haut + bas;
    return {h, bas - (h - haut)};
}

TEST(Cosinus, PairesDansLeursTolerances) {
    // The products of the unlimited emission rest on two bounds: the
    // cosine's pair within ErreurPaire of cos x, the precise pairs within
    // ErreurCosSinPrecis of cos x and sin x. Checked against each other
    // (cos x, and sin x through cos(x - pi/2)), and against the library.
    std::mt19937_64 gen(13);
    std::uniform_real_distribution<double> loi(0, 20000), grand(0, 0x1p23);
    std::uniform_real_distribution<double> bord(-1, 1);
    std::vector<double> x;
    for (int i = 0; i < 100000; ++i) x.push_back(i % 4 == 0 ? grand(gen) : loi(gen));
    // The largest remainders, |h| near pi/512, where the series err most.
    for (int k = 1; k < 20000; ++k) x.push_back(k * 0x1.921fb54442d18p-8 + 0x1.921fb54442d18p-9 * bord(gen));
    std::vector<double> ch(x.size()), cl(x.size()), sh(x.size()), sl(x.size());
    CosSinPrecis(x.data(), x.size(), ch.data(), cl.data(), sh.data(), sl.data());
    const long double tolerance = cosinus_detail::ErreurPaire + ErreurCosSinPrecis;
    for (size_t i = 0; i < x.size(); ++i) {
        double h = 0, l = 0;
        cosinus_detail::CosPaire(x[i], 0, h, l);
        const long double ecartCos = (static_cast<long double>(h) - ch[i]) + (static_cast<long double>(l) - cl[i]);
        ASSERT_LE(std::fabs(ecartCos), tolerance) << x[i];
        const auto [mh, ml] = MoinsDemiPi(x[i]);
        cosinus_detail::CosPaire(mh, ml, h, l);
        const long double ecartSin = (static_cast<long double>(h) - sh[i]) + (static_cast<long double>(l) - sl[i]);
        ASSERT_LE(std::fabs(ecartSin), tolerance) << x[i];
        ASSERT_LE(std::fabs(static_cast<long double>(ch[i]) + cl[i] - std::cos(static_cast<long double>(x[i]))), 0x1p-62L);
        ASSERT_LE(std::fabs(static_cast<long double>(sh[i]) + sl[i] - std::sin(static_cast<long double>(x[i]))), 0x1p-62L);
    }
}

TEST(Cosinus, ParLotsIdentiqueAuCalculUnParUn) {
    // The engine's batches must give CosEtendu's bits, whatever the vector
    // width the processor picks and for a batch length that leaves a tail.
    std::mt19937_64 gen(11);
    std::uniform_real_distribution<long double> loi(-1e6L, 1e6L);
    std::vector<long double> x;
    for (int i = 0; i < 5003; ++i) x.push_back(loi(gen));
    for (int k = -600; k <= 600; ++k) {
        // Next to the multiples of pi/256, where the reduction cancels most.
        const long double m = k * PiEtendu / 256;
        x.insert(x.end(), {m, std::nextafter(m, 1e9L), std::nextafter(m, -1e9L)});
    }
    for (int64_t d2 = 0; d2 < 3000; ++d2) x.push_back(static_cast<long double>(d2) * 0.00889709685f + PiEtendu);
    x.insert(x.end(), {0.0L, -0.0L, 1e-30L, -0x1p24L + 1, 0x1p24L - 0x1p-39L});
    std::vector<double> xh, xl;
    for (const long double v : x) {
        xh.push_back(static_cast<double>(v));
        xl.push_back(static_cast<double>(v - xh.back()));
    }
    std::vector<double> haut(x.size()), bas(x.size());
    CosPaires(xh.data(), xl.data(), x.size(), haut.data(), bas.data());
    for (size_t i = 0; i < x.size(); ++i) {
        ASSERT_EQ(static_cast<long double>(haut[i]) + bas[i], CosEtendu(x[i])) << static_cast<double>(x[i]);
    }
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
