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

uint64_t CalculArrierePlan::Traitees() const {
    std::lock_guard verrou(m_);
    return traitees_;
}

bool CalculArrierePlan::Inoccupe() const {
    std::lock_guard verrou(m_);
    return !enAttente_.has_value() && !fin_;
}

void CalculArrierePlan::Boucle() {
    // Plans measured in earlier sessions, if any.
    reconstruction::LireSagesse();
    // Owned by this thread only: its arrays and plans, the last light.
    reconstruction::Reconstructeur reconstructeur;
    std::shared_ptr<const Plaque> plaqueApprise;
    std::shared_ptr<const Plaque> plaqueChargee;
    std::vector<float> intensite;
    std::optional<double> distanceCalculee;
    for (;;) {
        DemandeReconstruction d;
        {
            std::unique_lock verrou(m_);
            reveil_.wait(verrou, [this] { return fin_ || enAttente_.has_value(); });
            if (fin_) return;
            d = std::move(*enAttente_);
            enAttente_.reset();
            ++traitees_;
        }
        ResultatReconstruction r;
        r.Numero = d.Numero;
        r.Distance = d.Distance;
        try {
            if (d.plaque != plaqueChargee) {
                plaqueChargee.reset();
                distanceCalculee.reset();
                reconstructeur.Charger(d.plaque->Niveaux, d.plaque->Optique);
                plaqueChargee = d.plaque;
            }
            if (distanceCalculee != d.Distance) {
                distanceCalculee.reset();
                reconstructeur.Intensite(d.Distance, intensite);
                distanceCalculee = d.Distance;
            }
            const int cote = d.plaque->Optique.Cote;
            QImage image(cote, cote, QImage::Format_Grayscale8);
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
        const bool reussi = r.Erreur.empty();
        livrer_(std::move(r));
        // Once a picture is shown and nothing else is asked, the inverse
        // transform of this size is measured (a few seconds at most, once
        // per plate) and kept in the cache for the next sessions: the
        // following distances then cost two to three times less.
        if (reussi && plaqueApprise != plaqueChargee && !reconstructeur.PlansMesures() &&
            Inoccupe()) {
            plaqueApprise = plaqueChargee;
            if (reconstructeur.ApprendrePlans(DureeApprentissage)) reconstruction::EcrireSagesse();
        }
    }
}

} // namespace zonaplot::ui
