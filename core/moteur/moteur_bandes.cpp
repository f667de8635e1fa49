/*
 * Cuts the plan's rows into bands that the team computes into slots, and the calling thread writes
 * the slots to the image in row order through LignesEnOrdre. PeindreParBandes builds on this: a
 * thread forms a band's sums in its own buffer, then colours them with one Palette into the band's
 * slot.
 */
#include "moteur_bandes.h"

#include <algorithm>

#include "moteur_couleurs.h"
#include "moteur_releve.h"

namespace zonaplot::moteur {

int32_t HauteurPourLaFenetre(double termesParLigne) {
    constexpr double TermesParBande = 4e6;  // a few milliseconds on one core
    // Up to 62500 terms per row (4e6 / 64), or a NaN, gives 64 rows. Above that, 1e5 terms per row
    // give 40 rows and 1e7 give 1.
    if (!(termesParLigne > TermesParBande / 64)) return 64;
    return static_cast<int32_t>(std::max(1.0, TermesParBande / termesParLigne));
}

void PeindreParBandesColorees(const PlanCalcul& plan, int32_t taille, int32_t hauteur, SortieImage& image,
                              const std::function<void()>& ligneTerminee, EquipeFils& equipe, Reserve& reserve,
                              const std::function<void(int32_t, int32_t, Couleur*, int)>& colorer) {
    if (taille <= 0) return;
    const int32_t premiere = std::clamp(plan.PremiereLigne, 0, taille);
    // A negative FinLignes means up to the last row. Otherwise the end never lies before the first
    // row.
    const int32_t fin = plan.FinLignes < 0 ? taille : std::clamp(plan.FinLignes, premiere, taille);
    if (premiere >= fin) return;
    const int fils = equipe.Fils();
    const size_t largeur = static_cast<size_t>(taille);
    // Rounded up: rows 10..99 with hauteur 64 give 2 bands, rows 10..73 and 74..99, so the last
    // band may be shorter.
    const int32_t bandes = (fin - premiere + hauteur - 1) / hauteur;
    // LignesEnOrdre reuses slot y % cases once band y - cases has been written out.
    const int cases = fils <= 1 ? 1 : 2 * fils + 2;
    // Left uninitialised: each page is first touched by the thread that uses it.
    Couleur* const couleurs = reserve.Couleurs.Preparer(static_cast<size_t>(cases) * hauteur * largeur);
    LignesEnOrdre(
        bandes, equipe, cases,
        [&](int32_t b, int c, int f) {
            const int32_t y0 = premiere + b * hauteur, y1 = std::min(fin, y0 + hauteur);
            colorer(y0, y1, couleurs + static_cast<size_t>(c) * hauteur * largeur, f);
        },
        [] {},
        [&](int32_t b, int c) {
            const int32_t y0 = premiere + b * hauteur, y1 = std::min(fin, y0 + hauteur);
            const Couleur* ligne = couleurs + static_cast<size_t>(c) * hauteur * largeur;
            for (int32_t y = y0; y < y1; ++y, ligne += largeur) {
                // ligneTerminee runs once before each row goes to the image, in row order.
                ligneTerminee();
                image.Ligne(y, ligne, taille);
            }
        });
}

void PeindreParBandes(const PlanCalcul& plan, int32_t taille, int32_t hauteur, SortieImage& image,
                      const std::function<void()>& ligneTerminee, EquipeFils& equipe, Reserve& reserve,
                      const std::function<void(int32_t, int32_t, double*, int)>& bande) {
    if (taille <= 0) return;
    const Palette palette(plan);
    const size_t largeur = static_cast<size_t>(taille);
    // One buffer per thread, not per slot: sums are coloured on the same thread right after they
    // are formed, so only colours wait in a slot.
    double* const sommes = reserve.Sommes.Preparer(static_cast<size_t>(equipe.Fils()) * hauteur * largeur);
    PeindreParBandesColorees(plan, taille, hauteur, image, ligneTerminee, equipe, reserve,
                             [&](int32_t y0, int32_t y1, Couleur* sortie, int f) {
                                 double* s = sommes + static_cast<size_t>(f) * hauteur * largeur;
                                 bande(y0, y1, s, f);
                                 // With a Releve, each row's sums go to it and the band is not
                                 // coloured.
                                 if (plan.Releve != nullptr) {
                                     for (int32_t y = y0; y < y1; ++y) {
                                         plan.Releve->Ajouter(y, s + static_cast<size_t>(y - y0) * largeur, taille);
                                     }
                                     return;
                                 }
                                 palette.Colorer(s, static_cast<int32_t>(static_cast<size_t>(y1 - y0) * largeur),
                                                 sortie);
                             });
}

} // namespace zonaplot::moteur
