#include "demarrage.h"

#include <QFileInfo>
#include <QGuiApplication>

#include "ui/apropos/boite_apropos.h"
#include "ui/principal/fenetre_principale.h"

namespace zonaplot::ui {

Fenetres::Fenetres() = default;
Fenetres::Fenetres(Fenetres&&) noexcept = default;
Fenetres& Fenetres::operator=(Fenetres&& autres) noexcept {
    Fenetres anciennes(std::move(*this));  // closed in the order of the destructor
    F = std::move(autres.F);
    FHolo = std::move(autres.FHolo);
    AboutBox = std::move(autres.AboutBox);
    return *this;
}

Fenetres::~Fenetres() {
    // The main window goes last, as the owner of the program's data.
    AboutBox.reset();
    FHolo.reset();
    F.reset();
}

Fenetres CreerFenetres(Messagerie& messagerie, Dialogues& dialogues, FabriqueImage fabrique) {
    // The main window ends the program itself when it closes (the hologram
    // window may stay open). Qt's own quit on the last window closed would
    // post a second quit request, which the next event loop would receive.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    Fenetres f;
    f.F = std::make_unique<TF>(messagerie, dialogues);
    f.FHolo = std::make_unique<TFHolo>(messagerie, std::move(fabrique));
    f.AboutBox = std::make_unique<TAboutBox>();
    f.F->Relier(*f.FHolo, *f.AboutBox);
    return f;
}

void OuvrirFichiersDemandes(TF& f, const QStringList& fichiers) {
    if (fichiers.isEmpty()) return;
    // Absolute, as the file dialog gives it: "&Enregistrer" writes there
    // whatever the current folder becomes.
    const QString nom = QFileInfo(fichiers.constFirst()).absoluteFilePath();
    f.Proteger([&] { f.OuvrirFichier(nom); });
}

} // namespace zonaplot::ui
