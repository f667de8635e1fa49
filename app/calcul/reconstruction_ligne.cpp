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
#include "region_ligne.h"
#include "sortie_fichier.h"
#include "suivi_console.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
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

// A part's grey picture: any size as a bitmap, square otherwise.
void EcrireBmpOuGris(const OptionsLigne& options, int32_t largeur, int32_t hauteur, int32_t resolution,
                     std::vector<uint8_t> gris) {
    if (options.Format == FormatSortie::Bmp) {
        EcrireBmpGris(options.Sortie, largeur, hauteur, gris);
        return;
    }
    EcrireGris(options, largeur, resolution, std::move(gris));
}

} // namespace

void EcrireReconstruction(const OptionsLigne& options, const CalculPrepare& prepare,
                          const ReglagesHolo& reglages, int32_t cote) {
    const double distance = *options.Reconstruction;
    // With --region, only that part of the plate lets light through: it
    // is a plate of its own, squared with opaque pixels (the plate is
    // bordered by black anyway), and the light over its own area is written.
    std::optional<RectanglePlaque> region;
    if (options.Region) region = RectangleDeLaRegion(*options.Region, false, cote);
    const int32_t largeur = region ? region->Largeur : cote, hauteur = region ? region->Hauteur : cote;
    if (largeur != hauteur && options.Format != FormatSortie::Bmp)
        throw Erreur("Seul le format BMP accepte une image qui n'est pas carrée");
    const int32_t carre = std::max(largeur, hauteur);
    const reconstruction::Optique optique{carre, reglages.Pas, reglages.Lambda};
    reconstruction::VerifierDistance(distance, optique, ',');

    // The image, then the plate as printed; the image goes before the
    // transforms' arrays come.
    std::vector<uint8_t> niveaux;
    SuiviConsole suivi(options.Progression ? &std::cerr : nullptr);
    if (region) {
        const uint32_t debut = suivi.TopMs();
        ImageHolo image(carre, carre, Noir);
        Plaque plaque(prepare.Points, prepare.Reglages, prepare.Couleurs, options.Fils);
        suivi.Etape("Calcul");
        suivi.DebutProgression(cote + region->Hauteur);
        plaque.Normaliser([&] { suivi.LigneTerminee(); });
        SortieVersImage versImage(image);
        plaque.Peindre(*region, versImage, [&] { suivi.LigneTerminee(); });
        niveaux = reconstruction::NiveauxImprimes(image, carre);
        suivi.Etape(TexteTermine(suivi.TopMs() - debut, prepare.Reglages.Separateur));
        suivi.Termine();
    } else {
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
    if (region) {
        // The part's own area, from the top left of the squared plate.
        for (int32_t y = 0; y < hauteur; ++y) {
            std::copy_n(gris.begin() + static_cast<ptrdiff_t>(y) * carre, largeur,
                        gris.begin() + static_cast<ptrdiff_t>(y) * largeur);
        }
        gris.resize(static_cast<size_t>(largeur) * static_cast<size_t>(hauteur));
        EcrireBmpOuGris(options, largeur, hauteur, reglages.ResImp, std::move(gris));
    } else {
        EcrireGris(options, cote, reglages.ResImp, std::move(gris));
    }
    std::cerr << suivi.DerniereEtape() << '\n'
              << "Reconstruction à " << reconstruction::TexteDistance(distance, ',')
              << (region ? " (partie de " + std::to_string(largeur) + " × " + std::to_string(hauteur) +
                               " pixels d'une"
                         : std::string(" (plaque finie de ") + std::to_string(cote) + " pixels")
              << (region ? " plaque finie de " + std::to_string(cote) + " pixels" : std::string())
              << " au pas de "
              << reconstruction::TexteLongueur(optique.Pas, ',') << ", plans "
              << (mesures ? "mesurés" : "estimés") << ")\n";
}

} // namespace zonaplot
