#include "liste_texte.h"

#include "erreur_import.h"

#include <charconv>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace zonaplot {

namespace {

// How the file's lines are written. A zero is not decided yet.
struct Disposition {
    char Separateur = 0; // ';', '\t', ',' or ' ' (runs of spaces and tabs)
    char Decimale = 0;   // '.' or ','
    // Fields of every line of a comma-separated file: a line with more
    // would read decimal commas as separators.
    size_t Champs = 0;
};

bool EstBlanc(char c) {
    return c == ' ' || c == '\t';
}

std::string_view SansBlancs(std::string_view s) {
    while (!s.empty() && EstBlanc(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && EstBlanc(s.back()))
        s.remove_suffix(1);
    return s;
}

// True when `c` occurs in the line outside double quotes.
bool Contient(std::string_view ligne, char c) {
    bool guillemets = false;
    for (char x : ligne) {
        if (x == '"')
            guillemets = !guillemets;
        else if (x == c && !guillemets)
            return true;
    }
    return false;
}

// The fields of a line, blanks around them and double quotes removed; a
// separator inside quotes belongs to the field.
void Decouper(std::string_view ligne, char separateur, std::vector<std::string_view>& champs) {
    champs.clear();
    size_t i = 0;
    const auto estSeparateur = [&](char c) {
        return separateur == ' ' ? EstBlanc(c) : c == separateur;
    };
    for (;;) {
        while (i < ligne.size() && EstBlanc(ligne[i]))
            ++i;
        if (i >= ligne.size()) {
            // "1;2;" ends on an empty field; spaces end on nothing.
            if (separateur != ' ' && i > 0 && !champs.empty()) champs.push_back({});
            return;
        }
        std::string_view champ;
        if (ligne[i] == '"') {
            const size_t guillemet = i;
            const size_t fin = ligne.find('"', i + 1);
            champ = ligne.substr(i + 1, (fin == std::string_view::npos ? ligne.size() : fin) - i - 1);
            i = fin == std::string_view::npos ? ligne.size() : fin + 1;
            // Whatever follows the closing quote up to the separator spoils the field.
            const size_t debut = i;
            while (i < ligne.size() && !estSeparateur(ligne[i]))
                ++i;
            if (!SansBlancs(ligne.substr(debut, i - debut)).empty())
                champ = ligne.substr(guillemet, i - guillemet);
        } else {
            const size_t debut = i;
            while (i < ligne.size() && !estSeparateur(ligne[i]))
                ++i;
            champ = SansBlancs(ligne.substr(debut, i - debut));
        }
        champs.push_back(champ);
        if (i >= ligne.size()) return;
        if (separateur == ' ') {
            while (i < ligne.size() && EstBlanc(ligne[i]))
                ++i;
        } else {
            ++i; // the separator
        }
    }
}

// A whole field as a number, independent of the user's locale, with the
// file's decimal mark (decided here by the first field that shows one). A
// leading "+" is allowed, as most writers of these files may put it.
bool LireNombre(std::string_view champ, char& decimale, double& valeur) {
    if (!champ.empty() && champ.front() == '+') champ.remove_prefix(1);
    if (champ.empty() || champ.size() > 64) return false;
    const bool point = champ.find('.') != std::string_view::npos;
    const bool virgule = champ.find(',') != std::string_view::npos;
    if (point && virgule) return false;
    char texte[64];
    size_t n = 0;
    for (char c : champ)
        texte[n++] = c == ',' ? '.' : c;
    const char* fin = texte + n;
    auto [ptr, ec] = std::from_chars(texte, fin, valeur);
    // Out of range gives an infinite value: the point is skipped like one.
    if (ec == std::errc::result_out_of_range) {
        valeur = std::numeric_limits<double>::infinity();
        ec = std::errc();
    }
    if (ec != std::errc() || ptr != fin) return false;
    if (point || virgule) {
        const char marque = point ? '.' : ',';
        if (decimale != 0 && decimale != marque) return false;
        decimale = marque;
    }
    return true;
}

// The first three fields as numbers, under the layout `d`, whose decimal
// mark is decided when it was not.
bool LireAvec(std::string_view ligne, Disposition& d, std::vector<std::string_view>& champs,
              double xyz[3]) {
    Decouper(ligne, d.Separateur, champs);
    if (champs.size() < 3) return false;
    if (d.Champs != 0 && champs.size() != d.Champs) return false;
    char decimale = d.Decimale;
    for (size_t k = 0; k < 3; ++k)
        if (!LireNombre(champs[k], decimale, xyz[k])) return false;
    d.Decimale = decimale;
    return true;
}

// The layout of a line read for the first time: the separators the line
// holds, in order of precedence. A comma separates fields only when that
// cannot be a decimal comma: three fields, or decimal points.
bool Reconnaitre(std::string_view ligne, Disposition& d, std::vector<std::string_view>& champs,
                 double xyz[3], bool& virgulesAmbigues) {
    virgulesAmbigues = false;
    for (char separateur : {';', '\t', ','}) {
        if (!Contient(ligne, separateur)) continue;
        Disposition essai{separateur, 0};
        if (!LireAvec(ligne, essai, champs, xyz)) continue;
        if (separateur == ',' && champs.size() > 3 && essai.Decimale != '.') {
            virgulesAmbigues = true;
            continue;
        }
        if (separateur == ',') essai.Champs = champs.size();
        d = essai;
        return true;
    }
    Disposition essai{' ', 0};
    if (!LireAvec(ligne, essai, champs, xyz)) return false;
    d = essai;
    virgulesAmbigues = false;
    return true;
}

std::string Decrire(const Disposition& d) {
    std::string s = "champs séparés par ";
    switch (d.Separateur) {
    case ';': s += "des points-virgules"; break;
    case '\t': s += "des tabulations"; break;
    case ',': s += "des virgules"; break;
    default: s += "des espaces"; break;
    }
    if (d.Decimale == ',') s += ", virgule décimale";
    if (d.Decimale == '.') s += ", point décimal";
    if (d.Champs != 0) s += ", " + std::to_string(d.Champs) + " champs";
    return s;
}

// A line of one field, a whole number: the count of points some writers
// put first.
bool EstCompte(std::string_view ligne) {
    ligne = SansBlancs(ligne);
    if (ligne.empty() || ligne.size() > 20) return false;
    for (char c : ligne)
        if (c < '0' || c > '9') return false;
    return true;
}

// Names of columns: printable text (UTF-8 letters included) with a
// letter, none of whose words is a number.
bool EstEnTete(std::string_view ligne, std::vector<std::string_view>& champs) {
    bool lettre = false;
    for (char c : ligne) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < ' ' && c != '\t') || u == 0x7f) return false;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || u >= 0x80) lettre = true;
    }
    if (!lettre) return false;
    for (char separateur : {';', '\t', ',', ' '}) {
        Decouper(ligne, separateur, champs);
        for (std::string_view champ : champs) {
            char decimale = 0;
            double v = 0;
            if (LireNombre(champ, decimale, v)) return false;
        }
    }
    return true;
}

// UTF-16 text: its byte-order mark, or ASCII with a zero byte after (or
// before) each character.
bool EstUtf16(std::string_view texte) {
    if (texte.size() < 2) return false;
    const auto a = static_cast<unsigned char>(texte[0]);
    const auto b = static_cast<unsigned char>(texte[1]);
    if ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF)) return true;
    return (a == 0) != (b == 0) && (a >= ' ' || b >= ' ');
}

[[noreturn]] void RefuserLigne(size_t numero, const std::string& raison) {
    throw ErreurLectureModele("ligne " + std::to_string(numero) + " : " + raison);
}

} // namespace

Modele3D LireListeTexte(std::span<const uint8_t> octets) {
    std::string_view texte(reinterpret_cast<const char*>(octets.data()), octets.size());
    if (EstUtf16(texte))
        throw ErreurLectureModele(
            "le fichier est écrit en UTF-16 ; enregistrez-le en UTF-8 ou en ASCII");
    if (texte.starts_with("\xEF\xBB\xBF")) texte.remove_prefix(3);

    Modele3D modele;
    Disposition disposition;
    std::vector<std::string_view> champs;
    bool compteVu = false;
    bool enTeteVu = false;
    size_t numero = 0;
    size_t debut = 0;
    while (debut < texte.size()) {
        // LF, CRLF or CR alone end a line.
        size_t fin = texte.find_first_of("\r\n", debut);
        if (fin == std::string_view::npos) fin = texte.size();
        std::string_view ligne = texte.substr(debut, fin - debut);
        debut = fin + 1;
        if (fin < texte.size() && texte[fin] == '\r' && debut < texte.size() && texte[debut] == '\n')
            ++debut;
        ++numero;
        if (const size_t diese = ligne.find('#'); diese != std::string_view::npos)
            ligne = ligne.substr(0, diese);
        if (SansBlancs(ligne).empty()) continue;

        double xyz[3] = {0, 0, 0};
        if (disposition.Separateur != 0) {
            Disposition lue = disposition;
            if (LireAvec(ligne, lue, champs, xyz)) {
                disposition = lue;
                AjouterSommet(modele, xyz[0], xyz[1], xyz[2]);
                continue;
            }
            Disposition autre;
            bool ambigues = false;
            if (Reconnaitre(ligne, autre, champs, xyz, ambigues) || ambigues)
                RefuserLigne(numero, "elle n'est pas écrite comme les lignes précédentes (" +
                                         Decrire(disposition) + ")");
            RefuserLigne(numero, "trois nombres sont attendus (x y z)");
        }

        bool ambigues = false;
        if (Reconnaitre(ligne, disposition, champs, xyz, ambigues)) {
            AjouterSommet(modele, xyz[0], xyz[1], xyz[2]);
            continue;
        }
        if (!compteVu && !enTeteVu && EstCompte(ligne)) {
            compteVu = true;
            continue;
        }
        if (!enTeteVu && EstEnTete(ligne, champs)) {
            enTeteVu = true;
            continue;
        }
        if (ambigues)
            RefuserLigne(numero, "ses virgules peuvent séparer les champs ou les décimales ; "
                                 "séparez les champs par des points-virgules ou des espaces");
        RefuserLigne(numero, "trois nombres sont attendus (x y z)");
    }
    return modele;
}

} // namespace zonaplot
