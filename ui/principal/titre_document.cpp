// Which document the main window holds, and whether it has unsaved changes:
// the caption names it ("nom.hol - Zonaplot", "Sans titre - Zonaplot") and
// carries Qt's modified marker, set by the same flag as the question asked
// before the document is dropped; the status bar names the file after a
// command wrote, read or printed it.
#include <QFileInfo>

#include "barre_etat.h"
#include "fenetre_principale.h"

namespace zonaplot::ui {

void TF::ActualiserTitre() {
    // "[*]" is where Qt puts its marker; a file name that holds those
    // three characters itself is shown as it is, doubled as Qt asks.
    QString nom = NomAffiche();
    nom.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(QStringLiteral("%1[*] - Zonaplot").arg(nom));
    setWindowModified(Modele().Modifie);
}

void TF::AnnoncerDocument(const QString& action, const QString& nom) {
    const QString affiche = nom.isEmpty() ? NomAffiche() : QFileInfo(nom).fileName();
    StatusBar->FixerTexte(PanneauEtape, QStringLiteral("%1 : %2").arg(action, affiche));
}

} // namespace zonaplot::ui
