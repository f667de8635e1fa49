#pragma once
// A model that cannot be read. The message names the file and the reason:
// "Le modèle 3D « nom » n'a pas pu être lu : raison".
#include "core/erreurs.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zonaplot {

class ErreurImport : public Erreur {
  public:
    ErreurImport(const std::string& nomFichier, const std::string& raison);
    const std::string& Raison() const { return raison_; }

  private:
    std::string raison_;
};

// Thrown by the format readers with the reason alone; the loader adds the
// file's name.
class ErreurLectureModele : public Erreur {
  public:
    using Erreur::Erreur;
};

// Words of a file quoted in a reason: printable ASCII only (anything else
// becomes "?"), at most `longueur` characters then "...", so that a file of
// junk puts no raw bytes nor control characters in front of the user.
std::string Citer(std::string_view mot, size_t longueur = 40);

// A face (counted from 1 in the file's order) naming a vertex the file does
// not have (vertices counted from 0, as the formats number them).
ErreurLectureModele ErreurFaceHorsLimites(uint64_t face, double indice, uint64_t sommets);

} // namespace zonaplot
