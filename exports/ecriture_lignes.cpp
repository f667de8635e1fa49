/*
 * Writes an image that arrives row by row into a PNG, PDF or TIFF file, or into a byte vector.
 * Each entry point first checks the format's limits, then wraps the chosen encoder in a row
 * counter, so the producer must deliver exactly the image's height before the file is completed.
 * TIFF, and a target examined as written in place, are encoded into a scratch file that is then
 * copied to the target; the other formats stream through EcrireFichierSur. SortieVersCodeur packs
 * rows of colours into the encoder's byte layout and insists on receiving them in order.
 */
#include "ecriture_lignes.h"

#include "codeurs.h"
#include "core/erreurs.h"
#include "files/bmp.h"
#include "files/brouillon.h"
#include "files/cible_ecriture.h"
#include "files/erreurs_fichier.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace zonaplot {

// Position advances by the whole count at once, so it includes bytes still buffered. A piece
// larger than the free room is split: 1.5 MiB into an empty buffer fills 1 MiB, flushes it, then
// keeps the remaining 0.5 MiB.
void TamponFlux::Ajouter(const void* octets, size_t n) {
    const auto* p = static_cast<const uint8_t*>(octets);
    position_ += n;
    while (n > 0) {
        const size_t place = Taille - tampon_.size();
        const size_t m = std::min(n, place);
        tampon_.insert(tampon_.end(), p, p + m);
        p += m;
        n -= m;
        if (tampon_.size() == Taille) Vider();
    }
}

// Nothing is written for an empty buffer, so a call right after a flush forced by Ajouter writes
// no bytes twice.
void TamponFlux::Vider() {
    if (tampon_.empty()) return;
    flux_.Ecrire(tampon_);
    tampon_.clear();
}

// Runs before any file or scratch file is opened, so an impossible size fails without leaving work
// half done.
void VerifierLimitesFormat(FormatSortie format, const DescriptionImage& image, const OptionsPdf& pdf) {
    if (image.Largeur < 1 || image.Hauteur < 1) throw Erreur("Image vide : rien à enregistrer");
    switch (format) {
    case FormatSortie::Bmp:
        VerifierTailleBmp(image.Largeur, image.Hauteur, 24);
        break;
    case FormatSortie::Pdf:
        VerifierLimitePdf(image, pdf);
        VerifierPagePdf(image.Largeur, image.Hauteur, image.Resolution, pdf.Page);
        break;
    case FormatSortie::Png:
    case FormatSortie::Tiff:
        // Both count rows and columns in 32 bits, far beyond any side the
        // program computes.
        if (image.Largeur > INT32_MAX || image.Hauteur > INT32_MAX)
            throw Erreur("L'image de " + std::to_string(image.Largeur) + " × " + std::to_string(image.Hauteur) +
                         " pixels dépasse ce que le format peut décrire");
        break;
    }
}

namespace {

// Checks that exactly the image's rows come, then completes the file.
class LignesComptees final : public CodeurLignes {
  public:
    LignesComptees(CodeurFichier& codeur, int64_t hauteur) : codeur_(codeur), hauteur_(hauteur) {}
    // An extra row is refused before it reaches the encoder, which therefore never sees more than
    // hauteur rows.
    void Ligne(const uint8_t* octets) override {
        if (faites_ >= hauteur_) throw std::logic_error("ligne d'image en trop");
        codeur_.Ligne(octets);
        ++faites_;
    }
    // The file is completed only when the count matches; a producer that stops early gets a
    // logic_error and the encoder is never finished.
    void Finir() {
        if (faites_ != hauteur_) throw std::logic_error("image incomplète");
        codeur_.Finir();
    }

  private:
    CodeurFichier& codeur_;
    int64_t hauteur_;
    int64_t faites_ = 0;
};

void Alimenter(CodeurFichier& codeur, const DescriptionImage& image,
               const std::function<void(CodeurLignes&)>& produire) {
    LignesComptees lignes(codeur, image.Hauteur);
    produire(lignes);
    lignes.Finir();
}

// Only PNG and PDF reach this point: BMP is refused by VerifierFormat, and TIFF goes to
// CreerCodeurTiff on a file descriptor.
std::unique_ptr<CodeurFichier> CodeurSequentiel(FormatSortie format, FluxEcriture& flux, const DescriptionImage& image,
                                                const OptionsPdf& pdf) {
    if (format == FormatSortie::Png) return CreerCodeurPng(flux, image);
    return CreerCodeurPdf(flux, image, pdf);
}

// Encodes into the scratch file: TIFF by libtiff, which seeks, the others
// as they would go to the target. A failed write there is the target's
// creation error.
void CoderDansBrouillon(const Brouillon& brouillon, const std::filesystem::path& nom, FormatSortie format,
                        const DescriptionImage& image, const OptionsPdf& pdf,
                        const std::function<void(CodeurLignes&)>& produire) {
    if (format == FormatSortie::Tiff) {
        const auto codeur = CreerCodeurTiff(brouillon.fd(), image);
        Alimenter(*codeur, image, produire);
        return;
    }
    FluxEcriture flux(brouillon.fd());
    try {
        const auto codeur = CodeurSequentiel(format, flux, image, pdf);
        Alimenter(*codeur, image, produire);
    } catch (...) {
        // Once the stream has failed, any exception, even one thrown by the encoder, is reported
        // as the target's creation error with the stream's cause; otherwise the original is
        // rethrown unchanged.
        if (!flux.EnEchec()) throw;
        throw ErreurCreationFichier(nom.string(), CauseEcriture(flux.Erreur()));
    }
}

void VerifierFormat(FormatSortie format) {
    if (format == FormatSortie::Bmp) throw std::logic_error("a bitmap is written by files/bmp.h");
}

} // namespace

void EcrireImageParLignes(const std::filesystem::path& fichier, FormatSortie format, const DescriptionImage& image,
                          const OptionsPdf& pdf, const std::function<void(CodeurLignes&)>& produire) {
    VerifierFormat(format);
    VerifierLimitesFormat(format, image, pdf);
    // A folder or a file that may not be written is refused before the work.
    const CibleEcriture cible = ExaminerCible(fichier);
    // TIFF always takes the scratch route because libtiff seeks. An in-place target also gets the
    // scratch file, which is copied over it only after encoding succeeds.
    if (format != FormatSortie::Tiff && cible.Facon != FaconEcriture::EnPlace) {
        EcrireFichierSur(fichier, [&](FluxEcriture& flux) {
            const auto codeur = CodeurSequentiel(format, flux, image, pdf);
            Alimenter(*codeur, image, produire);
        });
        return;
    }
    Brouillon brouillon(fichier);
    CoderDansBrouillon(brouillon, fichier, format, image, pdf, produire);
    brouillon.RecopierDans(fichier);
}

std::vector<uint8_t> CoderImageParLignes(FormatSortie format, const DescriptionImage& image, const OptionsPdf& pdf,
                                         const std::function<void(CodeurLignes&)>& produire) {
    VerifierFormat(format);
    VerifierLimitesFormat(format, image, pdf);
    const std::filesystem::path nom("image");
    Brouillon brouillon(nom);
    CoderDansBrouillon(brouillon, nom, format, image, pdf, produire);
    std::vector<uint8_t> octets;
    uint8_t bloc[65536];
    // Reads the scratch file back from offset 0 in 64 KiB blocks, retrying on EINTR. A short read
    // only advances the offset, and a read of 0 bytes ends the loop.
    for (off_t position = 0;;) {
        const ssize_t n = ::pread(brouillon.fd(), bloc, sizeof bloc, position);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ErreurCreationFichier(nom.string(), CauseEcriture(errno));
        if (n == 0) break;
        octets.insert(octets.end(), bloc, bloc + n);
        position += n;
    }
    return octets;
}

void EmballerLigne(const Couleur* pixels, int64_t n, GenreImage genre, int64_t largeur, bool miroir,
                   uint8_t* sortie) {
    // 0xFF is white in all three layouts, so columns without a pixel stay white. With n = 80 and
    // largeur = 100, columns 80..99 stay white, or columns 0..19 when mirrored.
    std::fill(sortie, sortie + OctetsParLigne(genre, largeur), uint8_t{0xFF});
    const int64_t fin = std::min(n, largeur);
    for (int64_t i = 0; i < fin; ++i) {
        const Couleur c = pixels[i];
        // Mirroring reverses columns: with largeur 100, pixel 0 lands in column 99.
        const auto x = static_cast<size_t>(miroir ? largeur - 1 - i : i);
        switch (genre) {
        case GenreImage::NoirBlanc:
            // Black and white images hold only these two colours.
            if (c != Blanc) sortie[x / 8] &= static_cast<uint8_t>(~(0x80u >> (x % 8)));
            break;
        case GenreImage::Gris:
            sortie[x] = static_cast<uint8_t>(c & 0xFF);
            break;
        case GenreImage::Couleur:
            // The colour's low byte goes first, then bits 8..15 and bits 16..23.
            sortie[3 * x] = static_cast<uint8_t>(c & 0xFF);
            sortie[3 * x + 1] = static_cast<uint8_t>((c >> 8) & 0xFF);
            sortie[3 * x + 2] = static_cast<uint8_t>((c >> 16) & 0xFF);
            break;
        }
    }
}

SortieVersCodeur::SortieVersCodeur(CodeurLignes& codeur, const DescriptionImage& image, bool miroir)
    : codeur_(codeur), image_(image), miroir_(miroir), ligne_(image.OctetsParLigne()) {}

void SortieVersCodeur::Ligne(int32_t y, const Couleur* pixels, int32_t n) {
    // Rows must come as consecutive y values; a skipped or repeated row throws before anything is
    // packed.
    if (y != attendue_) throw std::logic_error("ligne d'image hors d'ordre");
    ++attendue_;
    EmballerLigne(pixels, n, image_.Genre, image_.Largeur, miroir_, ligne_.data());
    codeur_.Ligne(ligne_.data());
}

} // namespace zonaplot
