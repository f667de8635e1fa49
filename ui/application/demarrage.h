#pragma once
// The program's start: the three windows, created once in this order and
// alive until the end.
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

} // namespace zonaplot::ui
