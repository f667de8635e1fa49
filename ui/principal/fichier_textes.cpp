/*
 * Moves texts between line edits and Latin-1 bytes, and turns file names into paths.
 * FixerTexteStocke saves the field's designed typing limit in a dynamic property the first time it
 * runs, then raises the limit so that a longer stored text is not cut. LimiterSaisieApresEdition,
 * run on each user edit, lowers the limit back toward that saved value but never below the text's
 * length. It does nothing for a field that FixerTexteStocke has not yet set, since the property is
 * missing until then.
 */
#include "fichier_textes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QObject>
#include <QVariant>
#include <algorithm>

namespace zonaplot::ui {

namespace {
// The typing limit the field was designed with, kept while a longer stored
// text lifts it.
constexpr const char* ProprieteLimite = "LongueurSaisie";

// The first call stores the current maxLength, so later calls still return the designed limit
// after FixerTexteStocke has raised it.
int LimiteConcue(QLineEdit* champ) {
    const QVariant limite = champ->property(ProprieteLimite);
    if (limite.isValid()) return limite.toInt();
    champ->setProperty(ProprieteLimite, champ->maxLength());
    return champ->maxLength();
}
} // namespace

std::string OctetsDuChamp(const QLineEdit* champ) {
    const QByteArray octets = champ->text().toLatin1();
    return std::string(octets.constData(), static_cast<size_t>(octets.size()));
}

void FixerTexteStocke(QLineEdit* champ, const std::string& octets) {
    const QString texte = QString::fromLatin1(octets.data(), static_cast<qsizetype>(octets.size()));
    const int limite = LimiteConcue(champ);
    // Setting the limit re-applies it to the current text: lift it first.
    champ->setMaxLength(std::max(limite, static_cast<int>(texte.size())));
    champ->setText(texte);
}

void LimiterSaisieApresEdition(QLineEdit* champ) {
    QObject::connect(champ, &QLineEdit::textEdited, champ, [champ](const QString& texte) {
        const QVariant limite = champ->property(ProprieteLimite);
        if (!limite.isValid()) return;
        const int concue = limite.toInt();
        const int actuelle = champ->maxLength();
        if (actuelle <= concue) return;
        // Never below what the field holds, so that nothing is cut.
        const int voulue = std::max(concue, static_cast<int>(texte.size()));
        if (voulue >= actuelle) return;
        const int curseur = champ->cursorPosition();
        champ->setMaxLength(voulue);
        champ->setCursorPosition(curseur);
    });
}

std::filesystem::path CheminFichier(const QString& nom) {
    const QByteArray local = QFile::encodeName(nom);
    return std::filesystem::path(std::string(local.constData(), static_cast<size_t>(local.size())));
}

// Example: "/a/scene.v2.hol" with "bmp" gives "/a/scene.v2.bmp", because only the last suffix is
// replaced.
QString NomExportPropose(const QString& nomDocument, const QString& extension) {
    if (nomDocument.isEmpty()) return {};
    const QFileInfo info(nomDocument);
    return info.dir().filePath(info.completeBaseName() + '.' + extension);
}

} // namespace zonaplot::ui
