/*
 * Supplies the program's version, the help file's path and text, and the licence text built into
 * the program. The help is read as raw bytes up to a size limit and decoded as UTF-8. When that
 * read fails, the file is examined again to give a reason in the thrown Erreur.
 */
#include "textes_programme.h"

#include "core/erreurs.h"
#include "files/erreurs_fichier.h"
#include "files/lecture_fichier.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace zonaplot::ui {

namespace {

// Far more than any help text: a larger file is not one.
constexpr size_t TailleMaxAide = size_t{4} << 20;

// The checks run in this order, so a missing path is reported before anything else. The size limit
// is 4 << 20, or 4,194,304 bytes, which the message gives as 4 Mio. A file that passes every check
// still failed to read, so the last answer is a plain read error.
QString RaisonIllisible(const QString& chemin) {
    const QFileInfo info(chemin);
    if (!info.exists()) return QStringLiteral("le fichier n'existe pas");
    if (info.isDir()) return QStringLiteral("c'est un dossier");
    if (!info.isFile()) return QStringLiteral("ce n'est pas un fichier ordinaire");
    if (!info.isReadable()) return QStringLiteral("accès refusé");
    if (static_cast<uint64_t>(info.size()) > TailleMaxAide)
        return QStringLiteral("le fichier dépasse 4 Mio");
    return QStringLiteral("erreur de lecture");
}

} // namespace

QString VersionProgramme() {
    return QStringLiteral(ZONAPLOT_VERSION);
}

QString CheminAide() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Aide.txt");
}

QString LireAide(const QString& chemin) {
    std::vector<uint8_t> octets;
    try {
        // Never blocks on a pipe, never reads a device.
        octets = LireOctets(QFile::encodeName(chemin).toStdString(), TailleMaxAide,
                            AuDelaLimite::Refuser);
    } catch (const Efichier&) {
        throw Erreur(QStringLiteral("Impossible d'afficher l'aide « %1 » : %2")
                         .arg(chemin, RaisonIllisible(chemin))
                         .toStdString());
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(octets.data()),
                             static_cast<qsizetype>(octets.size()));
}

// Returns an empty text, rather than throwing, if the resource cannot be opened.
QString TexteLicence() {
    QFile licence(QStringLiteral(":/zonaplot/COPYING"));
    // Built into the program: it cannot be missing.
    if (!licence.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(licence.readAll());
}

} // namespace zonaplot::ui
