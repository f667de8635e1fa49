#include "calcul.h"

#include <chrono>

#include "arithmetique.h"
#include "conversions.h"
#include "cosinus.h"

namespace zonaplot {

uint32_t SuiviCalcul::TopMs() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(ms.count());
}

std::string TexteTermine(uint32_t millisecondes, char separateur) {
    return "Terminé (" + FormaterDecimal(static_cast<Etendu>(millisecondes) / 1000, 1, separateur) +
           "s)";
}

namespace {

inline int64_t Distance2(const THoloProp& z, int64_t x, int64_t y) {
    const int64_t dx = z.X - x;
    const int64_t dy = z.Y - y;
    return dx * dx + dy * dy;
}

Couleur CouleurPixel(const PlanCalcul& plan, double somme) {
    if (plan.NoirBlanc) return somme >= plan.Reglages.Seuil ? Blanc : Noir;
    const double niveau =
        static_cast<double>((static_cast<Etendu>(somme) + plan.Norme) * plan.Facteur);
    return CouleurNiveau(niveau, plan.Rouge, plan.Vert, plan.Bleu);
}

} // namespace

double PasseNormalisation(const std::vector<THoloProp>& zones, int32_t taille,
                          const std::function<void()>& ligneTerminee) {
    double norme = 0;
    for (int32_t y = 0; y < taille; ++y) {
        ligneTerminee();
        for (int32_t x = 0; x < taille; ++x) {
            double w = 0;
            for (const THoloProp& z : zones) {
                const int64_t d2 = Distance2(z, x, y);
                if (d2 < z.R2Max) {
                    w = static_cast<double>((static_cast<Etendu>(w) + 1) -
                                            static_cast<Etendu>(d2) / z.R2Max);
                }
            }
            if (w > norme) norme = w;
        }
    }
    return norme;
}

void PassePixels(const PlanCalcul& plan, int32_t taille, ImageHolo& image,
                 const std::function<void()>& ligneTerminee, const OptionsCalcul& /*options*/) {
    const Etendu phase = plan.Reglages.PhasePi;
    const bool limiter = plan.Reglages.Limiter;
    for (int32_t y = 0; y < taille; ++y) {
        ligneTerminee();
        for (int32_t x = 0; x < taille; ++x) {
            double somme = 0;
            for (const THoloProp& z : plan.Zones) {
                const int64_t d2 = Distance2(z, x, y);
                const Etendu arg = static_cast<Etendu>(d2) * z.Coef + phase;
                if (limiter) {
                    if (d2 < z.R2Max) {
                        somme = static_cast<double>(
                            somme + CosEtendu(arg) * (1 - static_cast<Etendu>(d2) / z.R2Max));
                    }
                } else {
                    somme = static_cast<double>(somme + CosEtendu(arg));
                }
            }
            image.FixerPixel(x, y, CouleurPixel(plan, somme));
        }
    }
}

void CalculerHologramme(const std::vector<THoloObj>& points, const SaisieReglages& saisie,
                        const SaisieCouleurs& couleurs, EtatHologramme& etat, ImageHolo& image,
                        SuiviCalcul& suivi, const OptionsCalcul& options) {
    const uint32_t debut = suivi.TopMs();

    PlanCalcul plan;
    plan.Reglages = LireReglages(saisie, etat.TailleHolo);
    const int32_t taille = etat.TailleHolo;

    suivi.Etape("Préparation");
    suivi.DebutProgression(taille);

    PreparerCouleurs(couleurs.NoirBlanc, couleurs.Couleur1, couleurs.Couleur2, etat.Couleurs);
    plan.NoirBlanc = etat.Couleurs.HoloNoirBlanc;
    plan.Rouge = etat.Couleurs.CoulRouge;
    plan.Vert = etat.Couleurs.CoulVert;
    plan.Bleu = etat.Couleurs.CoulBleu;

    plan.Zones = ConstruireZones(points, plan.Reglages);

    const auto ligne = [&suivi] { suivi.LigneTerminee(); };
    if (plan.Reglages.Limiter && plan.Zones.size() >= 2 && !plan.NoirBlanc) {
        plan.Norme = PasseNormalisation(plan.Zones, taille, ligne);
    } else {
        plan.Norme = static_cast<double>(plan.Zones.size());
    }
    plan.Facteur = VersDouble(Diviser(127.5L, plan.Norme));

    suivi.AvantEcriture(taille);
    suivi.Etape("Calcul");
    suivi.ProgressionAZero();

    PassePixels(plan, taille, image, ligne, options);

    const uint32_t ecoule = suivi.TopMs() - debut; // modulo 2^32
    suivi.Etape(TexteTermine(ecoule, saisie.Separateur));
    suivi.ProgressionAZero();
    suivi.Termine();
}

} // namespace zonaplot
