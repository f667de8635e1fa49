#include "reglages.h"

#include "arithmetique.h"
#include "conversions.h"

namespace zonaplot {

int32_t CalculerMarge(int32_t tailleObjet, int32_t coteHolo) {
    const Etendu part = Diviser(100 - static_cast<Etendu>(tailleObjet), 200);
    return Bas32(Tronquer(part * coteHolo));
}

ReglagesHolo LireReglages(const SaisieReglages& s, int32_t& TailleHolo) {
    const char sep = s.Separateur;
    ReglagesHolo r;
    r.ResImp = EntierDepuisTexte(s.ResImp);
    r.PasZ = VersDouble(DecimalDepuisTexte(s.TailleZ, sep) / 200);
    r.PositionZ = VersDouble(DecimalDepuisTexte(s.PositionZ, sep));
    r.CoteHolo = EntierDepuisTexte(s.CoteHolo);
    TailleHolo = r.CoteHolo;
    r.Pas = VersDouble(Diviser(0.0254L, r.ResImp));
    r.TailleObjet = EntierDepuisTexte(s.TailleObjet);
    r.Marge = CalculerMarge(r.TailleObjet, r.CoteHolo);
    r.Lambda = VersDouble(DecimalDepuisTexte(s.Lambda, sep) / 1000000000);
    r.Etendue = VersDouble(DecimalDepuisTexte(s.Etendue, sep));
    r.Limiter = s.Limiter;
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
