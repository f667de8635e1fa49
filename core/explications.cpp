/*
 * Builds the French messages that tell the user which setting made a hologram computation fail,
 * naming the setting with the exact text typed into it. Each explainer tests the likely causes in
 * a fixed order and returns the message of the first one that holds. If none holds, it ends with a
 * message listing the settings to review. Nom takes the setting's label from SaisieReglages::Noms
 * and Texte takes its raw text. Nombre formats a computed bound with the user's decimal separator,
 * three decimals by default.
 */
#include "explications.h"

#include <algorithm>

#include "arithmetique.h"
#include "conversions.h"

namespace zonaplot {

namespace {

std::string Nom(const SaisieReglages& s, Reglage r) { return std::string(s.Noms(r)); }

// Etendue, and any value outside the listed cases, gets the Etendue text.
const std::string& Texte(const SaisieReglages& s, Reglage r) {
    switch (r) {
    case Reglage::ResImp: return s.ResImp;
    case Reglage::TailleZ: return s.TailleZ;
    case Reglage::PositionZ: return s.PositionZ;
    case Reglage::CoteHolo: return s.CoteHolo;
    case Reglage::TailleObjet: return s.TailleObjet;
    case Reglage::Lambda: return s.Lambda;
    case Reglage::Etendue: break;
    }
    return s.Etendue;
}

// "« Position Z (m) » vaut -1 ; il faut ..."
std::string Vaut(const SaisieReglages& s, Reglage r, const std::string& attendu) {
    return Nom(s, r) + " vaut " + Texte(s, r) + " ; " + attendu;
}

// "« Etendue » (qui vaut 6)"
std::string QuiVaut(const SaisieReglages& s, Reglage r) { return Nom(s, r) + " (qui vaut " + Texte(s, r) + ")"; }

std::string Nombre(const SaisieReglages& s, Etendu v, int decimales = 3) {
    return FormaterDecimal(v, decimales, s.Separateur);
}

// Appended when the nearest point's distance is not positive.
constexpr const char* DevantHologramme = ", pour que chaque point soit devant l'hologramme";

} // namespace

std::string AttenteEntier(std::string_view nom) { return std::string(nom) + " attend un nombre entier"; }

std::string AttenteDecimal(std::string_view nom) {
    return std::string(nom) + " attend un nombre décimal, avec une virgule ou un point";
}

std::string ExpliquerResolution(const SaisieReglages& s) {
    return Vaut(s, Reglage::ResImp, "il faut un entier d'au moins 1 (points par pouce)");
}

std::string ExpliquerFauteZones(const SaisieReglages& s, const ReglagesHolo& r,
                                const std::vector<THoloObj>& points) {
    // !(x > 0) also rejects NaN, which x <= 0 would let through.
    if (!(r.Lambda > 0)) return Vaut(s, Reglage::Lambda, "il faut une longueur d'onde positive, en nanomètres");
    if (!(r.Pas > 0)) return ExpliquerResolution(s);
    // The nearest point's distance from the hologram, as the zones take it.
    double zMin = 0;
    bool premier = true;
    // premier stays true for an empty scene, which skips the distance test.
    for (const THoloObj& p : points) {
        // Each distance is p.Z * PasZ + PositionZ, computed in Etendu and then narrowed to double.
        // Z 10, PasZ 0.01 and PositionZ -0.2 give -0.1, which fails.
        const double z = static_cast<double>(static_cast<Etendu>(p.Z) * r.PasZ + r.PositionZ);
        if (premier || z < zMin) zMin = z;
        premier = false;
    }
    if (!premier && !(zMin > 0)) {
        // A non-positive PositionZ is blamed first. Otherwise TailleZ is blamed, with the negated
        // PositionZ as the bound: PositionZ 1 gives -1 written with three decimals.
        if (!(r.PositionZ > 0)) {
            return Vaut(s, Reglage::PositionZ, std::string("il faut une distance positive") + DevantHologramme);
        }
        return Vaut(s, Reglage::TailleZ,
                    "avec " + Nom(s, Reglage::PositionZ) + " à " + Texte(s, Reglage::PositionZ) +
                        ", il faut une valeur supérieure à " + Nombre(s, -static_cast<Etendu>(r.PositionZ)) +
                        DevantHologramme);
    }
    // Values below 0.25 fail here; ExpliquerNormeNulle also rejects 0.25 itself.
    if (r.Mode == ModeEtendue::NbLambdas && r.Etendue < 0.25) {
        return Vaut(s, Reglage::Etendue, "en mode « Nb lambdas », il faut une valeur d'au moins " + Nombre(s, 0.25L));
    }
    // |Etendue * Pas| must exceed Lambda. Lambda 600 and Pas 2 give a bound of 300, and Etendue
    // 300 fails because 600 is not above 600.
    if (r.Mode == ModeEtendue::TailleMinLambda && !(std::abs(static_cast<Etendu>(r.Etendue) * r.Pas) > r.Lambda)) {
        return Vaut(s, Reglage::Etendue,
                    "en mode « Taille min lambda », il faut une valeur supérieure à " +
                        Nombre(s, static_cast<Etendu>(r.Lambda) / r.Pas) +
                        " (la longueur d'onde en pixels d'imprimante)");
    }
    // No single setting was found at fault, so every setting the zones depend on is listed.
    return "Les réglages donnent une valeur hors de portée du calcul ; à revoir : " + QuiVaut(s, Reglage::Etendue) +
           ", " + QuiVaut(s, Reglage::Lambda) + ", " + QuiVaut(s, Reglage::PositionZ) + ", " +
           QuiVaut(s, Reglage::TailleZ) + ", " + QuiVaut(s, Reglage::ResImp);
}

std::string ExpliquerNormeNulle(const SaisieReglages& s, const ReglagesHolo& r,
                                const std::vector<THoloObj>& points, const std::vector<THoloProp>& zones) {
    // An empty scene is reported before any setting is checked.
    if (points.empty()) return "La scène ne contient aucun point ; il en faut au moins un";
    if (r.CoteHolo < 1) return Vaut(s, Reglage::CoteHolo, "il faut un entier d'au moins 1 (pixels de côté)");
    // all_of is also true for an empty zones list, so that case counts as every disc being empty.
    const bool disquesVides =
        std::all_of(zones.begin(), zones.end(), [](const THoloProp& z) { return z.R2Max <= 0; });
    if (disquesVides) {
        if (!(r.Pas > 0)) return ExpliquerResolution(s);
        // RayonPix needs at least 1 and NbLambdas more than 0.25. Above that minimum, the discs
        // are only too small for the resolution.
        switch (r.Mode) {
        case ModeEtendue::RayonPix:
            return Vaut(s, Reglage::Etendue, "en mode « Rayon (pix) », il faut une valeur d'au moins 1");
        case ModeEtendue::NbLambdas:
            if (r.Etendue <= 0.25) {
                return Vaut(s, Reglage::Etendue,
                            "en mode « Nb lambdas », il faut une valeur supérieure à " + Nombre(s, 0.25L));
            }
            return "Avec ces réglages, le disque d'émission de chaque point fait moins d'un pixel ; il faut "
                   "augmenter " + QuiVaut(s, Reglage::Etendue) + " ou " + QuiVaut(s, Reglage::ResImp);
        case ModeEtendue::TailleMinLambda:
            break;
        }
        // Only TailleMinLambda reaches here. Its advice is to lower Etendue, the opposite of the
        // NbLambdas advice.
        return "Avec ces réglages, le disque d'émission de chaque point fait moins d'un pixel ; il faut "
               "diminuer " + QuiVaut(s, Reglage::Etendue) + " ou augmenter " + QuiVaut(s, Reglage::ResImp);
    }
    // Discs exist but none reaches the image, so an object size outside 0..100 is checked first.
    if (r.TailleObjet < 0 || r.TailleObjet > 100) {
        return Vaut(s, Reglage::TailleObjet, "il faut une valeur de 0 à 100, sans quoi les points sortent de l'image");
    }
    return "Aucun disque d'émission n'atteint l'image ; à revoir : " + QuiVaut(s, Reglage::TailleObjet) + ", " +
           QuiVaut(s, Reglage::CoteHolo) + ", " + QuiVaut(s, Reglage::Etendue);
}

} // namespace zonaplot
