#include "impression.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <string>

#include "core/erreurs.h"
#include "files/ecriture_sure.h"
#include "files/erreurs_fichier.h"

namespace zonaplot::ui {

namespace {

// The square as a Qt image; each 0x00BBGGRR colour becomes its RGB value.
QImage CarreHologramme(const ImageHolo& image, int taille) {
    QImage carre(taille, taille, QImage::Format_RGB32);
    for (int y = 0; y < taille; ++y) {
        auto* ligne = reinterpret_cast<QRgb*>(carre.scanLine(y));
        for (int x = 0; x < taille; ++x) {
            const Couleur c = image.Pixel(x, y);
            ligne[x] = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        }
    }
    return carre;
}

[[noreturn]] void EchecImpression(const QPrinter& imprimante) {
    // Printing to a file fails when the file cannot be made.
    if (!imprimante.outputFileName().isEmpty())
        throw ErreurCreationFichier(imprimante.outputFileName().toStdString());
    throw Erreur("Impossible d'imprimer");
}

// The job itself, on the printer as it is set up.
void Dessiner(QPrinter& imprimante, const ImageHolo& image, int taille, int resolution, int dx, int dy) {
    // Device units are dots only if the resolution is set before the job starts.
    if (resolution > 0) imprimante.setResolution(resolution);
    // The painter's origin is then the printable area's top left.
    imprimante.setFullPage(false);

    const QImage carre = CarreHologramme(image, std::max(taille, 0));

    QPainter peintre;
    if (!peintre.begin(&imprimante)) EchecImpression(imprimante);
    peintre.resetTransform();
    // Never resampled, and kept lossless: a JPEG copy would blur the fringes.
    peintre.setRenderHint(QPainter::SmoothPixmapTransform, false);
    peintre.setRenderHint(QPainter::Antialiasing, false);
    peintre.setRenderHint(QPainter::LosslessImageRendering, true);
    // The square's pixels are sent as they are, one per dot; only the frames
    // below are set a sixty-fourth of a dot inside the exact dots. Rasterisers that paint
    // every dot a shape touches (poppler, which CUPS may use) would otherwise
    // widen them by one dot and resample the image; those that paint by dot
    // centres see no difference.
    const auto enRetrait = [](QRectF cadre) {
        constexpr double Retrait = 1.0 / 64;
        return cadre.adjusted(Retrait, Retrait, -Retrait, -Retrait);
    };
    // Dots off the printable area are lost, as a printer loses them.
    const QSizeF imprimable = imprimante.pageRect(QPrinter::DevicePixel).toRect().size();
    peintre.setClipRect(enRetrait(QRectF(QPointF(0, 0), imprimable)));
    if (!carre.isNull()) peintre.drawImage(enRetrait(QRectF(dx, dy, taille, taille)), carre, QRectF(carre.rect()));
    if (!peintre.end()) EchecImpression(imprimante);
}

// The PDF engine does not report failed writes: a full disk leaves a short
// or empty file. The job is therefore printed into a temporary file, checked
// to be a whole document, and its bytes written to the chosen file the way a
// document is saved (the old file stays intact when that fails).
void ImprimerDansUnFichier(QPrinter& imprimante, const ImageHolo& image, int taille, int resolution, int dx,
                           int dy) {
    const QString nom = imprimante.outputFileName();
    const QByteArray local = QFile::encodeName(nom);
    const std::filesystem::path cible(std::string(local.constData(), static_cast<size_t>(local.size())));
    QTemporaryDir dossier;
    if (!dossier.isValid()) throw ErreurCreationFichier(cible.string());
    imprimante.setOutputFileName(dossier.filePath(QStringLiteral("impression.pdf")));
    struct Retablir {
        QPrinter& imprimante;
        const QString& nom;
        ~Retablir() { imprimante.setOutputFileName(nom); }
    } retablir{imprimante, nom};
    Dessiner(imprimante, image, taille, resolution, dx, dy);

    QFile brouillon(imprimante.outputFileName());
    if (!brouillon.open(QIODevice::ReadOnly)) throw ErreurCreationFichier(cible.string());
    const QByteArray octets = brouillon.readAll();
    // A document the engine finished ends with its trailer.
    if (brouillon.error() != QFileDevice::NoError || !octets.trimmed().endsWith("%%EOF"))
        throw ErreurCreationFichier(cible.string());

    // The chosen file is written as a document is saved: a device or a pipe
    // in place, a regular file replaced whole or not at all.
    EcrireFichierSur(cible, std::span(reinterpret_cast<const uint8_t*>(octets.constData()),
                                      static_cast<size_t>(octets.size())));
}

} // namespace

void ImprimerHologramme(QPrinter& imprimante, const ImageHolo& image, int taille, int resolution,
                        int dx, int dy) {
    if (imprimante.outputFormat() == QPrinter::PdfFormat && !imprimante.outputFileName().isEmpty()) {
        ImprimerDansUnFichier(imprimante, image, taille, resolution, dx, dy);
    } else {
        Dessiner(imprimante, image, taille, resolution, dx, dy);
    }
}

} // namespace zonaplot::ui
