/*
 * Reads an ASCII OFF file into a Modele3D, after ControlerOff has checked it. Lines are taken one
 * at a time and cut at '#'. Mots splits them into words, and Nombre parses each word whole. A
 * state moves from the header to the counts, then the announced vertices, then the announced
 * faces. Vertices go through AjouterSommet and faces through AjouterPolygone, with places giving
 * each file vertex its model index.
 */
#include "lecture_off.h"

#include "controle_ply.h"
#include "erreur_import.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace zonaplot {

namespace {

// The words of a line, one after the other.
class Mots {
  public:
    explicit Mots(std::string_view ligne) : ligne_(ligne) {}

    // Skips blanks first: space, tab and carriage return, so CRLF lines read too. Then it takes
    // the next run of non-blanks. It returns false once the line is used up, and each call resumes
    // where the last one stopped.
    bool Suivant(std::string_view& mot) {
        while (i_ < ligne_.size() && (ligne_[i_] == ' ' || ligne_[i_] == '\t' || ligne_[i_] == '\r'))
            ++i_;
        if (i_ >= ligne_.size()) return false;
        const size_t debut = i_;
        while (i_ < ligne_.size() && ligne_[i_] != ' ' && ligne_[i_] != '\t' && ligne_[i_] != '\r')
            ++i_;
        mot = ligne_.substr(debut, i_ - debut);
        return true;
    }

  private:
    std::string_view ligne_;
    size_t i_ = 0;
};

// from_chars refuses a leading '+', so it is dropped first. The whole word must be consumed, so
// "1.5" fails as an integer and "3x" fails for any type.
template <class T> bool Nombre(std::string_view mot, T& valeur) {
    if (!mot.empty() && mot.front() == '+') mot.remove_prefix(1);
    const auto [ptr, ec] = std::from_chars(mot.data(), mot.data() + mot.size(), valeur);
    return ec == std::errc() && ptr == mot.data() + mot.size();
}

[[noreturn]] void RefuserLigne(size_t numero, const std::string& raison) {
    throw ErreurLectureModele("fichier OFF : ligne " + std::to_string(numero) + " : " + raison);
}

} // namespace

Modele3D LireOff(std::span<const uint8_t> octets) {
    ControlerOff(octets);
    const std::string_view texte(reinterpret_cast<const char*>(octets.data()), octets.size());
    Modele3D modele;
    std::vector<uint32_t> places; // the file's vertices in the model, or SommetIgnore
    std::vector<uint32_t> coins;
    uint64_t sommets = 0, faces = 0;
    enum class Etape { EnTete, Comptes, Sommets, Faces } etape = Etape::EnTete;
    uint64_t facesLues = 0;
    size_t numero = 0;
    size_t i = 0;
    // Stops at the end of the text or as soon as the announced faces are read; nothing after them
    // is looked at.
    while (i < texte.size() && !(etape == Etape::Faces && facesLues == faces)) {
        size_t fin = texte.find('\n', i);
        if (fin == std::string_view::npos) fin = texte.size();
        std::string_view ligne = texte.substr(i, fin - i);
        i = fin + 1;
        ++numero;
        if (const size_t diese = ligne.find('#'); diese != std::string_view::npos)
            ligne = ligne.substr(0, diese);
        Mots mots(ligne);
        std::string_view mot;
        if (!mots.Suivant(mot)) continue;
        switch (etape) {
        case Etape::EnTete: {
            // [ST][C][N][4][n]OFF; the checks have seen "OFF" at the end.
            const std::string_view prefixe = mot.substr(0, mot.size() - 3);
            if (prefixe.find('4') != std::string_view::npos || prefixe.find('n') != std::string_view::npos)
                throw ErreurLectureModele("fichier OFF à plus de trois dimensions (« " +
                                          Citer(mot, 10) + " ») : non lu");
            // When the header is alone on its line, the counts are on the next line. Otherwise
            // they follow on the same line, as in "OFF 8 6 12", where mot already holds "8" for
            // the counts.
            if (!mots.Suivant(mot)) {
                etape = Etape::Comptes;
                continue;
            }
            if (mot == "BINARY") throw ErreurLectureModele("fichier OFF binaire : non lu");
            [[fallthrough]];
        }
        case Etape::Comptes: {
            // The checks have read both counts.
            Nombre(mot, sommets);
            mots.Suivant(mot);
            // A third count, the edges, is never read.
            Nombre(mot, faces);
            places.reserve(sommets);
            modele.Sommets.reserve(sommets);
            etape = sommets > 0 ? Etape::Sommets : Etape::Faces;
            continue;
        }
        case Etape::Sommets: {
            double xyz[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                // At k = 0 the first coordinate is already in mot; words after z are not read.
                if ((k > 0 && !mots.Suivant(mot)) || !Nombre(mot, xyz[k]))
                    RefuserLigne(numero, "trois coordonnées sont attendues (x y z)");
            }
            const int64_t p = AjouterSommet(modele, xyz[0], xyz[1], xyz[2]);
            // Skipped vertices keep a slot, so the file indices in the faces still land on the
            // right entry.
            places.push_back(p < 0 ? SommetIgnore : static_cast<uint32_t>(p));
            if (places.size() == sommets) etape = Etape::Faces;
            continue;
        }
        case Etape::Faces: {
            ++facesLues;
            uint64_t n = 0;
            if (!Nombre(mot, n)) RefuserLigne(numero, "le nombre de coins de la face est illisible");
            coins.clear();
            for (uint64_t k = 0; k < n; ++k) {
                uint64_t indice = 0;
                if (!mots.Suivant(mot)) RefuserLigne(numero, "la face a moins de coins qu'annoncé");
                // A number that is not an unsigned integer, such as "-1" or "2.5", is reported as
                // out of range with its value; anything else is unreadable.
                if (!Nombre(mot, indice)) {
                    double autre = 0;
                    if (!Nombre(mot, autre)) RefuserLigne(numero, "indice de sommet illisible");
                    throw ErreurFaceHorsLimites(facesLues, autre, sommets);
                }
                if (indice >= sommets)
                    throw ErreurFaceHorsLimites(facesLues, static_cast<double>(indice), sommets);
                coins.push_back(places[indice]);
            }
            AjouterPolygone(modele, coins);
            continue;
        }
        }
    }
    return modele;
}

} // namespace zonaplot
