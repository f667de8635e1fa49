/*
 * Carries the settings between the controls (SaisieReglages) and the document (DocumentHol), in
 * both directions. Six control states are packed into the option byte and unpacked from it.
 * Building a document converts the side and the size texts first, so a refusal leaves nothing
 * built. Applying a document sends the three mode buttons through ChoisirMode, which runs
 * EchangerMode on the shared MemoireModes as a click would. The extent is written last, so the
 * stored value replaces what that exchange put in the field.
 */
#include "document_saisie.h"

#include <string>

#include "core/conversions.h"
#include "core/explications.h"

namespace zonaplot {

namespace {
// Converted before the file is touched; a refusal names the field.
uint16_t Bas16Du(const SaisieReglages& s, Reglage r, const std::string& texte) {
    try {
        // The cast keeps the low 16 bits of the converted value: "70000" gives 4464.
        return static_cast<uint16_t>(EntierDepuisTexte(texte));
    } catch (const ErreurConversion& e) {
        // Rethrown as the same type, so callers catch one kind, with the expectation for this
        // field's names added to the first message.
        throw ErreurConversion(std::string(e.what()) + ". " + AttenteEntier(s.Noms(r)));
    }
}
} // namespace

// Each state that is on ORs in its own mask; with all six off the byte is 0.
uint8_t OctetOptions(const EtatsOptions& e) {
    uint8_t octet = 0;
    if (e.FondBlanc) octet |= BitsOptions::FondBlanc;
    if (e.InverserCouleurs) octet |= BitsOptions::InverserCouleurs;
    if (e.Limiter) octet |= BitsOptions::Limiter;
    if (e.RayonPix) octet |= BitsOptions::RayonPix;
    if (e.NbLambdas) octet |= BitsOptions::NbLambdas;
    if (e.TailleMinLambda) octet |= BitsOptions::TailleMinLambda;
    return octet;
}

// Each state reads only its own mask, so any bit outside the six masks is dropped.
EtatsOptions EtatsDepuisOctet(uint8_t octet) {
    EtatsOptions e;
    e.FondBlanc = (octet & BitsOptions::FondBlanc) != 0;
    e.InverserCouleurs = (octet & BitsOptions::InverserCouleurs) != 0;
    e.Limiter = (octet & BitsOptions::Limiter) != 0;
    e.RayonPix = (octet & BitsOptions::RayonPix) != 0;
    e.NbLambdas = (octet & BitsOptions::NbLambdas) != 0;
    e.TailleMinLambda = (octet & BitsOptions::TailleMinLambda) != 0;
    return e;
}

EtatsOptions EtatsDepuisSaisie(const SaisieReglages& s) {
    // The braced values follow the declaration order of EtatsOptions's fields, so each control
    // lands in its own field.
    return EtatsOptions{s.FondBlanc, s.InverserCouleurs, s.Limiter,
                        s.RayonPix,  s.NbLambdas,        s.TailleMinLambda};
}

DocumentHol DocumentDepuisSaisie(const SaisieReglages& s, const std::vector<THoloObj>& points) {
    DocumentHol d;
    // The side is converted before the size, so a refusal of the side is the one reported when
    // both texts are wrong.
    d.CoteHolo = Bas16Du(s, Reglage::CoteHolo, s.CoteHolo);
    d.TailleObjet = Bas16Du(s, Reglage::TailleObjet, s.TailleObjet);
    d.Options = OctetOptions(EtatsDepuisSaisie(s));
    d.TailleZ = s.TailleZ;
    d.PositionZ = s.PositionZ;
    d.Etendue = s.Etendue;
    d.Points = points;
    return d;
}

namespace {

// A reference, so callers can read and set the button's flag in place. TailleMinLambda, and any
// value outside the two named cases, falls through to the last return.
bool& BoutonMode(ModeEtendue mode, SaisieReglages& s) {
    switch (mode) {
    case ModeEtendue::RayonPix:
        return s.RayonPix;
    case ModeEtendue::NbLambdas:
        return s.NbLambdas;
    case ModeEtendue::TailleMinLambda:
        break;
    }
    return s.TailleMinLambda;
}

// Sets one mode button as the reader sets a control: on runs the click when
// it was off; off runs nothing.
void FixerMode(ModeEtendue mode, bool allume, SaisieReglages& s, MemoireModes& memoire) {
    // Turning a button off only clears its flag; no exchange runs and the other two are left as
    // they are.
    if (allume) {
        ChoisirMode(mode, s, memoire);
    } else {
        BoutonMode(mode, s) = false;
    }
}

} // namespace

void ChoisirMode(ModeEtendue mode, SaisieReglages& s, MemoireModes& memoire) {
    // The exchange must run only on an off-to-on change; a second click on a lit button changes
    // nothing.
    if (BoutonMode(mode, s)) return; // already on: no click
    // Clearing all three before lighting one leaves exactly one button on when the exchange runs.
    s.RayonPix = s.NbLambdas = s.TailleMinLambda = false;
    BoutonMode(mode, s) = true;
    EchangerMode(s.NbLambdas, s.RayonPix, memoire, s.Etendue);
}

void AppliquerDocument(const DocumentHol& d, SaisieReglages& s, MemoireModes& memoire) {
    const EtatsOptions e = EtatsDepuisOctet(d.Options);
    s.FondBlanc = e.FondBlanc;
    s.InverserCouleurs = e.InverserCouleurs;
    s.Limiter = e.Limiter;
    // The order decides the outcome when several mode bits are set: with both RayonPix and
    // NbLambdas set, RayonPix lights first, then NbLambdas turns it off, and the off call for
    // TailleMinLambda changes nothing, leaving NbLambdas on. With no mode bit set, all three end
    // off and no exchange runs.
    FixerMode(ModeEtendue::RayonPix, e.RayonPix, s, memoire);
    FixerMode(ModeEtendue::NbLambdas, e.NbLambdas, s, memoire);
    FixerMode(ModeEtendue::TailleMinLambda, e.TailleMinLambda, s, memoire);
    // Written back as unsigned decimal text, the form that EntierDepuisTexte reads when the
    // document is built again.
    s.CoteHolo = std::to_string(d.CoteHolo);
    s.TailleObjet = std::to_string(d.TailleObjet);
    s.TailleZ = d.TailleZ;
    s.PositionZ = d.PositionZ;
    // Last on purpose: this overwrites the extent that the exchange above wrote into the field,
    // while the values it filed in the memory stay.
    s.Etendue = d.Etendue;
}

} // namespace zonaplot
