/*
 * Builds what the computation reads from a scene file and the parsed command line. A document's
 * stored settings are applied first, through the mode memory, and its texts are turned into UTF-8.
 * The options then override field by field. Last, the decimal texts are rewritten with a point to
 * match the separator set for the computation. The helpers convert decimal separators and Latin-1
 * bytes and give messages their final full stop.
 */
#include "preparation.h"

#include <algorithm>

#include "core/conversions.h"
#include "core/memoire_modes.h"
#include "files/document_saisie.h"

namespace zonaplot {

std::string DecimalAvecPoint(const std::string& texte) {
    Etendu valeur = 0;
    // Only a text containing a comma that also reads as a comma decimal is rewritten: "0,25"
    // becomes "0.25", while "1.5" and an unreadable "a,b" are returned unchanged.
    if (texte.find(',') == std::string::npos || !EssayerDecimal(texte, ',', valeur)) return texte;
    std::string avecPoint = texte;
    std::replace(avecPoint.begin(), avecPoint.end(), ',', '.');
    return avecPoint;
}

std::string Utf8DepuisLatin1(const std::string& octets) {
    std::string utf8;
    // This is a lower bound only, since each byte from 0x80 upward takes two bytes in UTF-8.
    utf8.reserve(octets.size());
    for (const char c : octets) {
        const auto octet = static_cast<unsigned char>(c);
        if (octet < 0x80) {
            utf8 += c;
        } else {
            // Each Latin-1 byte is the code point of the same value: 0xE9 (é) gives 0xC3 then
            // 0xA9.
            utf8 += static_cast<char>(0xC0 | (octet >> 6));
            utf8 += static_cast<char>(0x80 | (octet & 0x3F));
        }
    }
    return utf8;
}

std::string AvecPointFinal(std::string message) {
    // An empty message also receives the full stop.
    if (message.empty() || message.back() != '.') message += '.';
    return message;
}

CalculPrepare Preparer(const FichierScene& fichier, const OptionsLigne& o) {
    CalculPrepare c;
    MemoireModes memoire;
    SaisieReglages& s = c.Reglages;

    if (const auto* document = std::get_if<DocumentHol>(&fichier)) {
        AppliquerDocument(*document, s, memoire);
        // A document's texts are single-byte (Latin-1) text; everything else
        // here, messages included, is UTF-8.
        for (std::string* texte : {&s.TailleZ, &s.PositionZ, &s.Etendue}) *texte = Utf8DepuisLatin1(*texte);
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
    // The mode is chosen before --etendue is applied, so an explicit --etendue wins over the value
    // the mode memory restores.
    if (o.Mode) ChoisirMode(*o.Mode, s, memoire);
    if (o.Etendue) s.Etendue = *o.Etendue;
    if (o.Limiter) s.Limiter = *o.Limiter;
    if (o.Inverser) s.InverserCouleurs = *o.Inverser;
    if (o.FondBlanc) s.FondBlanc = *o.FondBlanc;
    // This is copied unconditionally because the option is a plain flag whose absence means false.
    c.Couleurs.NoirBlanc = o.NoirBlanc;
    if (o.Couleur1) c.Couleurs.Couleur1 = *o.Couleur1;
    if (o.Couleur2) c.Couleurs.Couleur2 = *o.Couleur2;
    if (o.Niveaux) c.Couleurs.Niveaux = *o.Niveaux;
    if (o.Sigmas) c.Couleurs.Sigmas = *o.Sigmas;

    // The messages name each setting by its caption and by its option.
    s.Noms.Noms = {"« Résolution (ppp) » (--resolution)", "« Taille Z (m) » (--taille-z)",
                   "« Position Z (m) » (--position-z)",   "« Taille holo (pix) » (--taille-holo)",
                   "« Taille objet (%) » (--taille-objet)", "« Lambda laser (nm) » (--lambda)",
                   "« Etendue » (--etendue)"};
    s.Separateur = '.';
    // This runs after the overrides, so comma decimals given on the command line are normalised as
    // well as those from a document.
    for (std::string* texte : {&s.TailleZ, &s.PositionZ, &s.Lambda, &s.Etendue}) {
        *texte = DecimalAvecPoint(*texte);
    }
    return c;
}

} // namespace zonaplot
