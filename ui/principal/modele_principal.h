#pragma once
// The program's data that the main window owns: the scene editor (the scene
// and the two view rasters), the state of the last computation, the document
// flag and the emission-mode memory. The settings themselves live in the
// settings controls.
#include <cstdint>
#include <functional>

#include "core/calcul.h"
#include "core/editeur.h"
#include "core/historique/historique_scene.h"
#include "core/memoire_modes.h"

namespace zonaplot::ui {

struct ModelePrincipal {
    explicit ModelePrincipal(std::function<SaisieProfondeur()> lireProfondeur)
        : editeur(std::move(lireProfondeur)) {}

    // The scene with its selection and cursor records, and the two views.
    Editeur editeur;
    const Scene& scene() const { return editeur.scene(); }
    // TailleHolo, HoloNoirBlanc and the channel ramps.
    EtatHologramme etat;
    // The document's file name names a document of this scene.
    bool FichierNomme = false;
    // The points or the settings that a document holds changed since the
    // last open, save or "Nouveau" (or the start). Edits set it, those three
    // commands clear it; the undo stack's clean state drives it for the scene.
    bool Modifie = false;
    // The user changed a setting that a document holds since the last open,
    // save or "Nouveau"; the scene's own changes are the undo stack's.
    bool ReglagesModifies = false;
    // The steps of the scene's edits that "Annuler" takes back.
    HistoriqueScene historique;
    // Value of "Etendue" kept for each emission-limit mode.
    MemoireModes modes;
    // Largest hologram side the hologram window could take (set at start).
    int32_t TailleMax = 0;
};

} // namespace zonaplot::ui
