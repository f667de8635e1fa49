/*
 * Turns two chosen screen colours into per-channel ramps and maps an image level onto them.
 * PreparerCouleurs sets each channel's level-0 value from the first colour, then its direction
 * (+1, 0 or -1) toward the second. CouleurNiveau packs the three channel bytes as 0x00BBGGRR.
 */
#include "couleurs.h"

namespace zonaplot {

namespace {

int8_t SensVers(uint8_t cible, uint8_t base) {
    if (cible == 255) return base == 0 ? 1 : 0;
    return base == 0 ? 0 : -1;
}

uint32_t Canal(double niveau, const TChgtCoul& rampe) {
    const long double v = static_cast<long double>(rampe.Sens) * niveau + rampe.Base;
    // The value is truncated, then masked to one byte, so levels past the ramp wrap around: base
    // 0, direction +1 and level 256 give 0.
    return static_cast<uint32_t>(static_cast<int64_t>(v)) & 0xFFu;
}

} // namespace

void PreparerCouleurs(bool noirBlanc, int p1, int p2, EtatCouleurs& etat) {
    etat.HoloNoirBlanc = noirBlanc;
    if (noirBlanc) return;
    if (p1 >= 0 && p1 < static_cast<int>(CouleurEcran.size())) {
        const CouleurNommee& c = CouleurEcran[static_cast<size_t>(p1)];
        etat.CoulRouge.Base = c.Rouge;
        etat.CoulVert.Base = c.Vert;
        etat.CoulBleu.Base = c.Bleu;
    }
    if (p2 >= 0 && p2 < static_cast<int>(CouleurEcran.size())) {
        const CouleurNommee& c = CouleurEcran[static_cast<size_t>(p2)];
        // Bases are set first because SensVers compares against them. Example: from Blanc (1) to
        // Rouge (2), red gets 0 and green and blue get -1, so level 0 is white and level 255 is
        // pure red.
        etat.CoulRouge.Sens = SensVers(c.Rouge, etat.CoulRouge.Base);
        etat.CoulVert.Sens = SensVers(c.Vert, etat.CoulVert.Base);
        etat.CoulBleu.Sens = SensVers(c.Bleu, etat.CoulBleu.Base);
    }
}

Couleur CouleurNiveau(double niveau, const TChgtCoul& rouge, const TChgtCoul& vert,
                      const TChgtCoul& bleu) {
    return Canal(niveau, rouge) + 256 * Canal(niveau, vert) + 65536 * Canal(niveau, bleu);
}

} // namespace zonaplot
