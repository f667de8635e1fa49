#include "sortie_fichier.h"

#include "exports/formats.h"
#include "exports/image_sortie.h"
#include "core/erreurs.h"
#include "files/bmp.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>

namespace zonaplot {

std::string DateDuJour() {
    std::time_t maintenant = std::time(nullptr);
    std::tm local{};
    const char* epoque = std::getenv("SOURCE_DATE_EPOCH");
    long long secondes = -1;
    if (epoque != nullptr && *epoque != 0) {
        const char* fin = epoque + std::strlen(epoque);
        const auto r = std::from_chars(epoque, fin, secondes);
        if (r.ec != std::errc() || r.ptr != fin) secondes = -1;
    }
    if (secondes >= 0) {
        maintenant = static_cast<std::time_t>(secondes);
        gmtime_r(&maintenant, &local);
    } else {
        localtime_r(&maintenant, &local);
    }
    char texte[16];
    std::strftime(texte, sizeof texte, "%d/%m/%Y", &local);
    return texte;
}

void CalculerDansLeFichier(const OptionsLigne& options, const CalculPrepare& prepare,
                           const ReglagesHolo& reglages, int32_t cote, SuiviCalcul& suivi,
                           const OptionsCalcul& calcul) {
    EtatHologramme etat;
    EcrireSortieParLignes(options, prepare, reglages, cote, cote, [&](SortieImage& sortie, bool deBasEnHaut) {
        OptionsCalcul ordre = calcul;
        ordre.DeBasEnHaut = deBasEnHaut;
        CalculerHologramme(prepare.Points, prepare.Reglages, prepare.Couleurs, etat, sortie, suivi, ordre);
    });
}

void EcrireSortieParLignes(const OptionsLigne& options, const CalculPrepare& prepare,
                           const ReglagesHolo& reglages, int32_t largeur, int32_t hauteur,
                           const ProducteurLignes& produire) {
    const FormatSortie format = options.Format;
    if (format == FormatSortie::Bmp) {
        // Rows go to the file as they come, bottom first: no image in memory.
        EcrireBmpParLignes(options.Sortie, largeur, hauteur, [&](SortieImage& sortie) {
            SortieMiroir miroir(sortie);
            produire(options.Miroir ? static_cast<SortieImage&>(miroir) : sortie, true);
        });
        return;
    }
    if (largeur != hauteur)
        throw Erreur("Seul le format BMP accepte une image qui n'est pas carrée");
    const int32_t cote = largeur;
    // The other formats take the whole image, packed as the file will hold
    // it (1 bit per pixel for black and white): the colours the computation
    // will prepare decide the kind.
    if (format == FormatSortie::Pdf)
        VerifierPagePdf(cote, reglages.ResImp, options.Page.value_or(PagePdf::A4));
    EtatCouleurs couleurs;
    PreparerCouleurs(prepare.Couleurs.NoirBlanc, prepare.Couleurs.Couleur1,
                     prepare.Couleurs.Couleur2, couleurs);
    ImageSortie image = ImageSortieVide(cote, reglages.ResImp, GenreDesCouleurs(couleurs));
    // The encoder's memory too is taken before the computation: a shortage
    // is reported at once, not after it.
    std::vector<uint8_t> tampon = ReserverCodage(format, image);
    SortieVersImageSortie versImage(image, options.Miroir);
    produire(versImage, false);
    std::string legende;
    if (options.Legende) {
        const std::string nom =
            options.Scene == "-" ? std::string() : std::filesystem::path(options.Scene).filename().string();
        legende = TexteLegende(nom, cote, reglages.ResImp, reglages.Lambda, DateDuJour(), ',');
    }
    EcrireImageSortie(options, image, legende, std::move(tampon));
}

void EcrireImageSortie(const OptionsLigne& options, const ImageSortie& image,
                       const std::string& legende, std::vector<uint8_t> tampon) {
    switch (options.Format) {
    case FormatSortie::Png:
        EcrirePng(options.Sortie, image, std::move(tampon));
        break;
    case FormatSortie::Tiff:
        EcrireTiff(options.Sortie, image, std::move(tampon));
        break;
    case FormatSortie::Pdf: {
        OptionsPdf pdf;
        pdf.Page = options.Page.value_or(PagePdf::A4);
        pdf.Legende = legende;
        EcrirePdf(options.Sortie, image, pdf, std::move(tampon));
        break;
    }
    case FormatSortie::Bmp:
        throw std::logic_error("a bitmap is written row by row, not from a packed image");
    }
}

} // namespace zonaplot
