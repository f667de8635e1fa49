/*
 * Holds one plate's computation. The constructor reads the settings and colours, builds the zones,
 * checks the memory the passes need, picks a thread team and prepares the passes. The norm must be
 * fixed before any Peindre, either by Normaliser or by FixerNorme with a norm gathered from
 * NormeDesLignes over ranges of rows. Peindre computes whole rows of a rectangle and keeps only
 * its columns. PeindreDansLOrdre paints either top to bottom in one call or bottom to top, band by
 * band.
 */
#include "plaque.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "arithmetique.h"
#include "conversions.h"
#include "erreurs.h"
#include "explications.h"
#include "image_holo.h"
#include "moteur/moteur.h"
#include "moteur/moteur_fils.h"
#include "moteur/moteur_memoire.h"
#include "moteur/moteur_reserve.h"

namespace zonaplot {

// passes is declared after reserve, so it is destroyed before the reserve it was built with.
// equipe is the team that reserve handed out.
struct Plaque::Etat {
    std::vector<THoloObj> points;
    SaisieReglages saisie;
    const JetonArret* arret = nullptr;
    int32_t taille = 0;
    EtatCouleurs couleurs;
    PlanCalcul plan;
    bool normeACalculer = false;
    bool normeFixee = false;
    moteur::Reserve reserve;
    moteur::EquipeFils* equipe = nullptr;
    std::unique_ptr<moteur::Passes> passes;

    // With no token, nothing is checked. A requested stop throws CalculArrete out of whatever call
    // is under way.
    void VerifierArret() const {
        if (arret != nullptr && arret->Demande()) throw CalculArrete();
    }
};

Plaque::Plaque(const std::vector<THoloObj>& points, const SaisieReglages& saisie, const SaisieCouleurs& couleurs,
               int fils, const JetonArret* arret)
    : etat_(std::make_unique<Etat>()) {
    Etat& e = *etat_;
    e.points = points;
    e.saisie = saisie;
    e.arret = arret;
    e.plan.Veille = VeilleCalcul(arret, {});
    e.plan.Reglages = LireReglages(saisie, e.taille);
    PreparerCouleurs(couleurs.NoirBlanc, couleurs.Couleur1, couleurs.Couleur2, e.couleurs);
    e.plan.NoirBlanc = e.couleurs.HoloNoirBlanc;
    e.plan.Rouge = e.couleurs.CoulRouge;
    e.plan.Vert = e.couleurs.CoulVert;
    e.plan.Bleu = e.couleurs.CoulBleu;
    // Stretched and clipped levels are accepted only in black and white.
    if (!e.plan.NoirBlanc && couleurs.Niveaux != ReglesNiveaux::Normalises) {
        throw Erreur("Les niveaux « Étirés » et « Écrêtés » se calculent sur les sommes de toute la plaque : "
                     "une partie de la plaque ou un calcul réparti n'accepte que les niveaux « Normalisés »");
    }
    try {
        e.plan.Zones = ConstruireZones(points, e.plan.Reglages);
    } catch (const ErreurFlottante& f) {
        throw ErreurFlottante(f.nature(), ExpliquerFauteZones(saisie, e.plan.Reglages, points));
    }
    // A computed norm is needed only with Limiter, at least two zones, and colours. Otherwise
    // FixerNorme uses the zone count.
    e.normeACalculer = e.plan.Reglages.Limiter && e.plan.Zones.size() >= 2 && !e.plan.NoirBlanc;
    // The memory is checked before the team and the passes are set up.
    moteur::VerifierMemoire(moteur::MemoireDesPasses(e.plan.Zones, e.taille, e.normeACalculer),
                            e.reserve.MemoireLibre);
    e.equipe = &e.reserve.EquipePour(moteur::NombreDeFils(fils));
    e.passes = std::make_unique<moteur::Passes>(e.plan, e.taille, *e.equipe, e.reserve);
}

Plaque::~Plaque() = default;

int32_t Plaque::Taille() const { return etat_->taille; }
const ReglagesHolo& Plaque::Reglages() const { return etat_->plan.Reglages; }
const EtatCouleurs& Plaque::Couleurs() const { return etat_->couleurs; }
bool Plaque::NormeACalculer() const { return etat_->normeACalculer; }

double Plaque::NormeDesLignes(int32_t y0, int32_t y1, const std::function<void()>& ligneTerminee) {
    Etat& e = *etat_;
    e.VerifierArret();
    // Returns 0 without computing when no norm is needed, and FixerNorme then ignores its
    // argument.
    if (!e.normeACalculer) return 0;
    return moteur::NormaliserLignes(
        e.plan.Zones, e.taille, y0, y1,
        [&] {
            // After each row, the caller's callback runs if there is one, and then a stop is
            // checked, so a stop throws out of the row loop.
            if (ligneTerminee) ligneTerminee();
            e.VerifierArret();
        },
        *e.equipe);
}

void Plaque::FixerNorme(double normeDeLaPlaque) {
    Etat& e = *etat_;
    // Facteur maps the norm onto half of the range. With 4 zones and no computed norm, it is 127.5
    // / 4 = 31.875.
    e.plan.Norme = e.normeACalculer ? normeDeLaPlaque : static_cast<double>(e.plan.Zones.size());
    try {
        e.plan.Facteur = VersDouble(Diviser(127.5L, e.plan.Norme));
    } catch (const ErreurFlottante& f) {
        throw ErreurFlottante(f.nature(), ExpliquerNormeNulle(e.saisie, e.plan.Reglages, e.points, e.plan.Zones));
    }
    // Set only once the division has succeeded, so a failed norm leaves Peindre refusing to paint.
    e.normeFixee = true;
}

void Plaque::Normaliser(const std::function<void()>& ligneTerminee) {
    // Uses the whole plate, rows 0 up to taille.
    FixerNorme(NormeDesLignes(0, etat_->taille, ligneTerminee));
}

void Plaque::FixerPatience(std::function<void()> patienter) {
    // The stop token is kept; only the waiting callback changes.
    etat_->plan.Veille = VeilleCalcul(etat_->arret, std::move(patienter));
}

namespace {

// The columns of the rectangle, its rows numbered from its top.
class SortieDecoupee final : public SortieImage {
public:
    SortieDecoupee(SortieImage& sortie, const RectanglePlaque& r) : sortie_(sortie), r_(r) {}
    size_t MemoireAPrendre(int32_t) const override { return 0; }
    void Ligne(int32_t y, const Couleur* pixels, int32_t n) override {
        // Drops rows outside the rectangle and rows too short to hold its columns. Kept rows are
        // renumbered from the rectangle's top and cut to its columns.
        if (y < r_.Y || y >= r_.Y + r_.Hauteur || r_.X + r_.Largeur > n) return;
        sortie_.Ligne(y - r_.Y, pixels + r_.X, r_.Largeur);
    }

private:
    SortieImage& sortie_;
    RectanglePlaque r_;
};

} // namespace

void Plaque::Peindre(const RectanglePlaque& r, SortieImage& sortie, const std::function<void()>& ligneTerminee) {
    Etat& e = *etat_;
    if (!e.normeFixee) throw std::logic_error("a plate is painted once its norm is fixed");
    // The sums are formed in int64 so that X + Largeur cannot overflow.
    if (r.X < 0 || r.Y < 0 || r.Largeur < 0 || r.Hauteur < 0 || int64_t{r.X} + r.Largeur > e.taille ||
        int64_t{r.Y} + r.Hauteur > e.taille) {
        throw std::out_of_range("rectangle outside the plate");
    }
    e.VerifierArret();
    // An empty rectangle returns after the stop check, without running a pass.
    if (r.Largeur == 0 || r.Hauteur == 0) return;
    // Whole rows are computed (the passes go by rows), the columns kept.
    e.plan.PremiereLigne = r.Y;
    e.plan.FinLignes = r.Y + r.Hauteur;
    SortieDecoupee decoupee(sortie, r);
    e.passes->Peindre(decoupee, [&] {
        if (ligneTerminee) ligneTerminee();
        e.VerifierArret();
    });
}

namespace {

// Rows into an image, numbered from a band's first.
class SortieBande final : public SortieImage {
public:
    explicit SortieBande(ImageHolo& image) : image_(image) {}
    size_t MemoireAPrendre(int32_t) const override { return 0; }
    void Ligne(int32_t y, const Couleur* pixels, int32_t n) override {
        // At most the band's width is copied. y is already relative to the band, because Peindre's
        // SortieDecoupee numbers rows from the part's top.
        std::copy(pixels, pixels + std::min(n, image_.Largeur()), image_.Ligne(y));
    }

private:
    ImageHolo& image_;
};

} // namespace

void PeindreDansLOrdre(Plaque& plaque, const RectanglePlaque& r, bool deBasEnHaut, SortieImage& sortie,
                       const std::function<void()>& ligneTerminee) {
    if (!deBasEnHaut) {
        plaque.Peindre(r, sortie, ligneTerminee);
        return;
    }
    // This test also keeps the division below from dividing by a zero width.
    if (r.Largeur <= 0 || r.Hauteur <= 0) return;
    // Bands of about 8 MiB, and at least 64 rows: each call of the passes
    // has some set-up (tables of the zones) worth sharing over many rows.
    const int64_t parMemoire = (int64_t{8} << 20) / (int64_t{r.Largeur} * int64_t{sizeof(Couleur)});
    // If a row takes 256 KiB, parMemoire is 32 and the band is raised to 64 rows. The band never
    // exceeds the rectangle's height.
    const auto hauteur = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(parMemoire, 64), r.Hauteur));
    ImageHolo bande(r.Largeur, std::min(hauteur, r.Hauteur));
    SortieBande versBande(bande);
    // Bands are taken from the bottom. With Hauteur 150 and bands of 64 rows, they cover 86..149,
    // then 22..85, then 0..21. Each band's rows go out last first, numbered from r's top, so
    // sortie receives rows 149 down to 0.
    for (int32_t fin = r.Hauteur; fin > 0;) {
        const int32_t debut = std::max(0, fin - hauteur);
        RectanglePlaque partie = r;
        partie.Y = r.Y + debut;
        partie.Hauteur = fin - debut;
        plaque.Peindre(partie, versBande, ligneTerminee);
        for (int32_t y = fin - 1; y >= debut; --y) sortie.Ligne(y, bande.Ligne(y - debut), r.Largeur);
        fin = debut;
    }
}

} // namespace zonaplot
