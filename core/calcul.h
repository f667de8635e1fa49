#pragma once
// The hologram computation: from the scene and the settings to the image.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arret_calcul.h"
#include "couleurs.h"
#include "image_holo.h"
#include "niveaux.h"
#include "reglages.h"
#include "scene.h"
#include "sortie_image.h"
#include "zones.h"

namespace zonaplot {

// Colour choices of the settings panel (not part of the parameter set).
struct SaisieCouleurs {
    bool NoirBlanc = false;  // "Noir blanc" rather than "256 niv."
    int Couleur1 = 0;        // position in the first list ("Noir")
    int Couleur2 = 1;        // position in the second list ("Blanc")
    // How the sums become the 256 levels ("Niveaux"); not used in black
    // and white. Sigmas is the k of "Écrêtés à ± k σ".
    ReglesNiveaux Niveaux = ReglesNiveaux::Normalises;
    int Sigmas = SigmasDefaut;
};

// State that outlives one computation and that other commands read.
namespace moteur {
struct Reserve;
class ReleveLignes;
}

// Each of these, but the reserve, describes the image of the last computation
// that completed: a computation that fails or is stopped changes none of them.
struct EtatHologramme {
    int32_t TailleHolo = 0;  // side used by the last computation
    // Printer resolution (dots per inch) the last computation assumed for its
    // pixel pitch; printing uses it so that one pixel is one printer dot.
    int32_t ResImp = 0;
    EtatCouleurs Couleurs;   // HoloNoirBlanc and the ramps
    // The parameter set and the points the image was computed from (the
    // reconstruction reads its pitch, wavelength and depths).
    ReglagesHolo Reglages;
    std::vector<THoloObj> Points;
    // The levels' rule and what it did (the clipped share).
    ReleveNiveaux Niveaux;
    // Threads and memory kept from one computation to the next (empty
    // while a computation holds them).
    std::shared_ptr<moteur::Reserve> Reserve;
};

// What the computation tells the window while it runs. Every call comes from
// the thread that called CalculerHologramme.
class SuiviCalcul {
public:
    virtual ~SuiviCalcul() = default;
    virtual void Etape(const std::string& /*texte*/) {}      // stage text
    virtual void DebutProgression(int32_t /*maximum*/) {}    // progress maximum
    virtual void LigneTerminee() {}                          // one row done: step, let events run
    virtual void Patienter() {}                              // inside a long row: let events run
    virtual void ProgressionAZero() {}
    virtual void AvantEcriture(int32_t /*taille*/) {}        // hide the hologram window, size it
    virtual void Termine() {}                                // beep, show the hologram window
    virtual uint32_t TopMs();                                // millisecond tick count
};

// Everything the passes need, fixed at the start of the computation: later
// changes of the scene or of the colour state do not reach them.
struct PlanCalcul {
    ReglagesHolo Reglages;
    std::vector<THoloProp> Zones;
    bool NoirBlanc = false;
    TChgtCoul Rouge, Vert, Bleu;
    double Norme = 0;
    double Facteur = 0;
    // With a rule other than the normalised one: levels outside 0..255 are
    // brought back to them, and, when Ecretes is set, counted there.
    bool Borner = false;
    std::atomic<int64_t>* Ecretes = nullptr;
    // Set for the pass that gathers the sums' statistics: the pixel pass
    // then fills it instead of colouring anything.
    moteur::ReleveLignes* Releve = nullptr;
    // Looked at inside the rows of the passes (see VeilleCalcul).
    VeilleCalcul Veille;
    // The rows the pixel pass paints: PremiereLigne..FinLignes-1 (FinLignes
    // below 0: to the last). Each row is the whole computation's, whatever
    // the range: a plate can be computed by parts, on several machines.
    int32_t PremiereLigne = 0;
    int32_t FinLignes = -1;
};

struct OptionsCalcul {
    int Fils = 0;  // computing threads, the calling one included; 0 uses every core, 1 only the calling thread
    // Looked at once per row and before each stage; none: never stopped.
    const JetonArret* Arret = nullptr;
    // The rows go to the output from the bottom one up, the order of a
    // bitmap file, which can then be written as they come.
    bool DeBasEnHaut = false;
};

// Computes the image into `sortie`. Throws ErreurConversion / ErreurFlottante
// before anything is drawn, std::bad_alloc when the computation cannot fit in
// memory, and CalculArrete when `options.Arret` asks it to stop (the output
// may then hold some rows of the new picture). `etat` changes only when the
// computation completes.
void CalculerHologramme(const std::vector<THoloObj>& points, const SaisieReglages& saisie,
                        const SaisieCouleurs& couleurs, EtatHologramme& etat, SortieImage& sortie,
                        SuiviCalcul& suivi, const OptionsCalcul& options = {});

// The same into the top-left square of `image` (see SortieVersImage).
void CalculerHologramme(const std::vector<THoloObj>& points, const SaisieReglages& saisie,
                        const SaisieCouleurs& couleurs, EtatHologramme& etat, ImageHolo& image,
                        SuiviCalcul& suivi, const OptionsCalcul& options = {});

// Largest sum of rim weights over the pixel grid (limited emission), on
// `fils` threads (0 = every core). `ligneTerminee` runs once per row, on the
// calling thread.
double PasseNormalisation(const std::vector<THoloProp>& zones, int32_t taille,
                          const std::function<void()>& ligneTerminee, int fils = 0);

// "Terminé (12.3 s)" for 12345 ms, with a no-break space before the unit so
// that it never stands alone.
std::string TexteTermine(uint32_t millisecondes, char separateur);

} // namespace zonaplot
