#include "calcul.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

#include "arithmetique.h"
#include "conversions.h"
#include "explications.h"
#include "moteur/moteur.h"
#include "moteur/moteur_fils.h"
#include "moteur/moteur_memoire.h"
#include "moteur/moteur_releve.h"

namespace zonaplot {

uint32_t SuiviCalcul::TopMs() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(ms.count());
}

std::string TexteTermine(uint32_t millisecondes, char separateur) {
    return "Terminé (" + FormaterDecimal(static_cast<Etendu>(millisecondes) / 1000, 1, separateur) +
           "\u00A0s)";
}

namespace {

// Drops every row: the pass that only gathers the sums' statistics.
class SortieNulle final : public SortieImage {
public:
    size_t MemoireAPrendre(int32_t) const override { return 0; }
    void Ligne(int32_t, const Couleur*, int32_t) override {}
};

// Row y of the computation is row taille - 1 - y of the output.
class SortieRetournee final : public SortieImage {
public:
    SortieRetournee(SortieImage& sortie, int32_t taille) : sortie_(sortie), taille_(taille) {}
    size_t MemoireAPrendre(int32_t taille) const override { return sortie_.MemoireAPrendre(taille); }
    void Ligne(int32_t y, const Couleur* pixels, int32_t n) override { sortie_.Ligne(taille_ - 1 - y, pixels, n); }

private:
    SortieImage& sortie_;
    int32_t taille_;
};

// The zones mirrored top to bottom in a taille-row image; false, and the
// zones unchanged, when a mirrored centre does not fit their rows' type.
bool Retourner(std::vector<THoloProp>& zones, int32_t taille) {
    using Ligne = decltype(THoloProp::Y);
    for (const THoloProp& z : zones) {
        const int64_t y = int64_t{taille} - 1 - z.Y;
        if (y < std::numeric_limits<Ligne>::min() || y > std::numeric_limits<Ligne>::max()) return false;
    }
    for (THoloProp& z : zones) z.Y = static_cast<Ligne>(taille - 1 - z.Y);
    return true;
}

} // namespace

double PasseNormalisation(const std::vector<THoloProp>& zones, int32_t taille,
                          const std::function<void()>& ligneTerminee, int fils) {
    moteur::EquipeFils equipe(moteur::NombreDeFils(fils));
    return moteur::Normaliser(zones, taille, ligneTerminee, equipe);
}

void CalculerHologramme(const std::vector<THoloObj>& points, const SaisieReglages& saisie,
                        const SaisieCouleurs& couleurs, EtatHologramme& etat, ImageHolo& image,
                        SuiviCalcul& suivi, const OptionsCalcul& options) {
    SortieVersImage sortie(image);
    CalculerHologramme(points, saisie, couleurs, etat, sortie, suivi, options);
}

void CalculerHologramme(const std::vector<THoloObj>& points, const SaisieReglages& saisie,
                        const SaisieCouleurs& couleurs, EtatHologramme& etat, SortieImage& sortie,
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
    plan.Veille = VeilleCalcul(options.Arret, [&suivi] { suivi.Patienter(); });
    plan.Reglages = LireReglages(saisie, taille);

    suivi.Etape("Préparation");
    suivi.DebutProgression(taille);

    PreparerCouleurs(couleurs.NoirBlanc, couleurs.Couleur1, couleurs.Couleur2, couleursCalcul);
    plan.NoirBlanc = couleursCalcul.HoloNoirBlanc;
    plan.Rouge = couleursCalcul.CoulRouge;
    plan.Vert = couleursCalcul.CoulVert;
    plan.Bleu = couleursCalcul.CoulBleu;

    try {
        plan.Zones = ConstruireZones(points, plan.Reglages);
    } catch (const ErreurFlottante& e) {
        throw ErreurFlottante(e.nature(), ExpliquerFauteZones(saisie, plan.Reglages, points));
    }
    verifierArret();
    // Bottom row first: every term depends on the squared distance alone,
    // so the image of the zones mirrored top to bottom, computed in the
    // usual order, is this image's rows from the bottom, bit for bit.
    SortieRetournee retournee(sortie, taille);
    ImageHolo entiere;
    SortieVersImage versEntiere(entiere);
    SortieImage* destination = &sortie;
    if (options.DeBasEnHaut) {
        if (Retourner(plan.Zones, taille)) {
            destination = &retournee;
        } else {
            // A centre whose mirror has no place in a zone: the image is
            // made whole first (sized once the memory is checked).
            destination = &versEntiere;
        }
    }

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
    // A computation that cannot fit is refused before its large arrays
    // (and an image the caller has yet to size) are allocated.
    const bool normaliser = plan.Reglages.Limiter && plan.Zones.size() >= 2 && !plan.NoirBlanc;
    const size_t memoire = moteur::MemoireDesPasses(plan.Zones, taille, normaliser) + sortie.MemoireAPrendre(taille) +
                           (destination == &versEntiere ? versEntiere.MemoireAPrendre(taille) : 0);
    moteur::VerifierMemoire(memoire, reserve->MemoireLibre);
    if (destination == &versEntiere) entiere = ImageHolo(std::max(taille, 0), std::max(taille, 0));
    // One team of workers for both passes.
    moteur::EquipeFils& equipe = reserve->EquipePour(moteur::NombreDeFils(options.Fils));
    moteur::Passes passes(plan, taille, equipe, *reserve);
    if (normaliser) {
        plan.Norme = passes.Normaliser(ligne);
    } else {
        plan.Norme = static_cast<double>(plan.Zones.size());
    }
    try {
        plan.Facteur = VersDouble(Diviser(127.5L, plan.Norme));
    } catch (const ErreurFlottante& e) {
        throw ErreurFlottante(e.nature(), ExpliquerNormeNulle(saisie, plan.Reglages, points, plan.Zones));
    }
    verifierArret();

    // The rules that spread the image's own sums need them all before the
    // first level: a first pixel pass gathers their statistics (the
    // normalised rule, the usual one, goes without).
    ReleveNiveaux releve;
    releve.Regle = couleurs.Niveaux;
    releve.Sigmas = couleurs.Sigmas;
    std::atomic<int64_t> ecretes{0};
    if (!plan.NoirBlanc && couleurs.Niveaux != ReglesNiveaux::Normalises) {
        moteur::ReleveLignes lignes(taille);
        plan.Releve = &lignes;
        suivi.ProgressionAZero();
        SortieNulle nulle;
        passes.Peindre(nulle, ligne);
        plan.Releve = nullptr;
        releve.Sommes = lignes.Total();
        double bas = 0, haut = 0;
        if (IntervalleNiveaux(couleurs.Niveaux, couleurs.Sigmas, releve.Sommes, bas, haut)) {
            // Level = (Somme - bas) * 256 / (haut - bas): the same form as
            // the normalised one, so the colour pass is unchanged; 256 and
            // beyond show as 255, below 0 as 0.
            plan.Norme = -bas;
            plan.Facteur = VersDouble(Diviser(256.0L, static_cast<Etendu>(haut) - bas));
            plan.Borner = true;
            if (couleurs.Niveaux == ReglesNiveaux::Ecretes) plan.Ecretes = &ecretes;
            releve.Applique = true;
            releve.Bas = bas;
            releve.Haut = haut;
        }
        verifierArret();
    }

    suivi.AvantEcriture(taille);
    suivi.Etape("Calcul");
    suivi.ProgressionAZero();

    passes.Peindre(*destination, ligne);
    if (destination == &versEntiere) {
        for (int32_t y = entiere.Hauteur() - 1; y >= 0; --y) sortie.Ligne(y, entiere.Ligne(y), entiere.Largeur());
    }

    etat.TailleHolo = taille;
    etat.ResImp = plan.Reglages.ResImp;
    etat.Couleurs = couleursCalcul;
    etat.Reglages = plan.Reglages;
    etat.Points = points;
    releve.Ecretes = ecretes.load();
    releve.Pixels = releve.Applique ? int64_t{taille} * taille : 0;
    etat.Niveaux = releve;

    const uint32_t ecoule = suivi.TopMs() - debut; // modulo 2^32
    suivi.Etape(TexteTermine(ecoule, saisie.Separateur) + TexteNiveaux(releve, saisie.Separateur));
    suivi.ProgressionAZero();
    suivi.Termine();
}

} // namespace zonaplot
