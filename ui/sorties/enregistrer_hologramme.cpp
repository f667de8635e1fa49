// "Enregistrer hologramme ...": the image of the last completed computation
// as a bitmap (the default), or as PNG, TIFF or PDF with its physical size,
// by the file type picked in the dialog. "Miroir" turns it left to right.
#include "exports/formats.h"
#include "exports/image_sortie.h"
#include "files/bmp.h"
#include "ui/affichage/fenetre_holo.h"
#include "ui/import/progression.h"
#include "ui/principal/dialogues.h"
#include "ui/principal/fenetre_principale.h"
#include "ui/principal/fichier_textes.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace zonaplot::ui {

namespace {
// In the order of the formats' positions below.
const QString FiltreHologramme = QStringLiteral(
    "Images bitmaps (*.bmp)|*.bmp|Images PNG (*.png)|*.png|Images TIFF (*.tif *.tiff)|*.tif;*.tiff|"
    "Documents PDF (*.pdf)|*.pdf");
constexpr FormatSortie Formats[] = {FormatSortie::Bmp, FormatSortie::Png, FormatSortie::Tiff,
                                    FormatSortie::Pdf};

} // namespace

ImageHolo TF::CarreAExporter(const ImageHolo& image, int cote, bool miroir) {
    // White where the side went beyond the window's image.
    ImageHolo copie(cote, cote, Blanc);
    for (int y = 0; y < cote; ++y)
        for (int x = 0; x < cote; ++x)
            copie.FixerPixel(miroir ? cote - 1 - x : x, y, image.Pixel(x, y));
    return copie;
}

ImageHolo TF::ImageAExporter() const {
    // The square of the last completed computation, whatever size the window
    // has now.
    return CarreAExporter(FHolo->Image(), std::max(Modele().etat.TailleHolo, 0), cbMiroir->isChecked());
}

void TF::miEnregHoloClick() {
    // The image is being written.
    if (CalculEnCours()) return;
    const std::optional<ChoixEnregistrement> choix = dialogues_.NomEtTypeEnregistrer(
        this,
        DemandeFichier{FiltreHologramme, QStringLiteral("bmp"), NomExportPropose(nomDocument_, QStringLiteral("bmp")),
                       QStringLiteral("Enregistrer l'hologramme")});
    if (!choix || FHolo == nullptr) return;
    const FormatSortie format = Formats[std::clamp(choix->Type, 0, 3)];
    QString nom = choix->Nom;
    if (QFileInfo(nom).suffix().isEmpty())
        nom += QLatin1Char('.') + QString::fromLatin1(ExtensionDuFormat(format).data());

    const EtatHologramme& etat = Modele().etat;
    std::optional<ChoixPdf> pdf;
    if (format == FormatSortie::Pdf) {
        pdf = dialogues_.OptionsPdf(this, choixPdf_);
        if (!pdf) return;
        choixPdf_ = *pdf;
    }
    OptionsPdf optionsPdf;
    if (pdf) {
        optionsPdf.Page = pdf->Page;
        if (pdf->Legende) {
            const QString document =
                nomDocumentHolo_.isEmpty() ? QString() : QFileInfo(nomDocumentHolo_).fileName();
            optionsPdf.Legende = TexteLegende(
                document.toStdString(), etat.TailleHolo, etat.ResImp, etat.Reglages.Lambda,
                QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).toStdString(),
                separateur_);
        }
    }
    // Everything the writing needs is read here; the writing itself runs off
    // the window's thread (a large image takes seconds), under a modal
    // progress window that keeps the image from changing meanwhile.
    const ImageHolo& source = FHolo->Image();
    const int cote = std::max(etat.TailleHolo, 0);
    const int32_t resolution = etat.ResImp;
    const GenreImage genre = GenreDesCouleurs(etat.Couleurs);
    const bool miroir = cbMiroir->isChecked();
    const auto chemin = CheminFichier(nom);
    ExecuterAvecProgression(
        this, QStringLiteral("Écriture de « %1 » ...").arg(QFileInfo(nom).fileName()),
        [&](const JetonArret&) {
            if (format == FormatSortie::Bmp) {
                // Written as a bitmap whatever the name's extension.
                EcrireBmp(chemin, CarreAExporter(source, cote, miroir));
                return;
            }
            // Packed straight from the window's image (white beyond it),
            // turned there if "Miroir" asks: no intermediate copy.
            const ImageSortie image = DepuisImageHolo(source, cote, resolution, genre, miroir);
            switch (format) {
            case FormatSortie::Png:
                EcrirePng(chemin, image);
                break;
            case FormatSortie::Tiff:
                EcrireTiff(chemin, image);
                break;
            case FormatSortie::Pdf:
                EcrirePdf(chemin, image, optionsPdf);
                break;
            case FormatSortie::Bmp:
                break;
            }
        },
        OptionsProgression{QStringLiteral("Enregistrement de l'hologramme"), false});
}

} // namespace zonaplot::ui
