#include "reconstruction_ligne.h"

#include "core/calcul.h"
#include "core/reconstruction/description_image.h"
#include "core/reconstruction/distance.h"
#include "core/reconstruction/image_reconstruction.h"
#include "core/reconstruction/modele_plaque.h"
#include "core/reconstruction/niveaux_imprimes.h"
#include "core/reconstruction/plans_fftw.h"
#include "core/reconstruction/reconstructeur.h"
#include "core/reconstruction/rendu_intensite.h"
#include "exports/formats.h"
#include "exports/image_intensite.h"
#include "files/bmp.h"
#include "files/lecture_fichier.h"
#include "region_ligne.h"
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

// The light in the format the output's extension names: PNG and TIFF as
// measurement files (8 or 16-bit levels, or floats, with what they show in
// their texts), a PDF with it in its caption, a bitmap for any other. The
// plate's pitch gives the files that record a resolution the computation's.
void EcrireLumiere(const OptionsLigne& options, std::vector<float> intensite, int32_t largeur,
                   int32_t hauteur, const reconstruction::DescriptionReconstruction& description,
                   int32_t resolution) {
    const FormatSortie format = options.Format;
    // Only a bitmap takes a part that is not square.
    if (largeur != hauteur && format != FormatSortie::Bmp)
        throw Erreur("Seul le format BMP accepte une image qui n'est pas carrée");
    if (format == FormatSortie::Png || format == FormatSortie::Tiff) {
        const ImageIntensite image =
            reconstruction::ImageDeReconstruction(intensite, description, resolution);
        intensite = {};
        if (format == FormatSortie::Png)
            EcrirePngIntensite(options.Sortie, image);
        else
            EcrireTiffIntensite(options.Sortie, image);
        return;
    }
    const int32_t cote = description.Cote;
    std::vector<uint8_t> gris(intensite.size());
    reconstruction::RendreGris(intensite, description.rendu, gris);
    reconstruction::DescriptionReconstruction d = description;
    d.IntensiteMax = reconstruction::IntensiteMax(intensite);
    intensite = {};
    if (format == FormatSortie::Bmp) {
        EcrireBmpGris(options.Sortie, largeur, hauteur, gris);
        return;
    }
    ImageSortie image;
    image.Cote = cote;
    image.Resolution = resolution;
    image.Genre = GenreImage::Gris;
    image.Octets = std::move(gris);
    std::string legende;
    if (options.Legende) {
        const std::string nom =
            options.Scene == "-" ? std::string() : std::filesystem::path(options.Scene).filename().string();
        legende = reconstruction::LegendeReconstruction(d, nom, DateDuJour(), ',');
    }
    EcrireImageSortie(options, image, legende);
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
    // The plate as computed, lit by the viewing beam.
    reconstruction::Optique optique{carre, reglages.Pas, options.Vue.Lambda.value_or(reglages.Lambda)};
    optique.Source = options.Vue.Source.value_or(0);
    reconstruction::Impression impression;
    impression.Modele = options.Vue.Plaque.value_or(reconstruction::ModelePlaque::Amplitude);
    impression.Engraissement = options.Vue.Engraissement.value_or(0);
    reconstruction::VerifierDistance(distance, optique, ',');
    // A stack's distances lie between its ends: the two checks cover them.
    const int images = std::max(options.ImagesDeLaPile, 1);
    if (images > 1) reconstruction::VerifierDistance(options.ReconstructionFin, optique, ',');

    // The image, then the plate as printed; the image goes before the
    // transforms' arrays come.
    std::vector<uint8_t> niveaux;
    const std::unique_ptr<AffichageProgression> affichage = AffichageDemande(options.Progression);
    SuiviConsole suivi(affichage.get());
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
    if (options.Sagesse) {
        // Read as every file of the program is: anything but a regular file
        // is refused at once; a missing or damaged cache is no wisdom.
        reconstruction::LireSagesse([](const std::filesystem::path& f) -> std::optional<std::string> {
            const auto octets = LireOctets(f, size_t{1} << 20, AuDelaLimite::Refuser);
            return std::string(octets.begin(), octets.end());
        });
    }
    reconstruction::Reconstructeur r(options.Fils);
    r.Charger(niveaux, optique, impression);
    niveaux = {};
    // Each distance of a stack reuses the plate's spectrum: only the
    // propagation and the inverse transform are done again.
    std::cerr << suivi.DerniereEtape() << '\n';
    for (int i = 0; i < images; ++i) {
        const double d = images == 1 || i == images - 1
                             ? (images == 1 ? distance : options.ReconstructionFin)
                             : distance + (options.ReconstructionFin - distance) * i / (images - 1);
        r.Intensite(d, intensite);
        if (region) {
            // The part's own area, from the top left of the squared plate.
            for (int32_t y = 0; y < hauteur; ++y)
                std::copy_n(intensite.begin() + static_cast<ptrdiff_t>(y) * carre, largeur,
                            intensite.begin() + static_cast<ptrdiff_t>(y) * largeur);
            intensite.resize(static_cast<size_t>(largeur) * static_cast<size_t>(hauteur));
        }
        const double picSurMoyenne = reconstruction::PicSurMoyenne(intensite);
        reconstruction::DescriptionReconstruction description;
        description.Distance = d;
        description.Lambda = optique.Lambda;
        description.Cote = largeur;
        description.Pas = optique.Pas;
        description.rendu = options.Contraste.value_or(reconstruction::Rendu{});
        description.Bits = options.Profondeur;
        OptionsLigne sortie = options;
        if (images > 1) sortie.Sortie = NomDansLaPile(options.Sortie, i, images);
        EcrireLumiere(sortie, std::move(intensite), largeur, hauteur, description, reglages.ResImp);
        intensite = {};
        std::cerr << (images > 1 ? std::filesystem::path(sortie.Sortie).filename().string() + " : " : std::string())
                  << "Reconstruction à " << reconstruction::TexteDistance(d, ',')
                  << (region ? " (partie de " + std::to_string(largeur) + " × " + std::to_string(hauteur) +
                                   " pixels d'une"
                             : std::string(" (plaque finie de ") + std::to_string(cote) + " pixels")
                  << (region ? " plaque finie de " + std::to_string(cote) + " pixels" : std::string())
                  << " au pas de " << reconstruction::TexteLongueur(optique.Pas, ',') << ", plans "
                  << (r.PlansMesures() ? "mesurés" : "estimés") << ")\n"
                  << "Vue : " << TexteVue(optique.Lambda, optique.Source, impression, ',')
                  << " ; pic / moyenne de l'image : " << FormaterDecimal(picSurMoyenne, 1, ',') << '\n';
    }
}

std::string NomDansLaPile(const std::string& sortie, int i, int images) {
    const std::filesystem::path nom(sortie);
    const std::string numero = std::to_string(i + 1);
    const size_t chiffres = std::max<size_t>(2, std::to_string(images).size());
    const std::string rang = std::string(chiffres - std::min(chiffres, numero.size()), '0') + numero;
    std::filesystem::path pile = nom;
    pile.replace_filename(nom.stem().string() + "-" + rang + nom.extension().string());
    return pile.string();
}

} // namespace zonaplot
