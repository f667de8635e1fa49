#pragma once
// The program's start: the three windows, created once in this order and
// alive until the end.
#include <QStringList>
#include <memory>

#include "ui/affichage/fenetre_holo.h"

namespace zonaplot::ui {

class Dialogues;
class Messagerie;
class TAboutBox;
class TF;

struct Fenetres {
    Fenetres();
    Fenetres(Fenetres&&) noexcept;
    Fenetres& operator=(Fenetres&& autres) noexcept;
    ~Fenetres();
    std::unique_ptr<TF> F;
    std::unique_ptr<TFHolo> FHolo;
    std::unique_ptr<TAboutBox> AboutBox;
};

// Creates F, then FHolo (which finds TailleMax), then AboutBox. `fabrique`
// makes the hologram image (the default allocates it).
Fenetres CreerFenetres(Messagerie& messagerie, Dialogues& dialogues, FabriqueImage fabrique = {});

// The file named on the command line (the desktop opens a document so),
// opened as "&Ouvrir ..." opens a picked file, errors included. `fichiers`
// are the arguments after the program's name; only the first is opened.
void OuvrirFichiersDemandes(TF& f, const QStringList& fichiers);

} // namespace zonaplot::ui
