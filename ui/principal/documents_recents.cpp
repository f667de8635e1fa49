// Recent documents: the list kept with QSettings, and its place in the
// "&Fichier" menu, above "&Quitter". An entry whose file has gone is
// reported as any file that cannot be read, and leaves the list.
#include "documents_recents.h"

#include "fenetre_principale.h"
#include "files/erreurs_fichier.h"
#include "ui/application/reglages_programme.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <memory>

namespace zonaplot::ui {

namespace {

const QString Cle = QStringLiteral("DocumentsRecents");
// Characters of a file name the menu shows at most.
constexpr qsizetype LongueurAffichee = 48;

std::unique_ptr<QSettings> Reglages() { return ReglagesProgramme(); }

QString CheminComplet(const QString& chemin) {
    return QDir::cleanPath(QFileInfo(chemin).absoluteFilePath());
}

bool Ecrire(const QStringList& liste) {
    const auto reglages = Reglages();
    reglages->setValue(Cle, liste);
    return EcrireReglages(*reglages);
}

} // namespace

QStringList DocumentsRecents::Liste() {
    QStringList liste;
    // A hand-edited file may hold anything: keep non-empty names, once.
    for (const QString& chemin : Reglages()->value(Cle).toStringList())
        if (!chemin.isEmpty() && !liste.contains(chemin) && liste.size() < Nombre) liste << chemin;
    return liste;
}

bool DocumentsRecents::Ajouter(const QString& chemin) {
    const QString complet = CheminComplet(chemin);
    QStringList liste = Liste();
    liste.removeAll(complet);
    liste.prepend(complet);
    while (liste.size() > Nombre)
        liste.removeLast();
    return Ecrire(liste);
}

bool DocumentsRecents::Retirer(const QString& chemin) {
    QStringList liste = Liste();
    liste.removeAll(chemin);
    liste.removeAll(CheminComplet(chemin));
    return Ecrire(liste);
}

// ---- In the window --------------------------------------------------------

void TF::RetenirDocument(const QString& nom) {
    if (!DocumentsRecents::Ajouter(nom)) SignalerReglagesNonEcrits();
    AfficherRecents();
}

void TF::AfficherRecents() {
    for (QAction* a : articlesRecents_) {
        miFichier->removeAction(a);
        // Later: the entry picked may be the one running this. Its name goes
        // now, for the new entry that takes it.
        a->setObjectName(QString());
        a->deleteLater();
    }
    articlesRecents_.clear();
    const QStringList liste = DocumentsRecents::Liste();
    // With no recent document the menu is as it always was.
    if (liste.isEmpty()) return;
    miFichier->setToolTipsVisible(true);
    // Below "Enregistrer &hologramme ..." and its separator, then one more
    // separator above "&Quitter".
    auto* separateur = new QAction(this);
    separateur->setSeparator(true);
    separateur->setObjectName(QStringLiteral("miN3"));
    miFichier->insertAction(miQuitter, separateur);
    articlesRecents_.push_back(separateur);
    int rang = 0;
    for (const QString& chemin : liste) {
        ++rang;
        // "&1 scene.hol": the file's name, the full path in the tooltip.
        QString nom = QFileInfo(chemin).fileName();
        // A very long name keeps its beginning and its end.
        if (nom.size() > LongueurAffichee)
            nom = nom.left(LongueurAffichee / 2) + QChar(0x2026) + nom.right(LongueurAffichee / 2 - 1);
        nom.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(rang).arg(nom), this);
        a->setObjectName(QStringLiteral("miRecent%1").arg(rang));
        a->setToolTip(QDir::toNativeSeparators(chemin));
        a->setData(chemin);
        connect(a, &QAction::triggered, this,
                [this, chemin] { Proteger([&] { OuvrirRecent(chemin); }); });
        miFichier->insertAction(separateur, a);
        articlesRecents_.push_back(a);
        // Locked with the other commands while a computation runs.
        CommandesHorsCalcul->addAction(a);
    }
}

void TF::OuvrirRecent(const QString& nom) {
    // The scene is not replaced under a running computation.
    if (CalculEnCours()) return;
    // A file that has gone changes nothing: said at once, before asking
    // about unsaved changes that nothing would replace.
    if (!QFileInfo::exists(nom)) {
        if (!DocumentsRecents::Retirer(nom)) SignalerReglagesNonEcrits();
        AfficherRecents();
        LibererFocus();
        throw Efichier(nom.toStdString(), "n'existe plus ; il est retiré de la liste des documents récents");
    }
    if (!ProposerEnregistrement()) {
        LibererFocus();
        return;
    }
    OuvrirFichier(nom);
}

} // namespace zonaplot::ui
