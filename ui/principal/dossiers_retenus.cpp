// The last folder of each file dialog, kept with the program's other
// settings: "Ouvrir", "Enregistrer sous", the hologram's export and the
// model's import each start where the user last went with them.
#include <QDir>
#include <QFileInfo>

#include "dialogues.h"
#include "ui/application/reglages_programme.h"

namespace zonaplot::ui {

namespace {

// One key per dialog, from its title; '/' and '\' would make groups of it.
QString Cle(const DemandeFichier& demande) {
    QString titre = demande.Titre;
    titre.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return QStringLiteral("Dossiers/") + (titre.isEmpty() ? QStringLiteral("_") : titre);
}

} // namespace

DemandeFichier AvecDossierRetenu(const DemandeFichier& demande) {
    // A name with its own folder (the document's) is offered as it is.
    if (demande.NomInitial.contains(QLatin1Char('/'))) return demande;
    const QString dossier = ReglagesProgramme()->value(Cle(demande)).toString();
    if (dossier.isEmpty() || !QFileInfo(dossier).isDir()) return demande;
    DemandeFichier avec = demande;
    avec.NomInitial = demande.NomInitial.isEmpty() ? dossier + QLatin1Char('/')
                                                   : QDir(dossier).filePath(demande.NomInitial);
    return avec;
}

void RetenirDossier(const DemandeFichier& demande, const QString& nomChoisi) {
    const QString dossier = QFileInfo(nomChoisi).absolutePath();
    if (dossier.isEmpty()) return;
    const auto r = ReglagesProgramme();
    r->setValue(Cle(demande), dossier);
    // A folder that cannot be written loses this; the main window says so
    // at the next write it makes itself.
    EcrireReglages(*r);
}

} // namespace zonaplot::ui
