/*
 * Checks PLY and OFF files before they are decoded. ControlerPly reads the PLY header line by line
 * into an EntetePly of elements and their properties. It then makes sure the body is long enough
 * for every declared element without decoding a value: in ASCII it counts non-blank lines, in
 * binary it walks row widths and list counts. ControlerOff compares the vertex and face counts
 * after the OFF keyword with the number of non-comment lines. Both throw ErreurLectureModele
 * through Refuser.
 */
#include "controle_ply.h"

#include "erreur_import.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zonaplot {

namespace {

[[noreturn]] void Refuser(const std::string& raison) {
    throw ErreurLectureModele(raison);
}

// Classic names (char, uchar, short…) and sized ones (int8, uint8, int16…) map to the same types.
// Matching is exact, so any other spelling ends the read.
TypePly LireType(std::string_view type) {
    static constexpr std::pair<std::string_view, TypePly> types[] = {
        {"char", TypePly::I8},     {"uchar", TypePly::U8},    {"int8", TypePly::I8},
        {"uint8", TypePly::U8},    {"short", TypePly::I16},   {"ushort", TypePly::U16},
        {"int16", TypePly::I16},   {"uint16", TypePly::U16},  {"int", TypePly::I32},
        {"uint", TypePly::U32},    {"int32", TypePly::I32},   {"uint32", TypePly::U32},
        {"float", TypePly::F32},   {"float32", TypePly::F32}, {"double", TypePly::F64},
        {"float64", TypePly::F64}};
    for (const auto& [nom, t] : types)
        if (nom == type) return t;
    Refuser("en-tête PLY : type « " + Citer(type) + " » inconnu");
}

// Splits on spaces, tabs and carriage returns, so a CRLF header reads like an LF one. Runs of
// separators give no empty words, and a blank line gives an empty list.
std::vector<std::string_view> Mots(std::string_view ligne) {
    std::vector<std::string_view> mots;
    size_t i = 0;
    while (i < ligne.size()) {
        while (i < ligne.size() && (ligne[i] == ' ' || ligne[i] == '\t' || ligne[i] == '\r'))
            ++i;
        const size_t debut = i;
        while (i < ligne.size() && ligne[i] != ' ' && ligne[i] != '\t' && ligne[i] != '\r')
            ++i;
        if (i > debut) mots.push_back(ligne.substr(debut, i - debut));
    }
    return mots;
}

// A line holding at least one word (what Mots would find), without building
// the words.
bool Significative(std::string_view ligne) {
    return ligne.find_first_not_of(" \t\r") != std::string_view::npos;
}

// Reads an unsigned integer of `taille` bytes in the file's byte order. For bytes 01 02 with
// taille 2, little-endian gives 0x0201 = 513 and big-endian gives 0x0102 = 258.
uint64_t LireCompte(const uint8_t* p, int taille, bool grandBoutiste) {
    uint64_t v = 0;
    for (int i = 0; i < taille; ++i) {
        const int octet = grandBoutiste ? i : taille - 1 - i;
        v = (v << 8) | p[octet];
    }
    // A negative signed count reads as a huge one, which the length test refuses.
    return v;
}

} // namespace

int TaillePly(TypePly type) {
    switch (type) {
    case TypePly::I8:
    case TypePly::U8: return 1;
    case TypePly::I16:
    case TypePly::U16: return 2;
    case TypePly::I32:
    case TypePly::U32:
    case TypePly::F32: return 4;
    case TypePly::F64: return 8;
    }
    return 1;
}

EntetePly ControlerPly(std::span<const uint8_t> octets) {
    const std::string_view texte(reinterpret_cast<const char*>(octets.data()), octets.size());
    size_t position = 0;
    // Returns the next header line without its '\n' and moves position past it. It throws when no
    // newline is left, so the loop below ends either at end_header or with a refusal.
    const auto ligneSuivante = [&]() -> std::string_view {
        const size_t fin = texte.find('\n', position);
        if (fin == std::string_view::npos) Refuser("en-tête PLY incomplet");
        const std::string_view ligne = texte.substr(position, fin - position);
        position = fin + 1;
        return ligne;
    };

    // The first line must hold the single word ply; trailing spaces or a CR still match.
    if (Mots(ligneSuivante()) != std::vector<std::string_view>{"ply"})
        Refuser("ce n'est pas un fichier PLY");
    EntetePly entete;
    bool formatVu = false;
    std::vector<ElementPly>& elements = entete.Elements;
    for (;;) {
        const std::vector<std::string_view> mots = Mots(ligneSuivante());
        if (mots.empty()) continue;
        if (mots[0] == "end_header") break;
        if (mots[0] == "comment" || mots[0] == "obj_info") continue;
        // The third word, the version, is not checked. A later format line overrides an earlier
        // one.
        if (mots[0] == "format" && mots.size() == 3) {
            if (mots[1] == "ascii")
                entete.Codage = CodagePly::Ascii;
            else if (mots[1] == "binary_little_endian")
                entete.Codage = CodagePly::PetitBoutiste;
            else if (mots[1] == "binary_big_endian")
                entete.Codage = CodagePly::GrandBoutiste;
            else
                Refuser("en-tête PLY : format « " + Citer(mots[1]) + " » inconnu");
            formatVu = true;
        } else if (mots[0] == "element" && mots.size() == 3) {
            ElementPly e;
            e.Nom = std::string(mots[1]);
            // The count must be the whole word: trailing characters, or a value too large for the
            // field, are refused.
            const auto [ptr, ec] =
                std::from_chars(mots[2].data(), mots[2].data() + mots[2].size(), e.Nombre);
            if (ec != std::errc() || ptr != mots[2].data() + mots[2].size())
                Refuser("en-tête PLY : nombre d'éléments « " + Citer(mots[2]) + " » illisible");
            elements.push_back(std::move(e));
        } else if (mots[0] == "property" && !elements.empty()) {
            ProprietePly p;
            if (mots.size() == 5 && mots[1] == "list") {
                p.Liste = true;
                p.TypeCompte = LireType(mots[2]);
                // A list's count is read as an integer by LireCompte, so a floating type is
                // refused.
                if (p.TypeCompte == TypePly::F32 || p.TypeCompte == TypePly::F64)
                    Refuser("en-tête PLY : le nombre d'une liste n'est pas un entier");
                p.Type = LireType(mots[3]);
                p.Nom = std::string(mots[4]);
            } else if (mots.size() == 3) {
                p.Type = LireType(mots[1]);
                p.Nom = std::string(mots[2]);
            } else {
                Refuser("en-tête PLY : propriété illisible");
            }
            elements.back().Proprietes.push_back(p);
        } else {
            Refuser("en-tête PLY : ligne « " + Citer(mots[0]) + " » inconnue");
        }
    }
    // Offset of the first body byte, just past the newline of end_header; every check below
    // measures from here.
    entete.Debut = position;
    if (!formatVu) Refuser("en-tête PLY sans format");
    // Rows of nothing take no room: a few bytes could declare billions.
    for (const ElementPly& e : elements)
        if (e.Nombre > 0 && e.Proprietes.empty())
            Refuser("en-tête PLY : l'élément « " + Citer(e.Nom) + " » n'a aucune propriété");
    // At least one element named vertex must have rows; other elements may be present or absent.
    const bool sommets = std::any_of(elements.begin(), elements.end(), [](const ElementPly& e) {
        return e.Nom == "vertex" && e.Nombre > 0;
    });
    if (!sommets) Refuser("le modèle ne contient aucun sommet");

    const uint64_t reste = octets.size() - position;
    const std::string tronque =
        "fichier PLY tronqué : il s'arrête avant la fin des éléments annoncés";
    if (entete.Codage == CodagePly::Ascii) {
        uint64_t attendues = 0;
        for (const ElementPly& e : elements) {
            attendues += e.Nombre;
            if (attendues > reste) Refuser(tronque); // at least one byte a row
        }
        // Counts non-blank lines until every declared row is found. Blank lines in between are
        // skipped, and values are not read. With 8 vertices and 12 faces, 20 such lines are
        // needed.
        uint64_t lignes = 0;
        size_t i = position;
        while (i < texte.size() && lignes < attendues) {
            size_t fin = texte.find('\n', i);
            if (fin == std::string_view::npos) fin = texte.size();
            if (Significative(texte.substr(i, fin - i))) ++lignes;
            i = fin + 1;
        }
        if (lignes < attendues) Refuser(tronque);
        return entete;
    }

    const bool grandBoutiste = entete.Codage == CodagePly::GrandBoutiste;
    uint64_t curseur = 0;
    for (const ElementPly& e : elements) {
        bool queDesScalaires = true;
        uint64_t tailleLigne = 0;
        for (const ProprietePly& p : e.Proprietes) {
            if (p.Liste) queDesScalaires = false;
            tailleLigne += static_cast<uint64_t>(TaillePly(p.Type));
        }
        // Fixed-width rows: three float properties give 12 bytes a row, so 1000 vertices need
        // 12000 bytes.
        if (queDesScalaires) {
            // Compared by division: the product of a forged count can overflow.
            if (e.Nombre > (reste - curseur) / tailleLigne) Refuser(tronque);
            curseur += e.Nombre * tailleLigne;
            continue;
        }
        // A row with a list has a variable width, so rows are walked one by one, reading each
        // list's count from the body.
        for (uint64_t ligne = 0; ligne < e.Nombre; ++ligne) {
            for (const ProprietePly& p : e.Proprietes) {
                const auto taille = static_cast<uint64_t>(TaillePly(p.Type));
                if (!p.Liste) {
                    if (reste - curseur < taille) Refuser(tronque);
                    curseur += taille;
                    continue;
                }
                const int tailleCompte = TaillePly(p.TypeCompte);
                if (reste - curseur < static_cast<uint64_t>(tailleCompte)) Refuser(tronque);
                const uint64_t n =
                    LireCompte(octets.data() + position + curseur, tailleCompte, grandBoutiste);
                curseur += static_cast<uint64_t>(tailleCompte);
                // A face row with a uchar count of 3 and int items takes 1 + 3 × 4 = 13 bytes.
                if (n > (reste - curseur) / taille) Refuser(tronque);
                curseur += n * taille;
            }
        }
    }
    return entete;
}

void ControlerOff(std::span<const uint8_t> octets) {
    const std::string_view texte(reinterpret_cast<const char*>(octets.data()), octets.size());
    // Significant lines, comments removed: the first two are kept, the
    // others only counted (a large model has millions).
    std::string_view lignes[2];
    uint64_t nombreLignes = 0;
    size_t i = 0;
    while (i < texte.size()) {
        size_t fin = texte.find('\n', i);
        if (fin == std::string_view::npos) fin = texte.size();
        std::string_view ligne = texte.substr(i, fin - i);
        i = fin + 1;
        // Everything from '#' on is dropped, on any line, so a line holding only a comment is not
        // counted.
        if (const size_t diese = ligne.find('#'); diese != std::string_view::npos)
            ligne = ligne.substr(0, diese);
        if (!Significative(ligne)) continue;
        if (nombreLignes < 2) lignes[nombreLignes] = ligne;
        ++nombreLignes;
    }
    if (nombreLignes == 0) Refuser("ce n'est pas un fichier OFF");
    // "OFF" alone with the counts on the next line, or "OFF nv nf ne".
    std::vector<std::string_view> mots = Mots(lignes[0]);
    // Any first word ending in OFF passes, such as COFF or NOFF. lignes[0] is significant, so mots
    // holds at least one word.
    if (mots[0].size() < 3 || mots[0].substr(mots[0].size() - 3) != "OFF")
        Refuser("ce n'est pas un fichier OFF");
    size_t premiere = 1;
    mots.erase(mots.begin());
    // When the keyword stands alone, the counts come from the next significant line, and the data
    // start one line later.
    if (mots.empty()) {
        if (nombreLignes < 2)
            Refuser("fichier OFF tronqué : les nombres de sommets et de faces manquent");
        mots = Mots(lignes[1]);
        premiere = 2;
    }
    // Only the vertex and face counts are read; a third word, such as the edge count, is ignored.
    uint64_t nombres[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        if (static_cast<size_t>(k) >= mots.size())
            Refuser("fichier OFF : nombres de sommets et de faces illisibles");
        const std::string_view m = mots[static_cast<size_t>(k)];
        const auto [ptr, ec] = std::from_chars(m.data(), m.data() + m.size(), nombres[k]);
        if (ec != std::errc() || ptr != m.data() + m.size())
            Refuser("fichier OFF : nombres de sommets et de faces illisibles");
    }
    if (nombres[0] == 0) Refuser("le modèle ne contient aucun sommet");
    // Each vertex and each face needs its own line. The second test subtracts only after the first
    // has passed, so it cannot wrap. Example: "OFF", then "3 1 0", then three vertex lines and one
    // face line gives 6 lines, premiere 2 and donnees 4; 3 ≤ 4 and 1 ≤ 1 pass.
    const uint64_t donnees = nombreLignes - premiere;
    if (nombres[0] > donnees || nombres[1] > donnees - nombres[0])
        Refuser("fichier OFF tronqué : il s'arrête avant la fin des sommets et des faces annoncés");
}

} // namespace zonaplot
