// A file dropped on the main window: a document or a point list opens as
// with "&Ouvrir ...", a 3D model imports as with "Importer un modèle 3D
// ...", once the name is known. The question about unsaved changes, the
// errors and the lock while a computation runs are theirs.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "fenetre_principale.h"
#include "import/lecture_modele.h"

namespace zonaplot::ui {

namespace {

// The one local file that the drag carries; empty for several files, a
// remote address or anything else.
QString FichierUnique(const QMimeData* donnees) {
    if (donnees == nullptr || !donnees->hasUrls()) return QString();
    const QList<QUrl> adresses = donnees->urls();
    if (adresses.size() != 1 || !adresses.front().isLocalFile()) return QString();
    return adresses.front().toLocalFile();
}

} // namespace

TF::GenreDepot TF::GenreFichierDepose(const QString& nom) {
    if (nom.isEmpty()) return GenreDepot::Aucun;
    if (EstModele3D(nom.toStdString())) return GenreDepot::Importer;
    const QString suffixe = QFileInfo(nom).suffix().toLower();
    if (suffixe == QLatin1String("hol") || suffixe == QLatin1String("loh")) return GenreDepot::Ouvrir;
    return GenreDepot::Aucun;
}

void TF::dragEnterEvent(QDragEnterEvent* evenement) {
    // Refused at once while the commands that replace the scene are locked.
    if (!CalculEnCours() && GenreFichierDepose(FichierUnique(evenement->mimeData())) != GenreDepot::Aucun)
        evenement->acceptProposedAction();
    else
        evenement->ignore();
}

void TF::dropEvent(QDropEvent* evenement) {
    const QString nom = FichierUnique(evenement->mimeData());
    if (CalculEnCours() || GenreFichierDepose(nom) == GenreDepot::Aucun) {
        evenement->ignore();
        return;
    }
    evenement->acceptProposedAction();
    // Run once the drop has returned: the question and the dialogs that
    // follow must not hold the program the file came from.
    QMetaObject::invokeMethod(
        this, [this, nom] { Proteger([&] { DeposerFichier(nom); }); }, Qt::QueuedConnection);
}

void TF::DeposerFichier(const QString& nom) {
    const GenreDepot genre = GenreFichierDepose(nom);
    // A computation may have started since the drop.
    if (genre == GenreDepot::Aucun || CalculEnCours()) return;
    activateWindow();
    if (!ProposerEnregistrement()) {
        LibererFocus();
        return;
    }
    if (genre == GenreDepot::Ouvrir)
        OuvrirFichier(nom);
    else
        ImporterModele(nom);
}

} // namespace zonaplot::ui
