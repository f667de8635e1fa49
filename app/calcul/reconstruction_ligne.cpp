#include "reconstruction_ligne.h"

#include "core/calcul.h"
#include "core/reconstruction/distance.h"
#include "core/reconstruction/niveaux_imprimes.h"
#include "core/reconstruction/plans_fftw.h"
#include "core/reconstruction/reconstructeur.h"
#include "core/reconstruction/rendu_intensite.h"
#include "exports/formats.h"
#include "files/bmp.h"
#include "files/lecture_fichier.h"
#include "sortie_fichier.h"
#include "suivi_console.h"

#include <iostream>
#include "core/conversions.h"

namespace zonaplot {

int MesurerPlansSurDemande(const std::string& grille, const std::string& fils) {
    int32_t n = 0, f = 0;
    if (!EssayerEntier(grille, n) || n < 1 || n > 65536 || !EssayerEntier(fils, f) || f < 0 || f > 1024)
        return 2;
    if (!reconstruction::MesurerPlans(n, f)) return 1;
    std::cout << reconstruction::ExporterSagesse();
    return std::cout.flush() ? 0 : 1;
}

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
    const std::unique_ptr<AffichageProgression> affichage = AffichageDemande(options.Progression);
    SuiviConsole suivi(affichage.get());
    {
        ImageHolo image(cote, cote);
        EtatHologramme etat;
        OptionsCalcul calcul;
        calcul.Fils = options.Fils;
        CalculerHologramme(prepare.Points, prepare.Reglages, prepare.Couleurs, etat, image, suivi,
                           calcul);
        niveaux = reconstruction::NiveauxImprimes(image, etat.TailleHolo);
    }
    std::vector<float> intensite;
    bool mesures = false;
    if (options.Sagesse) {
        // Read as every file of the program is: anything but a regular file
        // is refused at once; a missing or damaged cache is no wisdom.
        reconstruction::LireSagesse([](const std::filesystem::path& f) -> std::optional<std::string> {
            const auto octets = LireOctets(f, size_t{1} << 20, AuDelaLimite::Refuser);
            return std::string(octets.begin(), octets.end());
        });
    }
    {
        reconstruction::Reconstructeur r(options.Fils);
        r.Charger(niveaux, optique);
        niveaux = {};
        r.Intensite(distance, intensite);
        mesures = r.PlansMesures();
    }
    std::vector<uint8_t> gris(intensite.size());
    reconstruction::RendreGris(intensite, {}, gris);
    intensite = {};
    EcrireGris(options, cote, reglages.ResImp, std::move(gris));
    std::cerr << suivi.DerniereEtape() << '\n'
              << "Reconstruction à " << reconstruction::TexteDistance(distance, ',')
              << " (plaque finie de " << cote << " pixels au pas de "
              << reconstruction::TexteLongueur(optique.Pas, ',') << ", plans "
              << (mesures ? "mesurés" : "estimés") << ")\n";
}

} // namespace zonaplot
