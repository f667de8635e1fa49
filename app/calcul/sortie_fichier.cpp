/*
 * Streams the rows of a computed image into the output file in the chosen format.
 * EcrireSortieParLignes picks the path: a BMP gets its rows bottom first straight into the file,
 * while other formats go through a row encoder via SortieVersCodeur. In both cases SortieComptee
 * wraps the sink, so each row reaches the CompteurLignes only after it has been handed on.
 * CalculerDansLeFichier drives the whole-plate computation through that path, and VerifierSortie
 * checks format limits beforehand from the same image description. EcrireImageSortie writes an
 * already packed image, and DateDuJour dates PDF captions.
 */
#include "sortie_fichier.h"

#include "exports/formats.h"
#include "exports/ecriture_lignes.h"
#include "exports/image_sortie.h"
#include "core/niveaux.h"
#include "core/erreurs.h"
#include "files/bmp.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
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
    // The whole string must parse as an integer. "12x" or a negative value leaves secondes at -1,
    // and the local date is used.
    if (epoque != nullptr && *epoque != 0) {
        const char* fin = epoque + std::strlen(epoque);
        const auto r = std::from_chars(epoque, fin, secondes);
        if (r.ec != std::errc() || r.ptr != fin) secondes = -1;
    }
    if (secondes >= 0) {
        maintenant = static_cast<std::time_t>(secondes);
        // An epoch given this way is read as UTC, so the same value gives the same date on any
        // machine.
        gmtime_r(&maintenant, &local);
    } else {
        localtime_r(&maintenant, &local);
    }
    char texte[16];
    // Sixteen bytes hold "dd/mm/yyyy" and its terminator for a four-digit year.
    std::strftime(texte, sizeof texte, "%d/%m/%Y", &local);
    return texte;
}

std::string CalculerDansLeFichier(const OptionsLigne& options, const CalculPrepare& prepare,
                                  const ReglagesHolo& reglages, int32_t cote, AffichageProgression* affichage,
                                  const OptionsCalcul& calcul) {
    const auto debut = std::chrono::steady_clock::now();
    EtatHologramme etat;
    SuiviConsole suivi(affichage, cote);
    EcrireSortieParLignes(
        options, prepare, reglages, cote, cote,
        [&](SortieImage& sortie, bool deBasEnHaut) {
            // A copy keeps the caller's options intact; only the row order is taken from what the
            // writer needs.
            OptionsCalcul ordre = calcul;
            ordre.DeBasEnHaut = deBasEnHaut;
            CalculerHologramme(prepare.Points, prepare.Reglages, prepare.Couleurs, etat, sortie, suivi, ordre);
        },
        &suivi);
    if (affichage != nullptr) affichage->Fermer();
    // The whole work, the file's last bytes and its rename included.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut);
    const char separateur = prepare.Reglages.Separateur;
    // The levels note comes from etat, which the computation filled.
    return TexteTermine(static_cast<uint32_t>(std::min<int64_t>(ms.count(), UINT32_MAX)), separateur) +
           TexteNiveaux(etat.Niveaux, separateur);
}

namespace {

// Passes each row on, then counts it: once it is in the encoder, it has
// been encoded and, a packet at a time, written.
class SortieComptee final : public SortieImage {
  public:
    SortieComptee(SortieImage& suite, CompteurLignes* compteur) : suite_(suite), compteur_(compteur) {}
    size_t MemoireAPrendre(int32_t taille) const override { return suite_.MemoireAPrendre(taille); }
    void Ligne(int32_t y, const Couleur* pixels, int32_t n) override {
        // The row is counted after it has been forwarded, so a row whose encoding throws is never
        // counted.
        suite_.Ligne(y, pixels, n);
        if (compteur_ != nullptr) compteur_->Avancer(1);
    }

  private:
    SortieImage& suite_;
    CompteurLignes* compteur_;
};

GenreImage GenreDuCalcul(const CalculPrepare& prepare) {
    EtatCouleurs couleurs;
    // The colours are prepared the same way the computation prepares them, only to learn the image
    // genre that decides the row packing.
    PreparerCouleurs(prepare.Couleurs.NoirBlanc, prepare.Couleurs.Couleur1, prepare.Couleurs.Couleur2, couleurs);
    return GenreDesCouleurs(couleurs);
}

OptionsPdf PdfDemande(const OptionsLigne& options) {
    OptionsPdf pdf;
    // With no page given, the PDF page is A4.
    pdf.Page = options.Page.value_or(PagePdf::A4);
    return pdf;
}

} // namespace

void VerifierSortie(const OptionsLigne& options, const CalculPrepare& prepare, const ReglagesHolo& reglages,
                    int64_t largeur, int64_t hauteur) {
    // This is the same description EcrireSortieParLignes builds, so what is checked here is what
    // gets written.
    const DescriptionImage image{largeur, hauteur, reglages.ResImp, GenreDuCalcul(prepare)};
    VerifierLimitesFormat(options.Format, image, PdfDemande(options));
}

void EcrireSortieParLignes(const OptionsLigne& options, const CalculPrepare& prepare,
                           const ReglagesHolo& reglages, int32_t largeur, int32_t hauteur,
                           const ProducteurLignes& produire) {
    EcrireSortieParLignes(options, prepare, reglages, largeur, hauteur, produire, nullptr);
}

void EcrireSortieParLignes(const OptionsLigne& options, const CalculPrepare& prepare,
                           const ReglagesHolo& reglages, int32_t largeur, int32_t hauteur,
                           const ProducteurLignes& produire, CompteurLignes* compteur) {
    const FormatSortie format = options.Format;
    if (format == FormatSortie::Bmp) {
        // Rows go to the file as they come, bottom first: no image in memory.
        EcrireBmpParLignes(options.Sortie, largeur, hauteur, [&](SortieImage& sortie) {
            SortieMiroir miroir(sortie);
            // The mirror is built in every case but is used only with --miroir.
            SortieComptee comptee(options.Miroir ? static_cast<SortieImage&>(miroir) : sortie, compteur);
            // true: rows are asked for bottom first, the order the bitmap is written in.
            produire(comptee, true);
        });
        return;
    }
    // The colours the computation will prepare decide how the rows are
    // packed (1 bit per pixel for black and white).
    const DescriptionImage image{largeur, hauteur, reglages.ResImp, GenreDuCalcul(prepare)};
    OptionsPdf pdf = PdfDemande(options);
    if (format == FormatSortie::Pdf && options.Legende) {
        // A scene read from standard input ("-") gives an empty name in the caption; otherwise
        // only the file name is kept, without its directories.
        const std::string nom =
            options.Scene == "-" ? std::string() : std::filesystem::path(options.Scene).filename().string();
        pdf.Legende = TexteLegende(nom, int64_t{largeur}, int64_t{hauteur}, reglages.ResImp, reglages.Lambda,
                                   DateDuJour(), ',');
    }
    // The encoder and its buffers are taken before `produire` runs: a
    // shortage is reported at once, not after the computation.
    EcrireImageParLignes(options.Sortie, format, image, pdf, [&](CodeurLignes& codeur) {
        SortieVersCodeur versCodeur(codeur, image, options.Miroir);
        SortieComptee comptee(versCodeur, compteur);
        // Here the mirroring is done by SortieVersCodeur, and the rows come top first.
        produire(comptee, false);
    });
}

void EcrireImageSortie(const OptionsLigne& options, const ImageSortie& image, const std::string& legende) {
    switch (options.Format) {
    case FormatSortie::Png:
        EcrirePng(options.Sortie, image);
        break;
    case FormatSortie::Tiff:
        EcrireTiff(options.Sortie, image);
        break;
    case FormatSortie::Pdf: {
        OptionsPdf pdf = PdfDemande(options);
        pdf.Legende = legende;
        EcrirePdf(options.Sortie, image, pdf);
        break;
    }
    case FormatSortie::Bmp:
        // Bitmaps only go through EcrireSortieParLignes.
        throw std::logic_error("a bitmap is written row by row, not from a packed image");
    }
}

} // namespace zonaplot
