// Printing the hologram.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

#include "ui/affichage/fenetre_holo.h"
#include "ui/impression/impression.h"
#include "ui/import/progression.h"
#include <algorithm>
#include "core/conversions.h"
#include "dialogues.h"
#include "fenetre_principale.h"

namespace zonaplot::ui {

// The printer as the user last set it up, kept from one print to the next.
struct TF::Impression {
    QPrinter imprimante;
};

void TF::ConnecterSorties() {
    Relier(btnImprimer, &QPushButton::clicked, &TF::btnImprimerClick);
    Relier(miImprimer, &QAction::triggered, &TF::btnImprimerClick);
    Relier(miRubrAide, &QAction::triggered, &TF::miRubrAideClick);
    Relier(miApropos, &QAction::triggered, &TF::miAproposClick);
}

void TF::btnImprimerClick() {
    // Not inside a running computation: its image is not finished.
    if (CalculEnCours() || FHolo == nullptr) return;
    if (!impression_) impression_ = std::make_shared<Impression>();
    QPrinter& imprimante = impression_->imprimante;

    if (!dialogues().ConfigurerImprimante(this, imprimante)) {
        LibererFocus();
        return;
    }
    // Refused as the field itself refuses it, with its name.
    for (const QLineEdit* champ : {edDecalX, edDecalY})
        if (const auto refus = RefusChamp(champ)) throw ErreurConversion(*refus);
    const int32_t decalX = EntierDepuisTexte(edDecalX->text().toStdString());
    const int32_t decalY = EntierDepuisTexte(edDecalY->text().toStdString());

    EtatHologramme& etat = Modele().etat;
    // The printed pattern is always black and white. This is not "Calculer":
    // the settings panel stays enabled while it runs. Once it has completed
    // the new hologram is there as after "Calculer", before anything is
    // printed (a print that fails leaves it so).
    const bool calcule = !etat.Couleurs.HoloNoirBlanc;
    if (calcule) {
        CocherCommeUnClic(rbNoirBlanc, true);
        // Stopped on request: nothing to print.
        if (!CalculerDansFenetres()) return;
        CalculTermine();
    }

    // "Miroir" turns the printed square; the computed image stays as it is.
    // The job runs off the window's thread (a large image takes seconds to
    // go out), under a modal progress window that keeps the image as it is.
    const bool miroir = cbMiroir->isChecked();
    const ImageHolo& image = FHolo->Image();
    const int32_t taille = etat.TailleHolo;
    const int32_t resolution = etat.ResImp;
    ExecuterAvecProgression(
        this, QStringLiteral("Impression de « %1 » ...").arg(NomAffiche()),
        [&](const JetonArret&) {
            if (miroir)
                ImprimerHologramme(imprimante, CarreAExporter(image, std::max(taille, 0), true), taille, resolution,
                                   decalX, decalY);
            else
                ImprimerHologramme(imprimante, image, taille, resolution, decalX, decalY);
        },
        OptionsProgression{QStringLiteral("Impression de l'hologramme"), false});
    // A computation run for the print keeps its own report ("Terminé").
    if (!calcule) AnnoncerDocument(QStringLiteral("Imprimé"));
    LibererFocus();
}

} // namespace zonaplot::ui
