#pragma once
// Errors of the file layer. Their messages are the French texts the user sees.
#include <string>

#include "core/erreurs.h"

namespace zonaplot {

inline constexpr const char* MessageEfichier = "Il s'est produit une erreur fichier";

// A file that cannot be opened or read, or whose content is not what its
// kind requires. The message always begins with the same sentence; when the
// reader knows it, a second one names the file and says what is wrong with
// it ("Le fichier « a.hol » n'existe pas").
class Efichier : public Erreur {
public:
    Efichier();
    // `cause` completes "Le fichier « nom » ...": "n'existe pas".
    explicit Efichier(std::string cause);
    Efichier(const std::string& nom, std::string cause);
    // Empty for the bare message.
    const std::string& Cause() const { return cause_; }

private:
    std::string cause_;
};

// Why a file could not be opened or read, from the system's error number,
// to complete "Le fichier « nom » ...".
std::string CauseLecture(int erreur);

// Why a file could not be created or written, from the system's error
// number, as a sentence ("Le disque est plein").
std::string CauseEcriture(int erreur);

// A file that cannot be created or written; the target is left untouched.
// With a cause, the message goes on with it: "Impossible de créer le fichier
// X. Le disque est plein".
class ErreurCreationFichier : public Erreur {
public:
    explicit ErreurCreationFichier(const std::string& nom, const std::string& cause = {});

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
    explicit ErreurFichierIncomplet(const std::string& nom, const std::string& cause = {});
};

} // namespace zonaplot
