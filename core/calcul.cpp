#include "calcul.h"

#include <chrono>
#include <utility>

#include "arithmetique.h"
#include "conversions.h"
#include "moteur/moteur.h"
#include "moteur/moteur_fils.h"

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

double PasseNormalisation(const std::vector<THoloProp>& zones, int32_t taille,
                          const std::function<void()>& ligneTerminee, int fils) {
    moteur::EquipeFils equipe(moteur::NombreDeFils(fils));
    return moteur::Normaliser(zones, taille, ligneTerminee, equipe);
}

void CalculerHologramme(const std::vector<THoloObj>& points, const SaisieReglages& saisie,
                        const SaisieCouleurs& couleurs, EtatHologramme& etat, ImageHolo& image,
                        SuiviCalcul& suivi, const OptionsCalcul& options) {
    const uint32_t debut = suivi.TopMs();
    const auto verifierArret = [&options] {
        if (options.Arret != nullptr && options.Arret->Demande()) throw CalculArrete();
    };
    verifierArret();

    // What this computation will leave in `etat` once it completes; a failure
    // or a stop before then leaves the state of the image still shown.
    int32_t taille = 0;
    EtatCouleurs couleursCalcul = etat.Couleurs;

    PlanCalcul plan;
    plan.Reglages = LireReglages(saisie, taille);

    suivi.Etape("Préparation");
    suivi.DebutProgression(taille);

    PreparerCouleurs(couleurs.NoirBlanc, couleurs.Couleur1, couleurs.Couleur2, couleursCalcul);
    plan.NoirBlanc = couleursCalcul.HoloNoirBlanc;
    plan.Rouge = couleursCalcul.CoulRouge;
    plan.Vert = couleursCalcul.CoulVert;
    plan.Bleu = couleursCalcul.CoulBleu;

    plan.Zones = ConstruireZones(points, plan.Reglages);
    verifierArret();

    // Thrown from here, on the calling thread, a stop also ends the workers'
    // rows (the engine stops them when its row loop is left by an exception).
    const auto ligne = [&suivi, &verifierArret] {
        suivi.LigneTerminee();
        verifierArret();
    };
    // The reserve is this computation's until it ends, whichever way; a
    // computation started meanwhile from the event loop makes its own.
    std::shared_ptr<moteur::Reserve> reserve = std::exchange(etat.Reserve, nullptr);
    if (!reserve) reserve = std::make_shared<moteur::Reserve>();
    struct Rendre {
        EtatHologramme& etat;
        std::shared_ptr<moteur::Reserve>& reserve;
        ~Rendre() { etat.Reserve = std::move(reserve); }
    } rendre{etat, reserve};
    // One team of workers for both passes.
    moteur::EquipeFils& equipe = reserve->EquipePour(moteur::NombreDeFils(options.Fils));
    moteur::Passes passes(plan, taille, equipe, *reserve);
    if (plan.Reglages.Limiter && plan.Zones.size() >= 2 && !plan.NoirBlanc) {
        plan.Norme = passes.Normaliser(ligne);
    } else {
        plan.Norme = static_cast<double>(plan.Zones.size());
    }
    plan.Facteur = VersDouble(Diviser(127.5L, plan.Norme));
    verifierArret();

    suivi.AvantEcriture(taille);
    suivi.Etape("Calcul");
    suivi.ProgressionAZero();

    passes.Peindre(image, ligne);

    etat.TailleHolo = taille;
    etat.ResImp = plan.Reglages.ResImp;
    etat.Couleurs = couleursCalcul;

    const uint32_t ecoule = suivi.TopMs() - debut; // modulo 2^32
    suivi.Etape(TexteTermine(ecoule, saisie.Separateur));
    suivi.ProgressionAZero();
    suivi.Termine();
}

} // namespace zonaplot
