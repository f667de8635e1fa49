/*
 * Builds test inputs and computes the hologram pixel by pixel. For each pixel it sums, over the
 * zones, CosEtendu of d²·Coef plus the phase; when limited, only zones whose squared radius has
 * not been reached count, each tapered by 1 − d²/R2Max. Calculer reads the settings, prepares the
 * colour state, builds the zones, finds the norm, then turns each sum into a colour: a threshold
 * in black and white, otherwise a level scaled by the norm. In a limited image in levels with at
 * least two zones, the norm is the largest summed taper over every pixel, which is why a partial
 * evaluation is refused there. The two public entry points differ only in the starting colour
 * state and the row count.
 */
#include "reference_hologramme.h"

#include <random>
#include <stdexcept>

#include "core/arithmetique.h"
#include "core/moteur/cosinus.h"

namespace zonaplot::reference {

// Coordinates range over 0..200, which fits a uint8_t; mt19937 is fully specified, but the
// distribution's mapping is left to the standard library.
std::vector<THoloObj> PointsAleatoires(int nombre, unsigned graine) {
    std::mt19937 gen(graine);
    std::uniform_int_distribution<int> coord(0, 200);
    std::vector<THoloObj> points;
    for (int k = 0; k < nombre; ++k) {
        // The braced list evaluates its three draws in order, so X, Y and Z always take the first,
        // second and third values.
        points.push_back({static_cast<uint8_t>(coord(gen)), static_cast<uint8_t>(coord(gen)),
                          static_cast<uint8_t>(coord(gen))});
    }
    return points;
}

// The mode sets exactly one of the three flags for 0, 1 or 2, and none for any other value.
SaisieReglages Saisie(const char* cote, bool limiter, int mode, const char* etendue,
                      bool inverser, bool fondBlanc) {
    SaisieReglages s;
    s.CoteHolo = cote;
    s.Limiter = limiter;
    s.NbLambdas = mode == 0;
    s.RayonPix = mode == 1;
    s.TailleMinLambda = mode == 2;
    s.Etendue = etendue;
    s.InverserCouleurs = inverser;
    s.FondBlanc = fondBlanc;
    return s;
}

double SommeDuPixel(const std::vector<THoloProp>& zones, const ReglagesHolo& r, int32_t x, int32_t y) {
    double somme = 0;
    for (const THoloProp& z : zones) {
        // Squares are taken in int64_t so large offsets cannot overflow int.
        const int64_t d2 = int64_t(z.X - x) * (z.X - x) + int64_t(z.Y - y) * (z.Y - y);
        // A zone counts only strictly inside its radius: once d2 reaches R2Max, it adds nothing.
        if (r.Limiter && !(d2 < z.R2Max)) continue;
        long double terme = CosEtendu((long double)d2 * (long double)z.Coef + (long double)r.PhasePi);
        // The taper falls from 1 at the centre to 0 at the edge: at d2 = R2Max/4, the term is
        // scaled by 0.75.
        if (r.Limiter) terme = terme * (1 - (long double)d2 / (long double)z.R2Max);
        // Rounding back to double after every addition makes the result depend on the zones'
        // order, as the bit-for-bit comparison requires.
        somme = (double)((long double)somme + terme);
    }
    return somme;
}

namespace {

Resultat Calculer(const std::vector<THoloObj>& points, const SaisieReglages& saisie, const SaisieCouleurs& couleurs,
                  const EtatCouleurs& couleursAvant, int32_t lignes) {
    int32_t taille = 0;
    const ReglagesHolo r = LireReglages(saisie, taille);
    // A negative row count means the whole image.
    if (lignes < 0) lignes = taille;
    Resultat res;
    res.Couleurs = couleursAvant;
    PreparerCouleurs(couleurs.NoirBlanc, couleurs.Couleur1, couleurs.Couleur2, res.Couleurs);
    const bool noirBlanc = res.Couleurs.HoloNoirBlanc;
    const std::vector<THoloProp> zones = ConstruireZones(points, r);

    double norme = 0;
    // The maximum needs every pixel, so a partial row count cannot be honoured here and throws.
    if (r.Limiter && zones.size() >= 2 && !noirBlanc) {
        if (lignes != taille) throw std::logic_error("a normalised image is only evaluated whole");
        for (int32_t y = 0; y < taille; ++y) {
            for (int32_t x = 0; x < taille; ++x) {
                double w = 0;
                for (const THoloProp& z : zones) {
                    const int64_t d2 = int64_t(z.X - x) * (z.X - x) + int64_t(z.Y - y) * (z.Y - y);
                    if (d2 < z.R2Max) {
                        long double t = w;
                        // Each zone covering the pixel adds 1 − d2/R2Max: centred in one zone and
                        // at half the squared radius of another gives w = 1.5.
                        t = (t + 1) - (long double)d2 / z.R2Max;
                        w = (double)t;
                    }
                }
                if (w > norme) norme = w;
            }
        }
    } else {
        // Otherwise the norm is simply the number of zones.
        norme = (double)zones.size();
    }
    // A level is (somme + norme)·127.5/norme, which maps −norme..norme onto 0..255: with a norm of
    // 4, a sum of 0 gives 127.5.
    const double facteur = VersDouble(Diviser(127.5L, norme));
    res.Norme = norme;

    res.Image = ImageHolo(taille, lignes);
    for (int32_t y = 0; y < lignes; ++y) {
        for (int32_t x = 0; x < taille; ++x) {
            const double somme = SommeDuPixel(zones, r, x, y);
            Couleur c;
            if (noirBlanc) {
                c = somme >= r.Seuil ? Blanc : Noir;
            } else {
                const double niveau = (double)(((long double)somme + norme) * facteur);
                c = CouleurNiveau(niveau, res.Couleurs.CoulRouge, res.Couleurs.CoulVert,
                                  res.Couleurs.CoulBleu);
            }
            res.Image.FixerPixel(x, y, c);
        }
    }
    return res;
}

} // namespace

Resultat CalculerReference(const std::vector<THoloObj>& points, const SaisieReglages& saisie,
                           const SaisieCouleurs& couleurs, const EtatCouleurs& couleursAvant) {
    return Calculer(points, saisie, couleurs, couleursAvant, -1);
}

Resultat CalculerReferenceLignes(const std::vector<THoloObj>& points, const SaisieReglages& saisie,
                                 const SaisieCouleurs& couleurs, int32_t lignes) {
    return Calculer(points, saisie, couleurs, {}, lignes);
}

} // namespace zonaplot::reference
