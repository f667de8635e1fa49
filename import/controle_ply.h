#pragma once
// The length of a PLY or OFF file checked against what its header declares,
// before its rows are read: a file cut short, or declaring far more rows than
// it holds, is refused at once instead of being read up to its end and past.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zonaplot {

enum class CodagePly { Ascii, PetitBoutiste, GrandBoutiste };

enum class TypePly : uint8_t { I8, U8, I16, U16, I32, U32, F32, F64 };

// Bytes of a value of this type in a binary file.
int TaillePly(TypePly type);

struct ProprietePly {
    std::string Nom;
    TypePly Type = TypePly::F32; // of the value, or of a list's items
    bool Liste = false;
    TypePly TypeCompte = TypePly::U8; // of a list's count
};

struct ElementPly {
    std::string Nom;
    uint64_t Nombre = 0;
    std::vector<ProprietePly> Proprietes;
};

struct EntetePly {
    CodagePly Codage = CodagePly::Ascii;
    std::vector<ElementPly> Elements;
    // Where the body starts, just after the "end_header" line.
    size_t Debut = 0;
};

// The header, once the file has been checked: throws ErreurLectureModele
// when the header cannot be read (no "ply", an unknown format, type or line,
// an element of rows without property, which would take no room at all)
// or when the body is shorter than the elements declared: for a binary file
// every row is walked (lists included), for an ASCII file the non-empty
// lines are counted, one a row. The words of the file quoted in a reason
// keep printable ASCII only.
EntetePly ControlerPly(std::span<const uint8_t> octets);

// The same for OFF (and its variants COFF, NOFF, ...), which Assimp reads cut
// short without a word: after the counts line, one non-empty line per
// vertex and per face must follow ("#" comments aside).
void ControlerOff(std::span<const uint8_t> octets);

} // namespace zonaplot
