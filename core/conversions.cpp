/*
 * Reads text as integers (decimal, or hexadecimal after "$" or "0x") and as extended decimals, and
 * writes extended values and doubles back as text, with no use of the C locale. Each throwing
 * reader only wraps its Essayer counterpart and turns false into ErreurConversion. The decimal
 * reader checks the grammar itself while building a plain "C" form, then lets std::from_chars
 * convert it. FormaterDecimal gets 18 significant digits from std::to_chars, then rounds them as
 * text. No state is shared between the functions.
 */
#include "conversions.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

namespace zonaplot {

namespace {

bool estBlanc(char c) { return c == ' ' || c == '\t'; }
bool estChiffre(char c) { return c >= '0' && c <= '9'; }

int valeurHexa(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// Blanks are skipped only before the sign, so any trailing blank makes the text fail.
bool EssayerEntier(std::string_view texte, int32_t& valeur) {
    size_t i = 0;
    while (i < texte.size() && estBlanc(texte[i])) ++i;
    bool negatif = false;
    if (i < texte.size() && (texte[i] == '+' || texte[i] == '-')) {
        negatif = texte[i] == '-';
        ++i;
    }
    bool hexa = false;
    if (i < texte.size() && texte[i] == '$') {
        hexa = true;
        ++i;
    } else if (i + 1 < texte.size() && texte[i] == '0' && (texte[i + 1] == 'x' || texte[i + 1] == 'X')) {
        hexa = true;
        i += 2;
    }
    // A text that ends after its sign or prefix, such as "-" or "$", is rejected here.
    if (i == texte.size()) return false;

    uint64_t absolu = 0;
    if (hexa) {
        // Hexadecimal covers the 32 bits of the value, as a bit pattern.
        for (; i < texte.size(); ++i) {
            const int v = valeurHexa(texte[i]);
            if (v < 0) return false;
            absolu = absolu * 16 + static_cast<uint64_t>(v);
            // Checking after each digit keeps absolu far below the uint64_t limit, so the next
            // multiplication cannot overflow.
            if (absolu > 0xFFFFFFFFu) return false;
        }
        const auto motif = static_cast<uint32_t>(absolu);
        const auto signe = static_cast<int32_t>(motif);
        // A sign negates the bit pattern modulo 2^32: "-$1" gives -1, and "-$80000000" gives
        // INT32_MIN.
        valeur = negatif ? static_cast<int32_t>(0u - motif) : signe;
        return true;
    }
    for (; i < texte.size(); ++i) {
        if (!estChiffre(texte[i])) return false;
        absolu = absolu * 10 + static_cast<uint64_t>(texte[i] - '0');
        // 2147483648 passes this check only so that "-2147483648" can give INT32_MIN through the
        // 64-bit negation below; the next line rejects it without a minus sign.
        if (absolu > 2147483648u) return false;
    }
    if (!negatif && absolu > 2147483647u) return false;
    valeur = negatif ? static_cast<int32_t>(-static_cast<int64_t>(absolu)) : static_cast<int32_t>(absolu);
    return true;
}

int32_t EntierDepuisTexte(std::string_view texte) {
    int32_t valeur = 0;
    if (!EssayerEntier(texte, valeur)) {
        throw ErreurConversion("« " + std::string(texte) + " » n'est pas une valeur entière correcte");
    }
    return valeur;
}

// Unlike the integer reader, this one trims blanks at both ends.
bool EssayerDecimal(std::string_view texte, char separateur, Etendu& valeur) {
    size_t debut = 0;
    size_t fin = texte.size();
    while (debut < fin && estBlanc(texte[debut])) ++debut;
    while (fin > debut && estBlanc(texte[fin - 1])) --fin;

    // Validate the grammar and build a plain "C" form for from_chars.
    std::string forme;
    size_t i = debut;
    if (i < fin && (texte[i] == '+' || texte[i] == '-')) {
        if (texte[i] == '-') forme += '-';
        ++i;
    }
    int chiffres = 0;
    bool separateurVu = false;
    for (; i < fin; ++i) {
        const char c = texte[i];
        if (estChiffre(c)) {
            forme += c;
            ++chiffres;
        } else if ((c == separateur || c == '.' || c == ',') && !separateurVu) {
            forme += '.';
            separateurVu = true;
        } else {
            break;
        }
    }
    // ".5" passes with one digit, while "." and "-e3" are rejected.
    if (chiffres == 0) return false;
    if (i < fin && (texte[i] == 'e' || texte[i] == 'E')) {
        forme += 'e';
        ++i;
        if (i < fin && (texte[i] == '+' || texte[i] == '-')) forme += texte[i++];
        int chiffresExposant = 0;
        for (; i < fin && estChiffre(texte[i]); ++i) {
            forme += texte[i];
            ++chiffresExposant;
        }
        if (chiffresExposant == 0) return false;
    }
    if (i != fin) return false;

    Etendu v = 0;
    const auto [fin_lue, ec] = std::from_chars(forme.data(), forme.data() + forme.size(), v);
    // from_chars reports result_out_of_range for an exponent such as "1e99999", which makes this
    // false.
    if (ec != std::errc() || fin_lue != forme.data() + forme.size()) return false;
    valeur = v;
    return true;
}

Etendu DecimalDepuisTexte(std::string_view texte, char separateur) {
    Etendu valeur = 0;
    if (!EssayerDecimal(texte, separateur, valeur)) {
        throw ErreurConversion("« " + std::string(texte) + " » n'est pas une valeur décimale correcte");
    }
    return valeur;
}

std::string FormaterDecimal(Etendu valeur, int decimalesMax, char separateur) {
    // Only NaN compares unequal to itself.
    if (!std::isfinite(valeur)) return valeur != valeur ? "NAN" : (valeur < 0 ? "-INF" : "INF");

    // 18 significant digits, as the extended format carries, then the
    // rounding to `decimalesMax` is done on those digits.
    char tampon[64];
    // 17 digits after the point, plus the one before it, make 18 significant digits.
    const auto res = std::to_chars(tampon, tampon + sizeof tampon, valeur,
                                   std::chars_format::scientific, 17);
    std::string sci(tampon, res.ptr);
    const bool negatif = sci[0] == '-';
    if (negatif) sci.erase(0, 1);
    const size_t posE = sci.find('e');
    const int exposant = std::stoi(sci.substr(posE + 1));
    std::string chiffres;
    for (size_t k = 0; k < posE; ++k)
        if (estChiffre(sci[k])) chiffres += sci[k];

    if (exposant >= 18) {
        // Too large for a plain form: keep the scientific notation.
        std::string r = (negatif ? "-" : "") + sci;
        std::replace(r.begin(), r.end(), '.', separateur);
        return r;
    }

    // Digits as an integer part and a fraction part.
    std::string entier, fraction;
    if (exposant >= 0) {
        entier = chiffres.substr(0, static_cast<size_t>(exposant) + 1);
        fraction = chiffres.substr(static_cast<size_t>(exposant) + 1);
    } else {
        entier = "0";
        // For 1.25e-2, the fraction becomes "0" followed by the digits "125...".
        fraction = std::string(static_cast<size_t>(-exposant - 1), '0') + chiffres;
    }
    // Round half away from zero at decimalesMax.
    bool retenue = fraction.size() > static_cast<size_t>(decimalesMax) &&
                   fraction[static_cast<size_t>(decimalesMax)] >= '5';
    // The rounding digit was read before the fraction is cut. With decimalesMax 1, 9.96 gives
    // fraction "9", a carry, and nombre "99".
    fraction.resize(std::min(fraction.size(), static_cast<size_t>(decimalesMax)), '0');
    std::string nombre = entier + fraction;
    for (size_t k = nombre.size(); retenue && k-- > 0;) {
        if (nombre[k] == '9') {
            nombre[k] = '0';
        } else {
            ++nombre[k];
            retenue = false;
        }
    }
    // The carry runs through every digit, so "99" becomes "00" and then "100". With one fraction
    // digit, entier is "10" and the fraction "0" is dropped, which gives "10".
    if (retenue) nombre.insert(nombre.begin(), '1');
    const size_t tailleEntier = nombre.size() - fraction.size();
    entier = nombre.substr(0, tailleEntier);
    fraction = nombre.substr(tailleEntier);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    const size_t premier = entier.find_first_not_of('0');
    entier = premier == std::string::npos ? "0" : entier.substr(premier);

    std::string r;
    // A negative value that rounds to zero, such as -0.04 with one decimal, is written as "0"
    // rather than "-0".
    if (negatif && !(entier == "0" && fraction.empty())) r += '-';
    r += entier;
    if (!fraction.empty()) {
        r += separateur;
        r += fraction;
    }
    return r;
}

std::string FormaterReel(double valeur, char separateur) {
    char tampon[64];
    // Without a format or precision, to_chars writes the shortest text that reads back to the same
    // double.
    const auto res = std::to_chars(tampon, tampon + sizeof tampon, valeur);
    std::string r(tampon, res.ptr);
    std::replace(r.begin(), r.end(), '.', separateur);
    return r;
}

std::string MinusculesAscii(std::string_view texte) {
    std::string r(texte);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

} // namespace zonaplot
