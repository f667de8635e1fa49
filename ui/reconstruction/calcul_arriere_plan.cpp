#include "calcul_arriere_plan.h"

#include "core/reconstruction/mise_au_point.h"

#include <cmath>

#include "core/reconstruction/plans_fftw.h"
#include "core/reconstruction/reconstructeur.h"
#include "files/ecriture_sure.h"
#include "files/lecture_fichier.h"

#include <new>

namespace zonaplot::ui {

std::optional<std::string> LireCacheSagesse(const std::filesystem::path& fichier) {
    // Anything but a regular file (a named pipe would block) is refused at
    // once; wisdom for a few sizes is a few kilobytes.
    const auto octets = LireOctets(fichier, size_t{1} << 20, AuDelaLimite::Refuser);
    return std::string(octets.begin(), octets.end());
}

void EcrireCacheSagesse(const std::filesystem::path& fichier, const std::string& texte) {
    std::filesystem::create_directories(fichier.parent_path());
    // Another process reading it sees the old wisdom or the new, never half.
    EcrireFichierSur(fichier,
                     std::span(reinterpret_cast<const uint8_t*>(texte.data()), texte.size()));
}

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
    reconstruction::LireSagesse(LireCacheSagesse);
    // Owned by this thread only: its arrays and plans, the last light.
    reconstruction::Reconstructeur reconstructeur;
    std::shared_ptr<const Plaque> plaqueChargee;
    // Handed to the window with each picture: a new distance goes into a
    // new array while the window still holds the last one.
    auto intensite = std::make_shared<std::vector<float>>();
    reconstruction::GainPoints gain;
    // The distance of `intensite`, when it holds one.
    double distanceCalculee = 0;
    bool intensiteValide = false;
    double picSurMoyenne = -1;
    for (;;) {
        DemandeReconstruction d;
        {
            std::unique_lock verrou(m_);
            reveil_.wait(verrou, [this] { return fin_ || enAttente_.has_value(); });
            if (fin_) return;
            d = std::move(*enAttente_);
            enAttente_.reset();
        }
        ResultatReconstruction r;
        r.Numero = d.Numero;
        r.Distance = d.Distance;
        try {
            const reconstruction::Optique vue = d.Vue.Cote > 0 ? d.Vue : d.plaque->Optique;
            const reconstruction::Optique& avant = reconstructeur.optique();
            if (d.plaque != plaqueChargee || avant.Lambda != vue.Lambda || avant.Source != vue.Source ||
                !(reconstructeur.impression() == d.Impression))
                intensiteValide = false;
            // Another beam reuses the plate's spectrum; another print or
            // plate is transformed anew.
            if (d.plaque != plaqueChargee || !reconstructeur.Eclairer(vue, d.Impression)) {
                plaqueChargee.reset();
                reconstructeur.Charger(d.plaque->Niveaux, vue, d.Impression);
                plaqueChargee = d.plaque;
            }
            if (d.Recherche) {
                // Each distance tried in a scratch array: the window may
                // still hold the one it shows.
                const RechercheFoyer& c = *d.Recherche;
                const int32_t cote = vue.Cote;
                const double axe = (cote - 1) / 2.0;
                std::vector<float> essai;
                d.Distance = reconstruction::ChercherMiseAuPoint(
                    [&](double z) {
                        reconstructeur.Intensite(z, essai);
                        const double m = reconstruction::Grandissement(z, vue);
                        const auto x = static_cast<int32_t>(std::lround(axe + m * (c.X - axe)));
                        const auto y = static_cast<int32_t>(std::lround(axe + m * (c.Y - axe)));
                        return reconstruction::EclatAutour(essai, cote, x, y, c.Rayon);
                    },
                    c.Debut, c.Fin);
                r.Distance = d.Distance;
                r.MiseAuPoint = true;
            }
            if (!intensiteValide || distanceCalculee != d.Distance) {
                intensiteValide = false;
                if (intensite.use_count() > 1) {
                    intensite.reset();
                    intensite = std::make_shared<std::vector<float>>();
                }
                reconstructeur.Intensite(d.Distance, *intensite);
                const auto& o = d.plaque->Optique;
                gain = reconstruction::MesurerGain(*intensite, o.Cote, d.plaque->Points, d.Distance,
                                                   o.Lambda, o.Pas);
                distanceCalculee = d.Distance;
                intensiteValide = true;
                picSurMoyenne = reconstruction::PicSurMoyenne(*intensite);
            }
            r.PicSurMoyenne = picSurMoyenne;
            r.Impression = d.Impression;
            const int cote = d.plaque->Optique.Cote;
            QImage image(cote, cote, QImage::Format_Grayscale8);
            // QImage reports a failed allocation by being null.
            if (image.isNull()) throw std::bad_alloc();
            std::vector<uint8_t> gris(intensite->size());
            reconstruction::RendreGris(*intensite, d.Rendu, gris);
            for (int y = 0; y < cote; ++y)
                std::copy_n(gris.data() + static_cast<size_t>(y) * static_cast<size_t>(cote), cote,
                            image.scanLine(y));
            r.Image = std::move(image);
            r.Intensite = intensite;
            r.Rendu = d.Rendu;
            r.Optique = vue;
            r.Gain = gain;
        } catch (const std::bad_alloc&) {
            r.Erreur = "Mémoire insuffisante pour la reconstruction";
        } catch (const std::exception& e) {
            r.Erreur = e.what();
        }
        if (plaqueChargee) {
            r.Grille = reconstruction::Grille(plaqueChargee->Optique);
            r.PlansMesures = reconstructeur.PlansMesures();
        }
        livrer_(std::move(r));
    }
}

} // namespace zonaplot::ui
