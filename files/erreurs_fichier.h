#pragma once
// Errors of the file layer. Their messages are the French texts the user sees.
#include <string>

#include "core/erreurs.h"

namespace zonaplot {

// A file that cannot be opened or read, or whose content is not what its
// kind requires. Always the same message, whatever went wrong.
class Efichier : public Erreur {
public:
    Efichier();
};

inline constexpr const char* MessageEfichier = "Il s'est produit une erreur fichier";

// A file that cannot be created or written; the target is left untouched.
class ErreurCreationFichier : public Erreur {
public:
    explicit ErreurCreationFichier(const std::string& nom);

protected:
    struct Message {
        std::string Texte;
    };
    explicit ErreurCreationFichier(Message message);
};

// A write that failed after it had begun to change the target: a file that
// could only be written in place (see EcrireFichierSur), a device or a pipe.
// What the target holds now is not to be trusted.
class ErreurFichierIncomplet : public ErreurCreationFichier {
public:
    explicit ErreurFichierIncomplet(const std::string& nom);
};

} // namespace zonaplot
