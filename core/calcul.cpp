#include "calcul.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "arithmetique.h"
#include "conversions.h"
#include "moteur/moteur.h"
#include "moteur/moteur_fils.h"
#include "moteur/moteur_memoire.h"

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

    PlanCalcul plan;
    plan.Reglages = LireReglages(saisie, etat.TailleHolo);
    etat.ResImp = plan.Reglages.ResImp;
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
    // The reserve is this computation's until it ends, whichever way; a
    // computation started meanwhile from the event loop makes its own.
    std::shared_ptr<moteur::Reserve> reserve = std::exchange(etat.Reserve, nullptr);
    if (!reserve) reserve = std::make_shared<moteur::Reserve>();
    struct Rendre {
        EtatHologramme& etat;
        std::shared_ptr<moteur::Reserve>& reserve;
        ~Rendre() { etat.Reserve = std::move(reserve); }
    } rendre{etat, reserve};
    // A computation that cannot fit is refused before its large arrays
    // (and an image the caller has yet to size) are allocated.
    const bool normaliser = plan.Reglages.Limiter && plan.Zones.size() >= 2 && !plan.NoirBlanc;
    size_t memoire = moteur::MemoireDesPasses(plan.Zones, taille, normaliser);
    if (image.Largeur() < taille || image.Hauteur() < taille) {
        const auto cote = static_cast<size_t>(std::max(taille, 0));
        memoire += cote * cote * sizeof(Couleur);
    }
    moteur::VerifierMemoire(memoire, reserve->MemoireLibre);
    // One team of workers for both passes.
    moteur::EquipeFils& equipe = reserve->EquipePour(moteur::NombreDeFils(options.Fils));
    moteur::Passes passes(plan, taille, equipe, *reserve);
    if (normaliser) {
        plan.Norme = passes.Normaliser(ligne);
    } else {
        plan.Norme = static_cast<double>(plan.Zones.size());
    }
    plan.Facteur = VersDouble(Diviser(127.5L, plan.Norme));

    suivi.AvantEcriture(taille);
    suivi.Etape("Calcul");
    suivi.ProgressionAZero();

    passes.Peindre(image, ligne);

    const uint32_t ecoule = suivi.TopMs() - debut; // modulo 2^32
    suivi.Etape(TexteTermine(ecoule, saisie.Separateur));
    suivi.ProgressionAZero();
    suivi.Termine();
}

} // namespace zonaplot
