/*
 * Runs CalculerHologramme on random scenes and compares its image, bit for bit, with the reference
 * implementation. A recording SuiviCalcul checks the stages, row counts, progress resets and
 * finish text the computation reports. Failure cases check that floating-point faults, conversion
 * errors, memory refusal and stop requests leave the image and the previous EtatHologramme as they
 * were, and that fault messages name the setting at fault and its range. Other tests check that
 * the state's Reserve is held while a computation runs and given back afterwards, even when one
 * computation is nested between rows of another. They also check that edits made between rows do
 * not reach the running computation.
 */
#include "core/calcul.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <tuple>
#include <random>
#include <set>

#include "core/erreurs.h"
#include "core/moteur/moteur_reserve.h"
#include "reference_hologramme.h"

using namespace zonaplot;

namespace {

// Records what the computation tells the window.
class SuiviEnregistre : public SuiviCalcul {
public:
    // Each stage text, in the order Etape received it.
    std::vector<std::string> etapes;
    std::vector<int32_t> maximums;
    int lignes = 0;
    // Stays −1 if AvantEcriture is never called; otherwise holds how many rows were counted before
    // writing began.
    int lignesAvantEcriture = -1;
    int remisesAZero = 0;
    // −1 until AvantEcriture is called. The failure tests rely on this to show that writing never
    // started.
    int32_t tailleEcriture = -1;
    bool termine = false;
    // TopMs returns top and then adds duree, so consecutive calls are exactly duree milliseconds
    // apart, starting at 1000.
    uint32_t top = 1000;
    uint32_t duree = 0;
    // Called after each counted row. Tests use it to ask a stop at a chosen row, to change the
    // state or the points mid-computation, or to start a nested computation.
    std::function<void()> aChaqueLigne;

    void Etape(const std::string& t) override { etapes.push_back(t); }
    void DebutProgression(int32_t m) override { maximums.push_back(m); }
    void LigneTerminee() override {
        ++lignes;
        if (aChaqueLigne) aChaqueLigne();
    }
    void ProgressionAZero() override { ++remisesAZero; }
    // Also records how many rows were reported before writing. With limited zones this is the full
    // normalisation pass, for example 50 rows for side 50.
    void AvantEcriture(int32_t t) override {
        tailleEcriture = t;
        lignesAvantEcriture = lignes;
    }
    void Termine() override { termine = true; }
    // Unsigned addition wraps modulo 2^32, which DureeModulo32Bits relies on to wrap the tick
    // count during a computation.
    uint32_t TopMs() override {
        const uint32_t t = top;
        top += duree;
        return t;
    }
};

using reference::PointsAleatoires;

// One scene: a label, how many random points, the settings and the colour input.
struct CasScene {
    std::string nom;
    int nombrePoints;
    SaisieReglages saisie;
    SaisieCouleurs couleurs;
};

using reference::Saisie;

const SaisieCouleurs Gris{false, 0, 1};
const SaisieCouleurs NoirBlanc{true, 0, 1};
const SaisieCouleurs RougeBleu{false, 2, 4};

// Mixes limited and unlimited zones, each mode value, inversion, white background and all three
// colour inputs. Every side (32 to 64) is smaller than the 80-pixel image, so the pixels beyond
// the computed square can be checked.
std::vector<CasScene> Scenes() {
    return {
        {"nb_lambdas_256", 6, Saisie("64", true, 0, "6"), Gris},
        {"nb_lambdas_noir_blanc", 6, Saisie("64", true, 0, "6"), NoirBlanc},
        {"nb_lambdas_fond_blanc", 6, Saisie("64", true, 0, "6", false, true), NoirBlanc},
        {"rayon_pix_256", 5, Saisie("48", true, 1, "20"), RougeBleu},
        {"rayon_pix_inverse", 5, Saisie("48", true, 1, "20", true), Gris},
        {"rayon_pix_inverse_noir_blanc", 5, Saisie("48", true, 1, "20", true), NoirBlanc},
        {"taille_min_256", 4, Saisie("40", true, 2, "2"), Gris},
        {"taille_min_noir_blanc_fond_blanc", 4, Saisie("40", true, 2, "2", true, true), NoirBlanc},
        {"sans_limite_256", 4, Saisie("32", false, 0, "6"), Gris},
        {"sans_limite_noir_blanc", 4, Saisie("32", false, 1, "80"), NoirBlanc},
        {"un_point_limite", 1, Saisie("40", true, 1, "15"), Gris},
        {"zones_hors_image", 3, [] {
             SaisieReglages s = Saisie("40", true, 1, "12");
             s.TailleObjet = "180"; // negative margin: centres beyond the edges
             return s;
         }(), Gris},
    };
}

class CalculContreReference : public testing::TestWithParam<CasScene> {};

TEST_P(CalculContreReference, ImageIdentiqueBitABit) {
    const CasScene& c = GetParam();
    // A fixed seed, so the computation and the reference see the same points.
    const auto points = PointsAleatoires(c.nombrePoints, 1234);
    EtatHologramme etat;
    SuiviEnregistre suivi;
    // Filled with 0x123456 and larger than the computed side, so any write outside the square
    // would show.
    ImageHolo image(80, 80, 0x123456);
    CalculerHologramme(points, c.saisie, c.couleurs, etat, image, suivi);

    const auto ref = reference::CalculerReference(points, c.saisie, c.couleurs);
    const int taille = ref.Image.Largeur();
    // The state must record the side the reference produced.
    ASSERT_EQ(etat.TailleHolo, taille);
    int differents = 0;
    for (int y = 0; y < taille; ++y)
        for (int x = 0; x < taille; ++x) differents += image.Pixel(x, y) != ref.Image.Pixel(x, y);
    EXPECT_EQ(differents, 0) << c.nom;
    // Outside the computed square nothing is written.
    EXPECT_EQ(image.Pixel(taille, 0), 0x123456u);
    EXPECT_EQ(image.Pixel(0, taille), 0x123456u);
    // The picture is not uniform: it holds fringes.
    std::set<Couleur> couleurs(image.Pixels().begin(), image.Pixels().end());
    EXPECT_GT(couleurs.size(), 2u) << c.nom;
}

INSTANTIATE_TEST_SUITE_P(Scenes, CalculContreReference, testing::ValuesIn(Scenes()),
                         [](const auto& info) { return info.param.nom; });

// With duree 12345, the clock readings are 12345 ms apart, and the finish stage shows that
// duration as 12.3 s.
TEST(Calcul, EtapesProgressionEtFin) {
    SuiviEnregistre suivi;
    suivi.duree = 12345;
    EtatHologramme etat;
    ImageHolo image(50, 50);
    CalculerHologramme(PointsAleatoires(3, 7), Saisie("50", true, 0, "6"), Gris, etat, image, suivi);
    EXPECT_EQ(suivi.etapes,
              (std::vector<std::string>{"Préparation", "Calcul", "Terminé (12.3\u00A0s)"}));
    // Only one progress range is announced, the side 50, even though two passes run.
    EXPECT_EQ(suivi.maximums, std::vector<int32_t>{50});
    // Normalisation pass then pixel pass: the bar fills twice.
    EXPECT_EQ(suivi.lignesAvantEcriture, 50);
    // 50 normalisation rows plus 50 pixel rows, with the counter reset before each pass.
    EXPECT_EQ(suivi.lignes, 100);
    EXPECT_EQ(suivi.tailleEcriture, 50);
    EXPECT_EQ(suivi.remisesAZero, 2);
    EXPECT_TRUE(suivi.termine);
    // The state records the resolution of the completed computation.
    EXPECT_EQ(etat.ResImp, 600);
}

// Each case needs no normalisation pass, so only the 30 pixel rows are reported: a single point,
// no limit, or black and white.
TEST(Calcul, PasDeNormalisationSansBesoin) {
    struct Cas {
        int points;
        bool limiter;
        bool noirBlanc;
    };
    for (const Cas c : {Cas{1, true, false}, Cas{3, false, false}, Cas{3, true, true}}) {
        SuiviEnregistre suivi;
        EtatHologramme etat;
        ImageHolo image(30, 30);
        CalculerHologramme(PointsAleatoires(c.points, 3), Saisie("30", c.limiter, 1, "10"),
                           SaisieCouleurs{c.noirBlanc, 0, 1}, etat, image, suivi);
        EXPECT_EQ(suivi.lignes, 30) << c.points << c.limiter << c.noirBlanc;
    }
    // Without a limit every zone counts fully: the normaliser is the count.
    const auto ref = reference::CalculerReference(PointsAleatoires(3, 3), Saisie("30", false, 1, "10"), Gris);
    EXPECT_EQ(ref.Norme, 3.0);
}

// Durations are in milliseconds, and the second argument is the decimal separator. 12345 ms shows
// one decimal, while 40 and 2960 ms show whole seconds, 2960 rounding up to 3.
TEST(Calcul, TexteTermine) {
    // A no-break space between the number and its unit, as French writes it.
    EXPECT_EQ(TexteTermine(12345, '.'), "Terminé (12.3\u00A0s)");
    EXPECT_EQ(TexteTermine(12345, ','), "Terminé (12,3\u00A0s)");
    EXPECT_EQ(TexteTermine(40, '.'), "Terminé (0\u00A0s)");
    EXPECT_EQ(TexteTermine(2960, '.'), "Terminé (3\u00A0s)");
}

// Starting at 0xFFFFFF00 and adding 0x200 wraps to 0x100. The unsigned difference is still 0x200 =
// 512 ms, shown as 0.5 s.
TEST(Calcul, DureeModulo32Bits) {
    SuiviEnregistre suivi;
    suivi.top = 0xFFFFFF00u; // the tick count wraps during the computation
    suivi.duree = 0x200;
    EtatHologramme etat;
    ImageHolo image(10, 10);
    CalculerHologramme({{1, 1, 1}}, Saisie("10", true, 0, "6"), Gris, etat, image, suivi);
    EXPECT_EQ(suivi.etapes.back(), "Terminé (0.5\u00A0s)");
}

// The state a completed black-and-white computation of side 17 at 300 dpi
// left: a computation that fails or is stopped must leave it as it is.
EtatHologramme EtatPrecedent() {
    // Each compared field gets a value the tested computations would not produce, such as side 17,
    // so any overwrite shows.
    EtatHologramme etat;
    etat.TailleHolo = 17;
    etat.ResImp = 300;
    etat.Couleurs.HoloNoirBlanc = true;
    etat.Couleurs.CoulRouge = TChgtCoul{12, 3};
    etat.Couleurs.CoulVert = TChgtCoul{45, 6};
    etat.Couleurs.CoulBleu = TChgtCoul{78, 9};
    return etat;
}

// Compares every field EtatPrecedent sets; cas labels the failing case.
void ExpectEtatPrecedent(const EtatHologramme& etat, const std::string& cas) {
    const EtatHologramme avant = EtatPrecedent();
    EXPECT_EQ(etat.TailleHolo, avant.TailleHolo) << cas;
    EXPECT_EQ(etat.ResImp, avant.ResImp) << cas;
    EXPECT_EQ(etat.Couleurs.HoloNoirBlanc, avant.Couleurs.HoloNoirBlanc) << cas;
    EXPECT_EQ(etat.Couleurs.CoulRouge, avant.Couleurs.CoulRouge) << cas;
    EXPECT_EQ(etat.Couleurs.CoulVert, avant.Couleurs.CoulVert) << cas;
    EXPECT_EQ(etat.Couleurs.CoulBleu, avant.Couleurs.CoulBleu) << cas;
}

// Every failure happens before anything is drawn.
struct CasEchec {
    const char* nom;
    std::vector<THoloObj> points;
    SaisieReglages saisie;
    SaisieCouleurs couleurs;
    ErreurFlottante::Nature nature;
    // How many stages were reported before the fault: 0 means it came before the first stage, 1
    // means after the first stage began.
    size_t etapesAtteintes;
};

class EchecDuCalcul : public testing::TestWithParam<CasEchec> {};

TEST_P(EchecDuCalcul, AvantToutDessin) {
    const CasEchec& c = GetParam();
    SuiviEnregistre suivi;
    EtatHologramme etat = EtatPrecedent();
    ImageHolo image(40, 40, 0xABCDEF);
    // Only ErreurFlottante is caught, so any other exception, or none, fails the case.
    try {
        CalculerHologramme(c.points, c.saisie, c.couleurs, etat, image, suivi);
        FAIL() << c.nom;
    } catch (const ErreurFlottante& e) {
        EXPECT_EQ(e.nature(), c.nature) << c.nom;
    }
    EXPECT_EQ(suivi.etapes.size(), c.etapesAtteintes) << c.nom;
    EXPECT_EQ(suivi.tailleEcriture, -1) << c.nom;
    EXPECT_FALSE(suivi.termine);
    // The 0xABCDEF fill must survive everywhere: no pixel was drawn.
    for (Couleur p : image.Pixels()) ASSERT_EQ(p, 0xABCDEFu) << c.nom;
    ExpectEtatPrecedent(etat, c.nom);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, EchecDuCalcul,
    testing::Values(
        CasEchec{"sans_points_256", {}, Saisie("40", true, 0, "6"), Gris,
                 ErreurFlottante::Nature::DivisionParZero, 1},
        CasEchec{"sans_points_noir_blanc", {}, Saisie("40", true, 0, "6"), NoirBlanc,
                 ErreurFlottante::Nature::DivisionParZero, 1},
        CasEchec{"aucun_pixel_couvert", {{1, 1, 1}, {2, 2, 2}}, Saisie("40", true, 1, "0"), Gris,
                 ErreurFlottante::Nature::DivisionParZero, 1},
        CasEchec{"cote_nul", {{1, 1, 1}, {2, 2, 2}}, Saisie("0", true, 0, "6"), Gris,
                 ErreurFlottante::Nature::DivisionParZero, 1},
        CasEchec{"profondeur_nulle", {{1, 1, 0}}, [] {
                     SaisieReglages s;
                     s.PositionZ = "0";
                     return s;
                 }(), Gris, ErreurFlottante::Nature::DivisionParZero, 1},
        CasEchec{"resolution_nulle", {{1, 1, 1}}, [] {
                     SaisieReglages s;
                     s.ResImp = "0";
                     return s;
                 }(), Gris, ErreurFlottante::Nature::DivisionParZero, 0}),
    [](const auto& info) { return std::string(info.param.nom); });

// A fault keeps its own message first, then names the setting at fault, its
// value and the values it may take.
struct CasFauteExpliquee {
    const char* nom;
    std::vector<THoloObj> points;
    // Edits the settings Saisie("40", true, 0, "6") builds, so each case changes just the field
    // under test.
    std::function<void(SaisieReglages&)> regler;
    SaisieCouleurs couleurs;
    ErreurFlottante::Nature nature;
    const char* message;
};

class FauteExpliquee : public testing::TestWithParam<CasFauteExpliquee> {};

TEST_P(FauteExpliquee, NommeLeReglageEtSaPlage) {
    const CasFauteExpliquee& c = GetParam();
    SaisieReglages s = Saisie("40", true, 0, "6");
    c.regler(s);
    SuiviEnregistre suivi;
    EtatHologramme etat;
    ImageHolo image(40, 40);
    try {
        CalculerHologramme(c.points, s, c.couleurs, etat, image, suivi);
        FAIL() << c.nom;
    } catch (const ErreurFlottante& e) {
        EXPECT_EQ(e.nature(), c.nature) << c.nom;
        // The whole what() text is compared: the fault's own sentence first, then the setting's
        // label, its text as typed, and the allowed range.
        EXPECT_EQ(std::string(e.what()), c.message) << c.nom;
    }
}

// Two points at different depths, for cases where the fault lies in a setting, not in the scene.
const std::vector<THoloObj> DeuxPoints{{0, 0, 0}, {200, 200, 200}};

INSTANTIATE_TEST_SUITE_P(
    Cas, FauteExpliquee,
    testing::Values(
        CasFauteExpliquee{"resolution_nulle", DeuxPoints, [](SaisieReglages& s) { s.ResImp = "0"; }, Gris,
                          ErreurFlottante::Nature::DivisionParZero,
                          "Division par zéro en virgule flottante. « Résolution (ppp) » vaut 0 ; il faut un entier "
                          "d'au moins 1 (points par pouce)"},
        CasFauteExpliquee{"resolution_negative", DeuxPoints, [](SaisieReglages& s) { s.ResImp = "-5"; }, Gris,
                          ErreurFlottante::Nature::DivisionParZero,
                          "Division par zéro en virgule flottante. « Résolution (ppp) » vaut -5 ; il faut un entier "
                          "d'au moins 1 (points par pouce)"},
        CasFauteExpliquee{"lambda_nulle", DeuxPoints, [](SaisieReglages& s) { s.Lambda = "0"; }, Gris,
                          ErreurFlottante::Nature::DivisionParZero,
                          "Division par zéro en virgule flottante. « Lambda laser (nm) » vaut 0 ; il faut une "
                          "longueur d'onde positive, en nanomètres"},
        CasFauteExpliquee{"lambda_negative", DeuxPoints, [](SaisieReglages& s) { s.Lambda = "-1"; }, Gris,
                          ErreurFlottante::Nature::OperationInvalide,
                          "Opération en virgule flottante incorrecte. « Lambda laser (nm) » vaut -1 ; il faut une "
                          "longueur d'onde positive, en nanomètres"},
        CasFauteExpliquee{"position_negative", DeuxPoints, [](SaisieReglages& s) { s.PositionZ = "-1"; }, Gris,
                          ErreurFlottante::Nature::OperationInvalide,
                          "Opération en virgule flottante incorrecte. « Position Z (m) » vaut -1 ; il faut une "
                          "distance positive, pour que chaque point soit devant l'hologramme"},
        CasFauteExpliquee{"taille_z_trop_negative", DeuxPoints, [](SaisieReglages& s) { s.TailleZ = "-4"; }, Gris,
                          ErreurFlottante::Nature::OperationInvalide,
                          "Opération en virgule flottante incorrecte. « Taille Z (m) » vaut -4 ; avec « Position Z "
                          "(m) » à 1, il faut une valeur supérieure à -1, pour que chaque point soit devant "
                          "l'hologramme"},
        CasFauteExpliquee{"nb_lambdas_trop_petit", DeuxPoints, [](SaisieReglages& s) { s.Etendue = "0,1"; }, Gris,
                          ErreurFlottante::Nature::OperationInvalide,
                          "Opération en virgule flottante incorrecte. « Etendue » vaut 0,1 ; en mode « Nb lambdas », "
                          "il faut une valeur d'au moins 0.25"},
        CasFauteExpliquee{"nb_lambdas_quart", DeuxPoints, [](SaisieReglages& s) { s.Etendue = "0.25"; }, Gris,
                          ErreurFlottante::Nature::DivisionParZero,
                          "Division par zéro en virgule flottante. « Etendue » vaut 0.25 ; en mode « Nb lambdas », "
                          "il faut une valeur supérieure à 0.25"},
        CasFauteExpliquee{"frange_plus_fine_que_lambda", DeuxPoints,
                          [](SaisieReglages& s) {
                              // Leaves the Nb lambdas mode for Taille min lambda; the message
                              // gives its lower bound in printer pixels.
                              s.NbLambdas = false;
                              s.TailleMinLambda = true;
                              s.Etendue = "0.01";
                          },
                          Gris, ErreurFlottante::Nature::OperationInvalide,
                          "Opération en virgule flottante incorrecte. « Etendue » vaut 0.01 ; en mode « Taille min "
                          "lambda », il faut une valeur supérieure à 0.015 (la longueur d'onde en pixels "
                          "d'imprimante)"},
        CasFauteExpliquee{"rayon_nul", DeuxPoints,
                          [](SaisieReglages& s) {
                              // Rayon (pix) mode with a zero radius, which divides by zero.
                              s.NbLambdas = false;
                              s.RayonPix = true;
                              s.Etendue = "0";
                          },
                          Gris, ErreurFlottante::Nature::DivisionParZero,
                          "Division par zéro en virgule flottante. « Etendue » vaut 0 ; en mode « Rayon (pix) », il "
                          "faut une valeur d'au moins 1"},
        CasFauteExpliquee{"taille_objet_hors_image", {{0, 0, 0}, {200, 200, 0}},
                          [](SaisieReglages& s) { s.TailleObjet = "500"; }, Gris,
                          ErreurFlottante::Nature::DivisionParZero,
                          "Division par zéro en virgule flottante. « Taille objet (%) » vaut 500 ; il faut une "
                          "valeur de 0 à 100, sans quoi les points sortent de l'image"},
        CasFauteExpliquee{"cote_nul", DeuxPoints, [](SaisieReglages& s) { s.CoteHolo = "0"; }, Gris,
                          ErreurFlottante::Nature::DivisionParZero,
                          "Division par zéro en virgule flottante. « Taille holo (pix) » vaut 0 ; il faut un entier "
                          "d'au moins 1 (pixels de côté)"},
        CasFauteExpliquee{"sans_points", {}, [](SaisieReglages&) {}, NoirBlanc,
                          ErreurFlottante::Nature::DivisionParZero,
                          "Division par zéro en virgule flottante. La scène ne contient aucun point ; il en faut au "
                          "moins un"},
        CasFauteExpliquee{"noms_de_la_ligne_de_commande", DeuxPoints,
                          [](SaisieReglages& s) {
                              // A name set in Noms replaces the field's window label in the
                              // message, here with the command-line option.
                              s.Noms.Noms[static_cast<size_t>(Reglage::PositionZ)] = "--position-z";
                              s.PositionZ = "0";
                          },
                          Gris, ErreurFlottante::Nature::DivisionParZero,
                          "Division par zéro en virgule flottante. --position-z vaut 0 ; il faut une distance "
                          "positive, pour que chaque point soit devant l'hologramme"}),
    [](const auto& info) { return std::string(info.param.nom); });

// A text that does not convert is refused with the field's name and what it
// expects.
TEST(Calcul, ErreurDeConversionNommeLeChamp) {
    // Each row holds the setting to spoil, the text typed into it and the exact expected message.
    // The empty text shows that nothing typed is refused too.
    const std::vector<std::tuple<Reglage, const char*, std::string>> table{
        {Reglage::ResImp, "1.5",
         "« 1.5 » n'est pas une valeur entière correcte. « Résolution (ppp) » attend un nombre entier"},
        {Reglage::Lambda, "abc",
         "« abc » n'est pas une valeur décimale correcte. « Lambda laser (nm) » attend un nombre décimal, avec une "
         "virgule ou un point"},
        {Reglage::Etendue, "",
         "«  » n'est pas une valeur décimale correcte. « Etendue » attend un nombre décimal, avec une virgule ou un "
         "point"},
    };
    for (const auto& [reglage, texte, message] : table) {
        SaisieReglages s;
        (reglage == Reglage::ResImp ? s.ResImp : reglage == Reglage::Lambda ? s.Lambda : s.Etendue) = texte;
        int32_t taille = 0;
        try {
            // LireReglages is called directly, so conversion is tested without running a
            // computation; only ErreurConversion is caught.
            LireReglages(s, taille);
            ADD_FAILURE() << texte;
        } catch (const ErreurConversion& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

// The decimal fields read a point or a comma, whatever the user's separator.
TEST(Calcul, LesDecimauxLisentLePointEtLaVirgule) {
    // Whichever separator is set, Lambda typed with a comma and TailleZ typed with a point must
    // both convert.
    for (const char separateur : {'.', ','}) {
        SaisieReglages s;
        s.Separateur = separateur;
        s.Lambda = "632,8";
        s.TailleZ = "0.5";
        int32_t taille = 0;
        const ReglagesHolo r = LireReglages(s, taille);
        // The nanometres are divided in long double and narrowed to double, so exact equality
        // holds.
        EXPECT_EQ(r.Lambda, static_cast<double>(632.8L / 1000000000)) << separateur;
        EXPECT_EQ(r.PasZ, 0.0025) << separateur;
    }
}

TEST(Calcul, RefuseAvantToutDessinCeQuiNeTientPasEnMemoire) {
    // 20,000 points at 400 px need a few megabytes beyond the image: with
    // less than the image alone, or than the passes need, the computation
    // stops before anything is drawn or sized, with the memory error; with
    // enough, it runs.
    const auto points = PointsAleatoires(20000, 9);
    const SaisieReglages saisie = Saisie("400", true, 0, "6");
    const size_t image400 = size_t{400} * 400 * sizeof(Couleur);
    // Both budgets, 1 MiB and the image plus 1 MiB, fall short of what 20,000 points at side 400
    // need, so both must throw std::bad_alloc.
    for (const size_t libre : {size_t{1} << 20, image400 + (size_t{1} << 20)}) {
        SuiviEnregistre suivi;
        EtatHologramme etat;
        etat.Reserve = std::make_shared<moteur::Reserve>();
        // A fresh Reserve whose MemoireLibre caps the memory the computation may use.
        etat.Reserve->MemoireLibre = libre;
        // Only 40×40 while the side asked is 400: the fill and size survive because the refusal
        // comes before the image is sized.
        ImageHolo image(40, 40, 0xABCDEF);
        EXPECT_THROW(CalculerHologramme(points, saisie, Gris, etat, image, suivi), std::bad_alloc) << libre;
        EXPECT_EQ(suivi.tailleEcriture, -1);
        EXPECT_FALSE(suivi.termine);
        EXPECT_EQ(suivi.lignes, 0);
        for (Couleur p : image.Pixels()) ASSERT_EQ(p, 0xABCDEFu);
        ASSERT_NE(etat.Reserve, nullptr);
        // The refusal also comes before any thread team is created in the Reserve.
        EXPECT_EQ(etat.Reserve->Equipe, nullptr);  // no thread started either
    }
    SuiviEnregistre suivi;
    EtatHologramme etat;
    etat.Reserve = std::make_shared<moteur::Reserve>();
    // 64 MiB beyond the image is enough, and the same scene completes.
    etat.Reserve->MemoireLibre = image400 + (size_t{64} << 20);
    ImageHolo image(400, 400);
    CalculerHologramme(points, saisie, Gris, etat, image, suivi);
    EXPECT_TRUE(suivi.termine);
}

TEST(Calcul, ErreurDeConversionAvantLEtape) {
    SuiviEnregistre suivi;
    EtatHologramme etat = EtatPrecedent();
    ImageHolo image(10, 10);
    SaisieReglages s;
    // Converted before Etendue, yet the failure leaves TailleHolo at 17: nothing read is stored
    // until the computation completes.
    s.CoteHolo = "7";  // read before the failing field
    s.Etendue = "six";
    EXPECT_THROW(CalculerHologramme({{1, 1, 1}}, s, Gris, etat, image, suivi), ErreurConversion);
    EXPECT_TRUE(suivi.etapes.empty());
    ExpectEtatPrecedent(etat, "conversion");
}

TEST(Calcul, UnEchecApresLesRampesLaisseLEtatDeLImageMontree) {
    SuiviEnregistre suivi;
    EtatHologramme etat = EtatPrecedent();
    ImageHolo image(10, 10);
    // Fails at the normaliser, after the side, the resolution and the ramps
    // of the new computation were read: the shown image is still the old one.
    SaisieReglages s = Saisie("10", true, 0, "6");
    s.ResImp = "600";
    // An empty scene passes the conversion of every field, then fails at the normaliser with an
    // ErreurFlottante.
    EXPECT_THROW(CalculerHologramme({}, s, RougeBleu, etat, image, suivi), ErreurFlottante);
    ExpectEtatPrecedent(etat, "normaliser");
    // Completed, the same settings are taken.
    CalculerHologramme({{100, 100, 100}}, s, RougeBleu, etat, image, suivi);
    EXPECT_EQ(etat.TailleHolo, 10);
    EXPECT_EQ(etat.ResImp, 600);
    EXPECT_FALSE(etat.Couleurs.HoloNoirBlanc);
    EXPECT_EQ(etat.Couleurs.CoulRouge, (TChgtCoul{255, -1}));
    EXPECT_EQ(etat.Couleurs.CoulBleu, (TChgtCoul{0, 1}));
}

// A stop asked between two rows: the computation leaves at once, in every
// pass and on any number of threads, changes no state, and the next
// computation runs normally with the same threads and memory.
struct CasArret {
    const char* nom;
    bool limiter;
    SaisieCouleurs couleurs;
    int fils;
    // Rows counted when the hook asks the stop. No further row may be counted after it.
    int lignesAvantArret;  // rows reported when the stop is asked
};

class ArretDuCalcul : public testing::TestWithParam<CasArret> {};

TEST_P(ArretDuCalcul, EntreDeuxLignes) {
    const CasArret& c = GetParam();
    const auto points = PointsAleatoires(6, 21);
    const SaisieReglages saisie = Saisie("64", c.limiter, 0, "6");
    EtatHologramme etat = EtatPrecedent();
    ImageHolo image(64, 64);
    JetonArret jeton;
    SuiviEnregistre suivi;
    // The stop is asked from inside the row report, so the computation sees it before the next
    // row.
    suivi.aChaqueLigne = [&] {
        if (suivi.lignes == c.lignesAvantArret) jeton.Demander();
    };
    OptionsCalcul options{c.fils, &jeton};
    EXPECT_THROW(CalculerHologramme(points, saisie, c.couleurs, etat, image, suivi, options), CalculArrete);
    // No row is counted after the stop, and the exception leaves before Termine.
    EXPECT_EQ(suivi.lignes, c.lignesAvantArret) << "no row reported after the stop";
    EXPECT_FALSE(suivi.termine);
    ExpectEtatPrecedent(etat, c.nom);
    ASSERT_NE(etat.Reserve, nullptr) << "the reserve is given back";

    SuiviEnregistre calme;
    // A second run on the same state, without a token, must match the reference: the stopped run
    // gave back a Reserve that can be reused.
    CalculerHologramme(points, saisie, c.couleurs, etat, image, calme, OptionsCalcul{c.fils});
    EXPECT_EQ(image.Pixels(), reference::CalculerReference(points, saisie, c.couleurs).Image.Pixels());
    EXPECT_EQ(etat.TailleHolo, 64);
}

// Side 64 gives 64 rows per pass. Row 10 falls in the normalisation pass, and 64 + 5 is the fifth
// row of the pixel pass after a full normalisation. Black and white, or no limit, skip
// normalisation, so row 5 is already a pixel row. A stop asked after the 64th and last row must
// still throw.
INSTANTIATE_TEST_SUITE_P(
    Passes, ArretDuCalcul,
    testing::Values(CasArret{"normalisation_un_fil", true, Gris, 1, 10},
                    CasArret{"normalisation_fils", true, Gris, 2, 10},
                    CasArret{"pixels_limites_fils", true, Gris, 2, 64 + 5},
                    CasArret{"pixels_noir_blanc_un_fil", true, NoirBlanc, 1, 5},
                    CasArret{"pixels_sans_limite_fils", false, Gris, 2, 5},
                    CasArret{"derniere_ligne", false, Gris, 2, 64}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(Calcul, UnArretDemandeAvantLeDebutNeCalculeRien) {
    JetonArret jeton;
    jeton.Demander();
    SuiviEnregistre suivi;
    EtatHologramme etat = EtatPrecedent();
    ImageHolo image(20, 20, 0x123456);
    // The token was asked before the call, so it throws before the first stage and the fill stays.
    EXPECT_THROW(CalculerHologramme({{1, 1, 1}}, Saisie("20", true, 0, "6"), Gris, etat, image, suivi,
                                    OptionsCalcul{0, &jeton}),
                 CalculArrete);
    EXPECT_TRUE(suivi.etapes.empty());
    ExpectEtatPrecedent(etat, "avant");
    for (Couleur p : image.Pixels()) ASSERT_EQ(p, 0x123456u);
}

TEST(Calcul, NeSeLaissePasChangerPendantSonCours) {
    // Whatever happens between rows (a nested command that changes the
    // colour state, an edit of the point list), the running computation
    // keeps the zones and the colours of its start.
    auto points = PointsAleatoires(5, 99);
    // Computed before the hook changes the points, so it describes the scene at the start.
    const auto attendu = reference::CalculerReference(points, Saisie("40", true, 0, "6"), Gris);
    SuiviEnregistre suivi;
    EtatHologramme etat;
    // Runs on every row: it switches the state to black and white, changes a ramp, adds a point
    // and moves the first one.
    suivi.aChaqueLigne = [&] {
        etat.Couleurs.HoloNoirBlanc = true;
        etat.Couleurs.CoulRouge = {255, -1};
        points.push_back({100, 100, 100});
        points.front().X = 0;
    };
    ImageHolo image(40, 40);
    CalculerHologramme(points, Saisie("40", true, 0, "6"), Gris, etat, image, suivi);
    // The image must match the starting scene, so the zones and colours were taken when the
    // computation began.
    EXPECT_EQ(image.Pixels(), attendu.Image.Pixels());
}

TEST(Calcul, MemoireGardeeDUnCalculALAutre) {
    // One state for computations of growing and shrinking sizes, settings
    // and thread counts: what the previous one left must not leak into the
    // next. Then a computation started between two rows of another (as the
    // window's event loop allows) must leave both images right.
    struct Cas {
        int points;
        SaisieReglages saisie;
        SaisieCouleurs couleurs;
        int fils;
    };
    // Sides grow and shrink (64, 40, 72, 56, 32, 64), thread counts go from 1 to 8, and colours
    // and modes change, all on one shared state.
    const std::vector<Cas> suite = {
        {6, Saisie("64", true, 0, "6"), Gris, 2},       {3, Saisie("40", true, 2, "2"), Gris, 1},
        {8, Saisie("72", true, 1, "30"), RougeBleu, 8}, {5, Saisie("56", true, 0, "6", true), NoirBlanc, 2},
        {4, Saisie("32", false, 0, "6"), Gris, 2},      {6, Saisie("64", true, 0, "6"), Gris, 2},
    };
    EtatHologramme etat;
    SuiviEnregistre suivi;
    for (size_t i = 0; i < suite.size(); ++i) {
        const Cas& c = suite[i];
        // A different seed for each computation, so no two share a scene.
        const auto points = PointsAleatoires(c.points, 40 + static_cast<unsigned>(i));
        ImageHolo image(80, 80);
        CalculerHologramme(points, c.saisie, c.couleurs, etat, image, suivi, OptionsCalcul{c.fils});
        const auto ref = reference::CalculerReference(points, c.saisie, c.couleurs);
        const int t = ref.Image.Largeur();
        int differents = 0;
        for (int y = 0; y < t; ++y)
            for (int x = 0; x < t; ++x) differents += image.Pixel(x, y) != ref.Image.Pixel(x, y);
        EXPECT_EQ(differents, 0) << "calcul " << i;
        // The Reserve is back in the state after each completed computation.
        EXPECT_NE(etat.Reserve, nullptr);
    }

    const auto exterieurs = PointsAleatoires(7, 71), interieurs = PointsAleatoires(9, 72);
    const SaisieReglages saisieExterieure = Saisie("64", true, 0, "6"), saisieInterieure = Saisie("72", true, 2, "2");
    ImageHolo exterieure(64, 64), interieure(72, 72);
    SuiviEnregistre suiviExterieur, suiviInterieur;
    int lignes = 0;
    suiviExterieur.aChaqueLigne = [&] {
        // 7 points with limited zones run a 64-row normalisation first, so row 70 is the sixth row
        // of the outer pixel pass.
        if (++lignes == 70) {
            // While the outer computation runs, it holds the Reserve, so the inner one starts with
            // none.
            EXPECT_EQ(etat.Reserve, nullptr);  // held by the running computation
            CalculerHologramme(interieurs, saisieInterieure, Gris, etat, interieure, suiviInterieur);
        }
    };
    CalculerHologramme(exterieurs, saisieExterieure, Gris, etat, exterieure, suiviExterieur);
    // The outer computation went on after the nested one returned.
    ASSERT_GT(lignes, 70);
    EXPECT_EQ(exterieure.Pixels(), reference::CalculerReference(exterieurs, saisieExterieure, Gris).Image.Pixels());
    EXPECT_EQ(interieure.Pixels(), reference::CalculerReference(interieurs, saisieInterieure, Gris).Image.Pixels());
    // After both complete, the Reserve is back in the state.
    EXPECT_NE(etat.Reserve, nullptr);
}

TEST(Calcul, NoirEtBlancHorsDesDisques) {
    // Outside every disc the sum is exactly 0: black, or white with "Fond blanc".
    for (const bool fondBlanc : {false, true}) {
        SuiviEnregistre suivi;
        EtatHologramme etat;
        ImageHolo image(60, 60);
        // One point, side 60, radius 5 in mode 1: the corner (0, 0) lies outside the only disc.
        CalculerHologramme({{100, 100, 100}}, Saisie("60", true, 1, "5", false, fondBlanc), NoirBlanc,
                           etat, image, suivi);
        EXPECT_EQ(image.Pixel(0, 0), fondBlanc ? Blanc : Noir);
        EXPECT_EQ(image.Pixel(30, 30), Blanc); // the centre: cos 0 = 1
        EXPECT_TRUE(etat.Couleurs.HoloNoirBlanc);
    }
}

TEST(Calcul, InverserChangeLeSigneDesSommes) {
    const auto points = PointsAleatoires(4, 5);
    const auto normal = reference::CalculerReference(points, Saisie("40", true, 1, "20"), Gris);
    const auto inverse = reference::CalculerReference(points, Saisie("40", true, 1, "20", true), Gris);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // Only the low byte of each pixel is compared.
            const int a = static_cast<int>(normal.Image.Pixel(x, y) & 0xFF);
            const int b = static_cast<int>(inverse.Image.Pixel(x, y) & 0xFF);
            // Inverting maps a level L to 255 − L within rounding: for example 100 must become
            // 154, 155 or 156.
            ASSERT_LE(std::abs(a + b - 255), 1) << x << "," << y;
        }
}

} // namespace
