// A stop asked in the middle of a long row ends the computation before that
// row is done, in every pass, and leaves the state of the last completed
// computation. The rows here take far longer than the window's interval
// between turns (VeilleCalcul::Intervalle): 65535 points over 4800 pixels.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "core/calcul.h"
#include "core/moteur/moteur_reserve.h"

namespace zonaplot {
namespace {

std::vector<THoloObj> Points(size_t n) {
    std::mt19937 hasard(5);
    std::uniform_int_distribution<int> coord(0, 200);
    std::vector<THoloObj> points(n);
    for (THoloObj& p : points)
        p = {static_cast<uint8_t>(coord(hasard)), static_cast<uint8_t>(coord(hasard)),
             static_cast<uint8_t>(coord(hasard))};
    return points;
}

// Asks for the stop at the first turn the computation gives inside a row of
// the stage aimed at, and counts the rows reported afterwards.
class SuiviDansLaLigne : public SuiviCalcul {
public:
    SuiviDansLaLigne(JetonArret& jeton, std::string etape) : jeton_(jeton), etapeVisee_(std::move(etape)) {}
    void Etape(const std::string& texte) override {
        etape_ = texte;
        debut_ = std::chrono::steady_clock::now();
    }
    void LigneTerminee() override {
        ++lignes;
        if (jeton_.Demande()) ++lignesApres;
        // Two seconds of the stage without a turn: stop here rather than
        // compute for minutes (lignesAvant stays -1).
        if (etape_ == etapeVisee_ && std::chrono::steady_clock::now() - debut_ > std::chrono::seconds(2))
            jeton_.Demander();
    }
    void Patienter() override {
        ++tours;
        if (etape_ == etapeVisee_ && !jeton_.Demande()) {
            lignesAvant = lignes;
            jeton_.Demander();
        }
    }
    void Termine() override { termine = true; }
    int lignes = 0, lignesAvant = -1, lignesApres = 0, tours = 0;
    bool termine = false;

private:
    JetonArret& jeton_;
    std::string etapeVisee_, etape_;
    std::chrono::steady_clock::time_point debut_;
};

struct CasArret {
    const char* nom;
    bool limiter, noirBlanc, approcher;
    const char* etape;
    int fils;
};

class ArretDansLaLigne : public ::testing::TestWithParam<CasArret> {};

TEST_P(ArretDansLaLigne, SArreteAvantLaFinDeLaLigne) {
    const CasArret& cas = GetParam();
    static const std::vector<THoloObj> points = Points(65535);
    SaisieReglages saisie;
    saisie.CoteHolo = "4800";
    saisie.TailleObjet = "90";
    saisie.Limiter = cas.limiter;
    SaisieCouleurs couleurs;
    couleurs.NoirBlanc = cas.noirBlanc;
    EtatHologramme etat;
    etat.TailleHolo = 12;
    etat.Reserve = std::make_shared<moteur::Reserve>();
    etat.Reserve->Approcher = cas.approcher;
    JetonArret jeton;
    SuiviDansLaLigne suivi(jeton, cas.etape);
    OptionsCalcul options;
    options.Arret = &jeton;
    options.Fils = cas.fils;
    ImageHolo image(4800, 4800);
    EXPECT_THROW(CalculerHologramme(points, saisie, couleurs, etat, image, suivi, options), CalculArrete);
    ASSERT_GE(suivi.lignesAvant, 0) << "a turn came inside a row of the stage";
    // The row under way when the stop was asked was not finished.
    EXPECT_EQ(suivi.lignesApres, 0);
    EXPECT_FALSE(suivi.termine);
    EXPECT_EQ(etat.TailleHolo, 12);
    EXPECT_EQ(etat.ResImp, 0);
    EXPECT_NE(etat.Reserve, nullptr) << "the threads and memory are given back";
}

INSTANTIATE_TEST_SUITE_P(
    Passes, ArretDansLaLigne,
    // The normalisation's rows are short (a few microseconds each, reported
    // by blocks of 16): the stop is seen between them.
    ::testing::Values(CasArret{"LimiteeApprochee", true, false, true, "Calcul", 2},
                      CasArret{"SansLimiteApprochee", false, false, true, "Calcul", 2},
                      CasArret{"SansLimiteExacte", false, false, false, "Calcul", 2},
                      CasArret{"SansLimiteExacteUnFil", false, false, false, "Calcul", 1},
                      CasArret{"LimiteeExacteNoirBlanc", true, true, false, "Calcul", 2}),
    [](const auto& info) { return std::string(info.param.nom); });

} // namespace
} // namespace zonaplot
