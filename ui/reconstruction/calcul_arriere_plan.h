#pragma once
// The reconstruction off the window's thread. Requests replace one another:
// a worker takes only the latest (the slider may move faster than the
// transforms), keeps the plate's spectrum while the plate stays the same,
// and recomputes the light only when the distance changes (a new contrast
// just renders again). Results are handed to a callback on the worker's
// thread; the window posts them to its own. The plans it uses are the
// measured ones as soon as the process has them (read from the cache at
// start, or brought in by the window's measuring process).
#include "core/reconstruction/modele_plaque.h"
#include "core/reconstruction/gain_points.h"
#include "core/reconstruction/propagation.h"
#include "core/reconstruction/rendu_intensite.h"

#include <QImage>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zonaplot::ui {

// The plate as printed, shared by the window and the worker.
struct Plaque {
    std::vector<uint8_t> Niveaux;
    reconstruction::Optique Optique;
    // Where the scene's points come to focus, for the gain of the levels.
    std::vector<reconstruction::PointVise> Points;
};

// "Mise au point automatique": the distance in Debut..Fin where the light
// near pixel (X, Y) of the plate is brightest (with a diverging beam the
// pixel moves with the magnification), searched within Rayon pixels.
struct RechercheFoyer {
    int32_t X = 0, Y = 0, Rayon = 2;
    double Debut = 0, Fin = 0;
};

struct DemandeReconstruction {
    uint64_t Numero = 0;
    std::shared_ptr<const Plaque> plaque;
    double Distance = 0;
    reconstruction::Rendu Rendu;
    // The beam the plate is viewed with (its side and pitch are the
    // plate's; no side: the plate's own optics) and how it is printed.
    reconstruction::Optique Vue;
    reconstruction::Impression Impression;
    // Set: the distance is the one this search finds, not Distance.
    std::optional<RechercheFoyer> Recherche;
};

struct ResultatReconstruction {
    uint64_t Numero = 0;
    double Distance = 0;
    QImage Image;       // 8-bit grey, the plate's side
    // The intensity it was rendered from (relative to a clear plate), shared
    // with the worker until it computes another distance; the rendering.
    std::shared_ptr<const std::vector<float>> Intensite;
    reconstruction::Rendu Rendu;
    reconstruction::Optique Optique; // of the plate it is for
    // How far the points in focus stand above the background there.
    reconstruction::GainPoints Gain;
    std::string Erreur; // French message; empty when the image is there
    // The transforms' grid, and whether its plans are measured ones.
    int32_t Grille = 0;
    bool PlansMesures = false;
    // The picture's peak over mean (see PicSurMoyenne), and the print.
    double PicSurMoyenne = -1;
    reconstruction::Impression Impression;
    // The picture is at the distance a focus search found.
    bool MiseAuPoint = false;
};

// The cache of measured plans, read and written as every file of the
// program is (a cache that cannot be read or written is no wisdom).
std::optional<std::string> LireCacheSagesse(const std::filesystem::path& fichier);
void EcrireCacheSagesse(const std::filesystem::path& fichier, const std::string& texte);

class CalculArrierePlan {
  public:
    explicit CalculArrierePlan(std::function<void(ResultatReconstruction)> livrer);
    ~CalculArrierePlan(); // waits for the transform in progress
    CalculArrierePlan(const CalculArrierePlan&) = delete;
    CalculArrierePlan& operator=(const CalculArrierePlan&) = delete;

    // Replaces any request not yet started.
    void Demander(DemandeReconstruction demande);

  private:
    void Boucle();

    std::function<void(ResultatReconstruction)> livrer_;
    mutable std::mutex m_;
    std::condition_variable reveil_;
    std::optional<DemandeReconstruction> enAttente_;
    bool fin_ = false;
    std::thread fil_;
};

} // namespace zonaplot::ui
