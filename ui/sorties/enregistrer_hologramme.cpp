// "Enregistrer hologramme ...": the image of the last completed computation
// as a bitmap (the default), or as PNG, TIFF or PDF with its physical size,
// by the file type picked in the dialog. "Miroir" turns it left to right.
#include "exports/formats.h"
#include "exports/image_sortie.h"
#include "files/bmp.h"
#include "ui/affichage/fenetre_holo.h"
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

ImageHolo TF::ImageAExporter() const {
    // The square of the last completed computation, whatever size the window
    // has now; white where the side went beyond the window's image.
    const int cote = std::max(Modele().etat.TailleHolo, 0);
    const ImageHolo& image = FHolo->Image();
    const bool miroir = cbMiroir->isChecked();
    ImageHolo copie(cote, cote, Blanc);
    for (int y = 0; y < cote; ++y)
        for (int x = 0; x < cote; ++x)
            copie.FixerPixel(miroir ? cote - 1 - x : x, y, image.Pixel(x, y));
    return copie;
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
    if (format == FormatSortie::Bmp) {
        // Written as a bitmap whatever the name's extension.
        EcrireBmp(CheminFichier(nom), ImageAExporter());
        return;
    }
    std::optional<ChoixPdf> pdf;
    if (format == FormatSortie::Pdf) {
        pdf = dialogues_.OptionsPdf(this, choixPdf_);
        if (!pdf) return;
        choixPdf_ = *pdf;
    }
    // Packed straight from the window's image (white beyond it), turned
    // there if "Miroir" asks: no intermediate copy of the picture.
    const ImageSortie image = DepuisImageHolo(FHolo->Image(), std::max(etat.TailleHolo, 0), etat.ResImp,
                                              GenreDesCouleurs(etat.Couleurs), cbMiroir->isChecked());
    const auto chemin = CheminFichier(nom);
    switch (format) {
    case FormatSortie::Png:
        EcrirePng(chemin, image);
        break;
    case FormatSortie::Tiff:
        EcrireTiff(chemin, image);
        break;
    case FormatSortie::Pdf: {
        OptionsPdf options;
        options.Page = pdf->Page;
        if (pdf->Legende) {
            const QString document =
                nomDocumentHolo_.isEmpty() ? QString() : QFileInfo(nomDocumentHolo_).fileName();
            options.Legende = TexteLegende(
                document.toStdString(), etat.TailleHolo, etat.ResImp, etat.Reglages.Lambda,
                QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).toStdString(),
                separateur_);
        }
        EcrirePdf(chemin, image, options);
        break;
    }
    case FormatSortie::Bmp:
        break;
    }
}

} // namespace zonaplot::ui
