#include "preparation.h"

#include <algorithm>

#include "core/conversions.h"
#include "core/memoire_modes.h"
#include "files/document_saisie.h"

namespace zonaplot {

std::string DecimalAvecPoint(const std::string& texte) {
    Etendu valeur = 0;
    if (EssayerDecimal(texte, '.', valeur) || !EssayerDecimal(texte, ',', valeur)) return texte;
    std::string avecPoint = texte;
    std::replace(avecPoint.begin(), avecPoint.end(), ',', '.');
    return avecPoint;
}

std::string AvecPointFinal(std::string message) {
    if (message.empty() || message.back() != '.') message += '.';
    return message;
}

CalculPrepare Preparer(const FichierScene& fichier, const OptionsLigne& o) {
    CalculPrepare c;
    MemoireModes memoire;
    SaisieReglages& s = c.Reglages;

    if (const auto* document = std::get_if<DocumentHol>(&fichier)) {
        AppliquerDocument(*document, s, memoire);
        c.Points = document->Points;
    } else {
        c.Points = std::get<ListeObjets>(fichier).Points;
    }

    if (o.Resolution) s.ResImp = *o.Resolution;
    if (o.Lambda) s.Lambda = *o.Lambda;
    if (o.TailleZ) s.TailleZ = *o.TailleZ;
    if (o.PositionZ) s.PositionZ = *o.PositionZ;
    if (o.TailleHolo) s.CoteHolo = *o.TailleHolo;
    if (o.TailleObjet) s.TailleObjet = *o.TailleObjet;
    if (o.Mode) ChoisirMode(*o.Mode, s, memoire);
    if (o.Etendue) s.Etendue = *o.Etendue;
    if (o.Limiter) s.Limiter = *o.Limiter;
    if (o.Inverser) s.InverserCouleurs = true;
    if (o.FondBlanc) s.FondBlanc = true;
    c.Couleurs.NoirBlanc = o.NoirBlanc;
    if (o.Couleur1) c.Couleurs.Couleur1 = *o.Couleur1;
    if (o.Couleur2) c.Couleurs.Couleur2 = *o.Couleur2;

    s.Separateur = '.';
    for (std::string* texte : {&s.TailleZ, &s.PositionZ, &s.Lambda, &s.Etendue}) {
        *texte = DecimalAvecPoint(*texte);
    }
    return c;
}

} // namespace zonaplot
