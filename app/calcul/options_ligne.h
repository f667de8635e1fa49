#pragma once
// The command line of zonaplot-calcul, parsed apart from main() so that it
// can be tested. Values of the settings are kept as the texts given: they are
// converted by the computation, with the same messages as in the window.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/erreurs.h"
#include "core/niveaux.h"
#include "core/reglages.h"
#include "core/reconstruction/rendu_intensite.h"
#include "import/options_import.h"
#include "exports/formats.h"
#include "options_vue.h"

namespace zonaplot {

// A command line that cannot be understood; the message is in French.
class ErreurOption : public Erreur {
public:
    using Erreur::Erreur;
};

// Columns X..X+Largeur-1 and rows Y..Y+Hauteur-1 of the written image,
// counted from its top left (after --miroir).
struct RegionImage {
    int32_t X = 0, Y = 0, Largeur = 0, Hauteur = 0;
};

struct OptionsLigne {
    bool Aide = false;
    bool Version = false; // --version
    std::string Scene;   // .hol or .loh; "-": standard input
    std::string Sortie;  // -o IMAGE.bmp|.png|.tif|.pdf; "-" becomes /dev/stdout
    // The output's format: --format FORMAT, or the name's extension (a
    // bitmap for a name without one or for standard output).
    FormatSortie Format = FormatSortie::Bmp;
    // --format-scene hol|loh: how the scene read from standard input is
    // decoded; without it, a document if it starts with "H1".
    std::optional<bool> SceneListe;

    // Texts that replace those of the settings fields.
    std::optional<std::string> Resolution;   // --resolution N
    std::optional<std::string> Lambda;       // --lambda NM
    std::optional<std::string> TailleZ;      // --taille-z M
    std::optional<std::string> PositionZ;    // --position-z M
    std::optional<std::string> TailleHolo;   // --taille-holo N
    std::optional<std::string> TailleObjet;  // --taille-objet PCT
    std::optional<std::string> Etendue;      // --etendue V
    std::optional<ModeEtendue> Mode;         // --mode
    std::optional<bool> Limiter;             // --limiter / --sans-limite
    std::optional<bool> Inverser;            // --inverser / --sans-inversion
    std::optional<bool> FondBlanc;           // --fond-blanc / --sans-fond-blanc
    bool NoirBlanc = false;                  // --noir-blanc
    std::optional<int> Couleur1, Couleur2;   // --couleurs C1,C2 (list positions)
    // --niveaux normalises|etires|ecretes[:K]; K (1..6) when given.
    std::optional<ReglesNiveaux> Niveaux;
    std::optional<int> Sigmas;

    // --reconstruction D: the light at D metres behind the plate instead
    // of the hologram (positive; its upper bound depends on the plate).
    std::optional<double> Reconstruction;
    // --reconstruction D1:D2:N: a focus stack of N images (2 to 1000) from
    // D1 (Reconstruction) to D2, evenly spaced, from one transform of the
    // plate; 1 for a single distance.
    double ReconstructionFin = 0;
    int ImagesDeLaPile = 1;
    // --sagesse: the transforms planned from the plans measured and kept by
    // the window (faster); without it, estimated plans, the same bits from
    // one run to the next.
    bool Sagesse = false;
    // How the reconstructed print is viewed (--lambda-vue, --source-divergente,
    // --plaque, --engraissement); unset: the computation's laser, a plane
    // wave, the level as amplitude.
    OptionsVue Vue;
    // --contraste lineaire|gamma[:G]|log[:D]: the curve from the intensity to
    // the levels, as the window's "Contraste" (linear when not given).
    std::optional<reconstruction::Rendu> Contraste;
    // --profondeur 8|16|32: 8-bit levels (any format), 16-bit levels (PNG,
    // TIFF) or the intensity itself as 32-bit floats (TIFF).
    int Profondeur = 8;
    // The output's format comes from its extension (a bitmap for any other).
    std::optional<PagePdf> Page;  // --page A4|A3|Letter|image (PDF only)
    bool Legende = true;          // --sans-legende: no caption under a PDF's image
    bool Miroir = false;          // --miroir: turned left to right

    // --region X,Y,L,H: only that part of the written image; its bounds
    // against the plate are checked once the side is known.
    std::optional<RegionImage> Region;

    int Fils = 0;              // --threads N; 0 uses every core
    bool Progression = false;  // --progression

    // A scene with a 3D model's extension is imported with these options:
    // --points N, --rotation X,Y,Z (degrees), --miroir-z, --faces-visibles,
    // --garder-points-isoles.
    OptionsImport Import;
    bool OptionsImportDonnees = false;
    // --scene-sortie FILE.hol: the scene computed from, written as a
    // document; with it, -o is optional.
    std::string SceneSortie;
};

// Parses the arguments that follow the program's name. Throws ErreurOption.
// With --help anywhere, returns at once with Aide set.
OptionsLigne AnalyserOptions(const std::vector<std::string>& arguments);

// "zonaplot-calcul VERSION", for --version.
std::string TexteVersion();

// The French help text of --help.
std::string TexteAide();

} // namespace zonaplot
