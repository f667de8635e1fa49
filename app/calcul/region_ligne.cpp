/*
 * Computes one rectangle of the plate into the output file. RectangleDeLaRegion checks the region
 * against the side and turns it into plate coordinates, mirrored when asked.
 * CalculerRegionDansLeFichier then builds the plate and normalises it, counting rows only when the
 * norm must be computed. It streams the rectangle's rows through EcrireSortieParLignes, with the
 * SuiviConsole as the row counter, and returns the closing text timed over the whole run.
 */
#include "region_ligne.h"
#include "suivi_console.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include <string>

#include "core/erreurs.h"
#include "sortie_fichier.h"

namespace zonaplot {

RectanglePlaque RectangleDeLaRegion(const RegionImage& region, bool miroir, int32_t cote) {
    // The sums are taken in 64 bits so X + L cannot wrap. With cote 1024, X 1000 and L 100, droite
    // is 1100 > 1024, so the region is refused.
    const int64_t droite = int64_t{region.X} + region.Largeur, bas = int64_t{region.Y} + region.Hauteur;
    if (droite > cote || bas > cote) {
        throw Erreur("--region " + std::to_string(region.X) + "," + std::to_string(region.Y) + "," +
                     std::to_string(region.Largeur) + "," + std::to_string(region.Hauteur) +
                     " sort de l'image de " + std::to_string(cote) + " pixels de côté : X + L et Y + H vont au plus à " +
                     std::to_string(cote));
    }
    RectanglePlaque r{region.X, region.Y, region.Largeur, region.Hauteur};
    // The written image is the plate turned left to right: its columns
    // X..X+L-1 are the plate's cote-X-L..cote-X-1.
    if (miroir) r.X = cote - region.X - region.Largeur;
    return r;
}

std::string CalculerRegionDansLeFichier(const OptionsLigne& options, const CalculPrepare& prepare,
                                        const ReglagesHolo& reglages, int32_t cote,
                                        AffichageProgression* affichage) {
    const auto debut = std::chrono::steady_clock::now();
    const RectanglePlaque r = RectangleDeLaRegion(*options.Region, options.Miroir, cote);
    // The file's row count is the rectangle's height, so once writing starts the display counts
    // the rows written, not the engine's passes.
    SuiviConsole suivi(affichage, r.Hauteur);
    Plaque plaque(prepare.Points, prepare.Reglages, prepare.Couleurs, options.Fils);
    suivi.Etape("Préparation");
    // The norm pass counts cote rows when the norm must be computed; otherwise the count has a
    // total of zero.
    suivi.DebutProgression(plaque.NormeACalculer() ? cote : 0);
    plaque.Normaliser([&] { suivi.LigneTerminee(); });
    EcrireSortieParLignes(
        options, prepare, reglages, r.Largeur, r.Hauteur,
        [&](SortieImage& sortie, bool deBasEnHaut) {
            // From here the rows are counted as the file takes them.
            suivi.AvantEcriture(r.Hauteur);
            PeindreDansLOrdre(plaque, r, deBasEnHaut, sortie, [] {});
        },
        &suivi);
    if (affichage != nullptr) affichage->Fermer();
    // Timed after EcrireSortieParLignes returns, so the file's completion is included; the
    // milliseconds are clamped to UINT32_MAX for TexteTermine.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut);
    return TexteTermine(static_cast<uint32_t>(std::min<int64_t>(ms.count(), UINT32_MAX)),
                        prepare.Reglages.Separateur);
}

} // namespace zonaplot
