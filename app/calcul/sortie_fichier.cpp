#include "sortie_fichier.h"

#include "exports/formats.h"
#include "exports/image_sortie.h"
#include "files/bmp.h"

#include <ctime>
#include <filesystem>
#include <stdexcept>

namespace zonaplot {

std::string DateDuJour() {
    const std::time_t maintenant = std::time(nullptr);
    std::tm local{};
    localtime_r(&maintenant, &local);
    char texte[16];
    std::strftime(texte, sizeof texte, "%d/%m/%Y", &local);
    return texte;
}

void CalculerDansLeFichier(const OptionsLigne& options, const CalculPrepare& prepare,
                           const ReglagesHolo& reglages, int32_t cote, SuiviCalcul& suivi,
                           const OptionsCalcul& calcul) {
    EtatHologramme etat;
    const FormatSortie format = FormatDepuisExtension(options.Sortie).value_or(FormatSortie::Bmp);
    if (format == FormatSortie::Bmp) {
        // Rows go to the file as they come, bottom first: no image in memory.
        OptionsCalcul deBasEnHaut = calcul;
        deBasEnHaut.DeBasEnHaut = true;
        EcrireBmpParLignes(options.Sortie, cote, cote, [&](SortieImage& sortie) {
            SortieMiroir miroir(sortie);
            SortieImage& destination = options.Miroir ? static_cast<SortieImage&>(miroir) : sortie;
            CalculerHologramme(prepare.Points, prepare.Reglages, prepare.Couleurs, etat,
                               destination, suivi, deBasEnHaut);
        });
        return;
    }
    // The other formats take the whole image, packed as the file will hold
    // it (1 bit per pixel for black and white): the colours the computation
    // will prepare decide the kind.
    EtatCouleurs couleurs;
    PreparerCouleurs(prepare.Couleurs.NoirBlanc, prepare.Couleurs.Couleur1,
                     prepare.Couleurs.Couleur2, couleurs);
    ImageSortie image = ImageSortieVide(cote, reglages.ResImp, GenreDesCouleurs(couleurs));
    SortieVersImageSortie versImage(image, options.Miroir);
    CalculerHologramme(prepare.Points, prepare.Reglages, prepare.Couleurs, etat, versImage, suivi,
                       calcul);
    std::string legende;
    if (options.Legende) {
        const std::string nom = std::filesystem::path(options.Scene).filename().string();
        legende = TexteLegende(nom, cote, reglages.ResImp, reglages.Lambda, DateDuJour(), ',');
    }
    EcrireImageSortie(options, image, legende);
}

void EcrireImageSortie(const OptionsLigne& options, const ImageSortie& image,
                       const std::string& legende) {
    switch (FormatDepuisExtension(options.Sortie).value_or(FormatSortie::Bmp)) {
    case FormatSortie::Png:
        EcrirePng(options.Sortie, image);
        break;
    case FormatSortie::Tiff:
        EcrireTiff(options.Sortie, image);
        break;
    case FormatSortie::Pdf: {
        OptionsPdf pdf;
        pdf.Page = options.Page.value_or(PagePdf::A4);
        pdf.Legende = legende;
        EcrirePdf(options.Sortie, image, pdf);
        break;
    }
    case FormatSortie::Bmp:
        throw std::logic_error("a bitmap is written row by row, not from a packed image");
    }
}

} // namespace zonaplot
