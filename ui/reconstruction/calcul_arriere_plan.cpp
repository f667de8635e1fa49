#include "calcul_arriere_plan.h"

#include "core/reconstruction/plans_fftw.h"
#include "core/reconstruction/reconstructeur.h"

#include <new>

namespace zonaplot::ui {

CalculArrierePlan::CalculArrierePlan(std::function<void(ResultatReconstruction)> livrer)
    : livrer_(std::move(livrer)), fil_([this] { Boucle(); }) {}

CalculArrierePlan::~CalculArrierePlan() {
    {
        std::lock_guard verrou(m_);
        fin_ = true;
        enAttente_.reset();
    }
    reveil_.notify_one();
    fil_.join();
}

void CalculArrierePlan::Demander(DemandeReconstruction demande) {
    {
        std::lock_guard verrou(m_);
        enAttente_ = std::move(demande);
    }
    reveil_.notify_one();
}

void CalculArrierePlan::Boucle() {
    // Plans measured in earlier sessions, if any.
    reconstruction::LireSagesse();
    // Owned by this thread only: its arrays and plans, the last light.
    reconstruction::Reconstructeur reconstructeur;
    std::shared_ptr<const Plaque> plaqueApprise;
    std::shared_ptr<const Plaque> plaqueChargee;
    std::vector<float> intensite;
    // The distance of `intensite`, when it holds one.
    double distanceCalculee = 0;
    bool intensiteValide = false;
    // The loaded plate's inverse transform is still to be measured.
    bool aMesurer = false;
    for (;;) {
        DemandeReconstruction d;
        {
            std::unique_lock verrou(m_);
            const auto demande = [this] { return fin_ || enAttente_.has_value(); };
            // Measured once the user has left the window alone for a moment
            // (a few seconds at most, once per plate), and kept in the cache
            // for the next sessions; a request that comes meanwhile waits.
            if (aMesurer && !reveil_.wait_for(verrou, DelaiAvantMesure, demande)) {
                aMesurer = false;
                verrou.unlock();
                if (reconstructeur.ApprendrePlans(reconstruction::DureeApprentissagePlans))
                    reconstruction::EcrireSagesse();
                continue;
            }
            reveil_.wait(verrou, demande);
            if (fin_) return;
            d = std::move(*enAttente_);
            enAttente_.reset();
        }
        ResultatReconstruction r;
        r.Numero = d.Numero;
        r.Distance = d.Distance;
        try {
            if (d.plaque != plaqueChargee) {
                plaqueChargee.reset();
                intensiteValide = false;
                reconstructeur.Charger(d.plaque->Niveaux, d.plaque->Optique);
                plaqueChargee = d.plaque;
            }
            if (!intensiteValide || distanceCalculee != d.Distance) {
                intensiteValide = false;
                reconstructeur.Intensite(d.Distance, intensite);
                distanceCalculee = d.Distance;
                intensiteValide = true;
            }
            const int cote = d.plaque->Optique.Cote;
            QImage image(cote, cote, QImage::Format_Grayscale8);
            // QImage reports a failed allocation by being null.
            if (image.isNull()) throw std::bad_alloc();
            std::vector<uint8_t> gris(intensite.size());
            reconstruction::RendreGris(intensite, d.Rendu, gris);
            for (int y = 0; y < cote; ++y)
                std::copy_n(gris.data() + static_cast<size_t>(y) * static_cast<size_t>(cote), cote,
                            image.scanLine(y));
            r.Image = std::move(image);
        } catch (const std::bad_alloc&) {
            r.Erreur = "Mémoire insuffisante pour la reconstruction";
        } catch (const std::exception& e) {
            r.Erreur = e.what();
        }
        if (r.Erreur.empty() && plaqueApprise != plaqueChargee && !reconstructeur.PlansMesures()) {
            plaqueApprise = plaqueChargee;
            aMesurer = true;
        }
        livrer_(std::move(r));
    }
}

} // namespace zonaplot::ui
