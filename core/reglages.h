#pragma once
// The hologram parameters: the settings fields as the window holds them,
// and the parameter set a computation reads from them once, at its start.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zonaplot {

enum class ModeEtendue { NbLambdas, RayonPix, TailleMinLambda };

// The settings that a message may have to name.
enum class Reglage { ResImp, TailleZ, PositionZ, CoteHolo, TailleObjet, Lambda, Etendue };

// How the messages name each setting: the window's captions by default; the
// command line adds the option that sets it.
struct NomsReglages {
    std::array<std::string_view, 7> Noms{
        "« Résolution (ppp) »", "« Taille Z (m) »",   "« Position Z (m) »", "« Taille holo (pix) »",
        "« Taille objet (%) »", "« Lambda laser (nm) »", "« Etendue »"};
    std::string_view operator()(Reglage r) const { return Noms[static_cast<size_t>(r)]; }
};

// Texts and states of the settings controls, exactly as shown. The defaults
// are those of a fresh start (decimal values written with a point).
struct SaisieReglages {
    std::string ResImp = "600";       // "Résolution (ppp) :"
    std::string TailleZ = "0.5";      // "Taille Z (m) :"
    std::string PositionZ = "1";      // "Position Z (m) :"
    std::string CoteHolo = "300";     // "Taille holo (pix) :"
    std::string TailleObjet = "60";   // "Taille objet (%) :"
    std::string Lambda = "632.8";     // "Lambda laser (nm) :"
    std::string Etendue = "6";        // "Etendue :"
    bool Limiter = true;              // "Limiter émission"
    bool NbLambdas = true;            // "Nb lambdas"
    bool RayonPix = false;            // "Rayon (pix)"
    bool TailleMinLambda = false;     // "Taille min lambda"
    bool InverserCouleurs = false;    // "Inverser couleurs"
    bool FondBlanc = false;           // "Fond blanc"
    char Separateur = '.';            // the user's decimal separator (a point or a comma is read)
    NomsReglages Noms;                // how the messages name the fields
};

// The parameter set of one computation, in the order its fields are read.
struct ReglagesHolo {
    int32_t ResImp = 0;
    double PasZ = 0;       // depth of one Z step, in metres
    double PositionZ = 0;  // metres from the hologram to the plane Z = 0
    int32_t CoteHolo = 0;  // side of the image in pixels
    double Pas = 0;        // pixel pitch in metres
    int32_t TailleObjet = 0;
    int32_t Marge = 0;     // pixels between the image edge and the scene's extent
    double Lambda = 0;     // wavelength in metres
    double Etendue = 0;    // emission limit, unit by mode
    bool Limiter = false;
    ModeEtendue Mode = ModeEtendue::NbLambdas;
    double PhasePi = 0;    // 0 or pi
    double Seuil = 0;      // black-and-white threshold
};

// Reads the parameter set, field by field in the fixed order. `TailleHolo`
// receives the side as soon as it is read, so a later failing field leaves
// it set. Throws ErreurConversion for a text that does not convert and
// ErreurFlottante for a resolution of 0; either message then goes on with a
// sentence that names the field and what it expects.
ReglagesHolo LireReglages(const SaisieReglages& saisie, int32_t& TailleHolo);

// ((100 - tailleObjet) / 200) * coteHolo, truncated toward zero.
int32_t CalculerMarge(int32_t tailleObjet, int32_t coteHolo);

} // namespace zonaplot
