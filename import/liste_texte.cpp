#include "liste_texte.h"

#include "erreur_import.h"

#include <charconv>
#include <limits>
#include <string>
#include <string_view>

namespace zonaplot {

namespace {

bool EstSeparateur(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r';
}

// The fields of one line, comment removed.
template <class Action> void PourChaqueChamp(std::string_view ligne, Action&& action) {
    size_t i = 0;
    while (i < ligne.size()) {
        while (i < ligne.size() && EstSeparateur(ligne[i]))
            ++i;
        const size_t debut = i;
        while (i < ligne.size() && !EstSeparateur(ligne[i]))
            ++i;
        if (i > debut && !action(ligne.substr(debut, i - debut))) return;
    }
}

// A whole field as a number, independent of the user's locale. A leading
// "+" is allowed, as most writers of these files may put it.
bool LireNombre(std::string_view champ, double& valeur) {
    if (!champ.empty() && champ.front() == '+') champ.remove_prefix(1);
    const char* fin = champ.data() + champ.size();
    const auto [ptr, ec] = std::from_chars(champ.data(), fin, valeur);
    // Out of range gives an infinite value: the point is skipped like one.
    if (ec == std::errc::result_out_of_range) {
        valeur = std::numeric_limits<double>::infinity();
        return ptr == fin;
    }
    return ec == std::errc() && ptr == fin;
}

// Names of columns: printable text without a digit.
bool EstEnTete(std::string_view ligne) {
    for (char c : ligne) {
        if (c >= '0' && c <= '9') return false;
        if ((c < ' ' || c > '~') && c != '\t' && c != '\r') return false;
    }
    return true;
}

} // namespace

Modele3D LireListeTexte(std::span<const uint8_t> octets) {
    const std::string_view texte(reinterpret_cast<const char*>(octets.data()), octets.size());
    Modele3D modele;
    size_t debut = 0;
    size_t numero = 0;
    bool premiereDonnee = true;
    while (debut < texte.size()) {
        size_t fin = texte.find('\n', debut);
        if (fin == std::string_view::npos) fin = texte.size();
        std::string_view ligne = texte.substr(debut, fin - debut);
        debut = fin + 1;
        ++numero;
        if (const size_t diese = ligne.find('#'); diese != std::string_view::npos)
            ligne = ligne.substr(0, diese);
        double xyz[3] = {0, 0, 0};
        int lus = 0;
        bool vide = true;
        PourChaqueChamp(ligne, [&](std::string_view champ) {
            vide = false;
            if (!LireNombre(champ, xyz[lus])) return false;
            return ++lus < 3;
        });
        if (vide) continue;
        if (lus < 3) {
            // "x y z" or "X;Y;Z" above the numbers.
            if (premiereDonnee && EstEnTete(ligne)) {
                premiereDonnee = false;
                continue;
            }
            throw ErreurLectureModele("ligne " + std::to_string(numero) +
                                      " : trois nombres sont attendus (x y z)");
        }
        premiereDonnee = false;
        AjouterSommet(modele, xyz[0], xyz[1], xyz[2]);
    }
    return modele;
}

} // namespace zonaplot
