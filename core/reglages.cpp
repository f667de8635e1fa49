/*
 * Converts the settings texts into one computation's numeric parameters, reading the fields in a
 * fixed order and stopping at the first that fails. Each conversion failure is rethrown with a
 * sentence naming the field and what it expects; the margin is derived from the object size and
 * the side.
 */
#include "reglages.h"

#include "arithmetique.h"
#include "conversions.h"
#include "explications.h"

namespace zonaplot {

namespace {

// The field's text converted; a refusal names the field and what it expects.
int32_t Entier(const SaisieReglages& s, Reglage r, const std::string& texte) {
    try {
        return EntierDepuisTexte(texte);
    } catch (const ErreurConversion& e) {
        // The original message is kept, followed by the expectation for this field's name.
        throw ErreurConversion(std::string(e.what()) + ". " + AttenteEntier(s.Noms(r)));
    }
}

Etendu Decimal(const SaisieReglages& s, Reglage r, const std::string& texte) {
    try {
        return DecimalDepuisTexte(texte, s.Separateur);
    } catch (const ErreurConversion& e) {
        throw ErreurConversion(std::string(e.what()) + ". " + AttenteDecimal(s.Noms(r)));
    }
}

} // namespace

int32_t CalculerMarge(int32_t tailleObjet, int32_t coteHolo) {
    // Example: object 60 % of a 300-pixel side gives (100 - 60) / 200 * 300 = 60 pixels; an object
    // above 100 % gives a negative margin.
    const Etendu part = Diviser(100 - static_cast<Etendu>(tailleObjet), 200);
    return Bas32(Tronquer(part * coteHolo));
}

ReglagesHolo LireReglages(const SaisieReglages& s, int32_t& TailleHolo) {
    ReglagesHolo r;
    r.ResImp = Entier(s, Reglage::ResImp, s.ResImp);
    // The Z size spans 200 steps: 0.5 m gives 0.0025 m per step.
    r.PasZ = VersDouble(Decimal(s, Reglage::TailleZ, s.TailleZ) / 200);
    r.PositionZ = VersDouble(Decimal(s, Reglage::PositionZ, s.PositionZ));
    r.CoteHolo = Entier(s, Reglage::CoteHolo, s.CoteHolo);
    // Set before the later reads, so a later failure still leaves the side with the caller.
    TailleHolo = r.CoteHolo;
    try {
        // Metres per inch over dots per inch: 600 gives about 42.3 micrometres.
        r.Pas = VersDouble(Diviser(0.0254L, r.ResImp));
    } catch (const ErreurFlottante& e) {
        throw ErreurFlottante(e.nature(), ExpliquerResolution(s));
    }
    r.TailleObjet = Entier(s, Reglage::TailleObjet, s.TailleObjet);
    r.Marge = CalculerMarge(r.TailleObjet, r.CoteHolo);
    // Nanometres to metres: 632.8 gives 6.328e-7.
    r.Lambda = VersDouble(Decimal(s, Reglage::Lambda, s.Lambda) / 1000000000);
    r.Etendue = VersDouble(Decimal(s, Reglage::Etendue, s.Etendue));
    r.Limiter = s.Limiter;
    // Radius wins when both it and the wavelength count are checked.
    if (s.RayonPix) {
        r.Mode = ModeEtendue::RayonPix;
    } else if (s.NbLambdas) {
        r.Mode = ModeEtendue::NbLambdas;
    } else {
        r.Mode = ModeEtendue::TailleMinLambda; // also with no mode selected
    }
    r.PhasePi = s.InverserCouleurs ? static_cast<double>(PiEtendu) : 0.0;
    r.Seuil = s.FondBlanc ? 0.0 : 0.0000001;
    return r;
}

} // namespace zonaplot
