#include "reconstruction_ligne.h"

#include "core/calcul.h"
#include "core/reconstruction/distance.h"
#include "core/reconstruction/niveaux_imprimes.h"
#include "core/reconstruction/reconstructeur.h"
#include "core/reconstruction/rendu_intensite.h"
#include "exports/formats.h"
#include "files/bmp.h"
#include "sortie_fichier.h"
#include "suivi_console.h"

#include <iostream>

namespace zonaplot {

namespace {

// The grey picture in the format the output's extension names, a bitmap
// for any other; it has the plate's pitch, so the formats that record a
// resolution get the computation's.
void EcrireGris(const OptionsLigne& options, int32_t cote, int32_t resolution,
                std::vector<uint8_t> gris) {
    const FormatSortie format = options.Format;
    if (format == FormatSortie::Bmp) {
        EcrireBmpGris(options.Sortie, cote, cote, gris);
        return;
    }
    ImageSortie image;
    image.Cote = cote;
    image.Resolution = resolution;
    image.Genre = GenreImage::Gris;
    image.Octets = std::move(gris);
    EcrireImageSortie(options, image, std::string());
}

} // namespace

void EcrireReconstruction(const OptionsLigne& options, const CalculPrepare& prepare,
                          const ReglagesHolo& reglages, int32_t cote) {
    const double distance = *options.Reconstruction;
    const reconstruction::Optique optique{cote, reglages.Pas, reglages.Lambda};
    reconstruction::VerifierDistance(distance, optique, ',');

    // The image, then the plate as printed; the image goes before the
    // transforms' arrays come.
    std::vector<uint8_t> niveaux;
    SuiviConsole suivi(options.Progression ? &std::cerr : nullptr);
    {
        ImageHolo image(cote, cote);
        EtatHologramme etat;
        OptionsCalcul calcul;
        calcul.Fils = options.Fils;
        CalculerHologramme(prepare.Points, prepare.Reglages, prepare.Couleurs, etat, image, suivi,
                           calcul);
        niveaux = reconstruction::NiveauxImprimes(image, etat.TailleHolo, etat.Couleurs);
    }
    std::vector<float> intensite;
    {
        reconstruction::Reconstructeur r(options.Fils);
        r.Charger(niveaux, optique);
        niveaux = {};
        r.Intensite(distance, intensite);
    }
    std::vector<uint8_t> gris(intensite.size());
    reconstruction::RendreGris(intensite, {}, gris);
    intensite = {};
    EcrireGris(options, cote, reglages.ResImp, std::move(gris));
    std::cerr << suivi.DerniereEtape() << '\n'
              << "Reconstruction à " << reconstruction::TexteLongueur(distance, ',')
              << " (résolution latérale "
              << reconstruction::TexteLongueur(
                     reconstruction::ResolutionLaterale(optique, distance), ',')
              << ")\n";
}

} // namespace zonaplot
