// How fast a running computation answers a stop, in the worst scenes: the
// largest side of the window (4800) with the most points a document holds
// (65535), in each pass (normalisation, image from approximate sums, exact
// image with and without an emission limit).
//
// The window sees a key only when the computation lets it run (once per row,
// and inside long rows every VeilleCalcul::Intervalle); the stop then takes
// effect at the next look at the token. Each run records, on the calling
// thread, the longest time between two turns of the window ("tour_max_ms")
// and the time from the request, made inside a turn as the key's handler
// would, to the computation's end ("arret_ms"). Esc is answered within their
// sum, to be kept under 200 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "core/calcul.h"
#include "core/moteur/moteur_reserve.h"

using namespace zonaplot;
using Horloge = std::chrono::steady_clock;

namespace {

std::vector<THoloObj> Points(size_t n) {
    std::mt19937 hasard(17);
    std::uniform_int_distribution<int> coord(0, 200);
    std::vector<THoloObj> points(n);
    for (THoloObj& p : points) {
        p.X = static_cast<uint8_t>(coord(hasard));
        p.Y = static_cast<uint8_t>(coord(hasard));
        p.Z = static_cast<uint8_t>(coord(hasard));
    }
    return points;
}

// Asks for the stop once the given stage has run for `apres`.
class SuiviArret : public SuiviCalcul {
public:
    SuiviArret(JetonArret& jeton, std::string etape, std::chrono::milliseconds apres)
        : jeton_(jeton), etapeVisee_(std::move(etape)), apres_(apres) {}
    void Etape(const std::string& texte) override {
        etape_ = texte;
        if (texte == etapeVisee_) debutEtape_ = Horloge::now();
        Tour();
    }
    void LigneTerminee() override { Tour(); }
    void Patienter() override { Tour(); }

    double TourMaxMs = 0;
    Horloge::time_point Demande{};
    bool Atteinte = false;

private:
    void Tour() {
        const auto maintenant = Horloge::now();
        if (dernier_ != Horloge::time_point{})
            TourMaxMs = std::max(TourMaxMs, std::chrono::duration<double, std::milli>(maintenant - dernier_).count());
        dernier_ = maintenant;
        if (etape_ == etapeVisee_ && !jeton_.Demande() && maintenant - debutEtape_ >= apres_) {
            Atteinte = true;
            Demande = maintenant;
            jeton_.Demander();
        }
    }
    JetonArret& jeton_;
    std::string etapeVisee_, etape_;
    std::chrono::milliseconds apres_;
    Horloge::time_point debutEtape_{}, dernier_{};
};

struct ScenePassee {
    bool limiter, noirBlanc, approcher;
    const char* etape;  // the stage stopped
};

void Arret(benchmark::State& etat, ScenePassee scene) {
    const std::vector<THoloObj> points = Points(static_cast<size_t>(etat.range(1)));
    SaisieReglages saisie;
    saisie.CoteHolo = std::to_string(etat.range(0));
    saisie.TailleObjet = "90";
    saisie.Limiter = scene.limiter;
    SaisieCouleurs couleurs;
    couleurs.NoirBlanc = scene.noirBlanc;
    EtatHologramme holo;
    holo.Reserve = std::make_shared<moteur::Reserve>();
    holo.Reserve->Approcher = scene.approcher;
    double tourMax = 0, arretMax = 0;
    for (auto _ : etat) {
        JetonArret jeton;
        SuiviArret suivi(jeton, scene.etape, std::chrono::milliseconds(300));
        ImageHolo image(static_cast<int>(etat.range(0)), static_cast<int>(etat.range(0)));
        OptionsCalcul options;
        options.Arret = &jeton;
        bool arrete = false;
        try {
            CalculerHologramme(points, saisie, couleurs, holo, image, suivi, options);
        } catch (const CalculArrete&) {
            arrete = true;
        }
        const auto fin = Horloge::now();
        if (!arrete || !suivi.Atteinte) {
            etat.SkipWithError("the computation ended before the stop");
            return;
        }
        tourMax = std::max(tourMax, suivi.TourMaxMs);
        arretMax = std::max(arretMax, std::chrono::duration<double, std::milli>(fin - suivi.Demande).count());
    }
    etat.counters["tour_max_ms"] = tourMax;
    etat.counters["arret_ms"] = arretMax;
    etat.counters["reponse_ms"] = tourMax + arretMax;
}

const std::vector<int64_t> Cotes = {4800};
const std::vector<int64_t> NbPoints = {65535};

} // namespace

BENCHMARK_CAPTURE(Arret, normalisation, ScenePassee{true, false, true, "Préparation"})
    ->ArgsProduct({Cotes, NbPoints})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Arret, image_limitee_approchee, ScenePassee{true, false, true, "Calcul"})
    ->ArgsProduct({Cotes, NbPoints})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Arret, image_sans_limite_approchee, ScenePassee{false, false, true, "Calcul"})
    ->ArgsProduct({Cotes, NbPoints})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Arret, image_sans_limite_exacte, ScenePassee{false, false, false, "Calcul"})
    ->ArgsProduct({Cotes, NbPoints})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Arret, image_limitee_exacte_noir_blanc, ScenePassee{true, true, false, "Calcul"})
    ->ArgsProduct({Cotes, NbPoints})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
