#pragma once
// Between the settings controls and the document: which control states the
// option byte stands for, the document built from the controls, and the
// controls after a document is opened.
#include <cstdint>
#include <vector>

#include "core/memoire_modes.h"
#include "core/reglages.h"
#include "core/scene.h"
#include "document_hol.h"

namespace zonaplot {

// The six controls that the option byte carries.
struct EtatsOptions {
    bool FondBlanc = false;         // cbFondBl
    bool InverserCouleurs = false;  // cbPhiPi
    bool Limiter = false;           // cbEpsilon
    bool RayonPix = false;          // rbPix
    bool NbLambdas = false;         // rbVar
    bool TailleMinLambda = false;   // rbTminL
    friend bool operator==(const EtatsOptions&, const EtatsOptions&) = default;
};

uint8_t OctetOptions(const EtatsOptions& etats);
// Bits 6 and 7 are ignored.
EtatsOptions EtatsDepuisOctet(uint8_t octet);
EtatsOptions EtatsDepuisSaisie(const SaisieReglages& saisie);

// The document of the current scene and settings. The side and the size are
// converted with EntierDepuisTexte first (ErreurConversion, nothing built)
// and keep their low 16 bits; the three texts are taken as typed.
DocumentHol DocumentDepuisSaisie(const SaisieReglages& saisie, const std::vector<THoloObj>& points);

// Opening a document, without a window: the option bits are applied in the
// order cbFondBl, cbPhiPi, cbEpsilon, rbPix, rbVar, rbTminL, a mode button
// that goes from off to on turning the two others off and running the mode
// exchange (EchangerMode) as its click would; then the side and the size as
// unsigned decimals, then the three texts, so the stored extent replaces what
// the exchange put into the field while the values it filed stay. The
// points are not part of the settings: the caller replaces the scene.
void AppliquerDocument(const DocumentHol& document, SaisieReglages& saisie, MemoireModes& memoire);

// A click that turns one mode button on (by the user or by --mode): the two
// others go off and, if it was off, the exchange runs.
void ChoisirMode(ModeEtendue mode, SaisieReglages& saisie, MemoireModes& memoire);

} // namespace zonaplot
