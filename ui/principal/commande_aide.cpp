// "Rubriques d'aide" and "A propos ...": the help is shown by the program
// itself, not handed to the desktop, which may have nothing to open a text
// file with and would then say nothing.
#include "fenetre_principale.h"
#include "ui/apropos/boite_apropos.h"
#include "ui/apropos/fenetre_texte.h"
#include "ui/apropos/textes_programme.h"

namespace zonaplot::ui {

void TF::miRubrAideClick() {
    // Read before anything shows: a missing file is said, and a window
    // already open keeps the text it had.
    const QString texte = LireAide(FichierAide.isEmpty() ? CheminAide() : FichierAide);
    if (FAide == nullptr) {
        FAide = new TFTexte(QStringLiteral("FAide"), QStringLiteral("Aide de Zonaplot"), this);
        RestaurerPlace(FAide);
    }
    FAide->FixerTexte(texte);
    FAide->show();
    FAide->raise();
    FAide->activateWindow();
}

void TF::miAproposClick() {
    if (AboutBox != nullptr) AboutBox->Montrer();
}

} // namespace zonaplot::ui
