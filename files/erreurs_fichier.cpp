/*
 * Turns system error numbers into the French phrases that file errors show, and builds the
 * messages of the three exception types. Read causes are fragments that complete "Le fichier « nom
 * » ...". Write causes are whole sentences appended after ". ".
 */
#include "erreurs_fichier.h"

#include <cerrno>
#include <utility>

namespace zonaplot {

namespace {

// With an empty cause nothing is added, so ErreurCreationFichier(nom) gives just "Impossible de
// créer le fichier X".
std::string AvecCause(std::string message, const std::string& cause) {
    if (!cause.empty()) message += ". " + cause;
    return message;
}

} // namespace

// The bare message; Cause() then returns the empty string.
Efichier::Efichier() : Erreur(MessageEfichier) {}

// No file name: the cause follows "Le fichier" directly. DecoderListe uses this form, since it has
// only bytes.
Efichier::Efichier(std::string cause)
    : Erreur(std::string(MessageEfichier) + ". Le fichier " + cause), cause_(std::move(cause)) {}

// The name is set between French guillemets, and the cause is kept so that callers can read it
// through Cause().
Efichier::Efichier(const std::string& nom, std::string cause)
    : Erreur(std::string(MessageEfichier) + ". Le fichier « " + nom + " » " + cause), cause_(std::move(cause)) {}

// Error numbers that no case covers still give a phrase, with the number itself in it.
std::string CauseLecture(int erreur) {
    switch (erreur) {
    case ENOENT: return "n'existe pas";
    case ENOTDIR: return "n'existe pas : un élément de son chemin n'est pas un dossier";
    case EACCES:
    case EPERM: return "ne peut pas être lu : accès refusé";
    case EISDIR: return "est un dossier, pas un fichier";
    case ELOOP: return "ne peut pas être ouvert : trop de liens symboliques à la suite";
    case ENAMETOOLONG: return "a un nom trop long";
    case EIO: return "ne peut pas être lu : erreur d'entrée-sortie";
    case EMFILE:
    case ENFILE: return "ne peut pas être ouvert : trop de fichiers sont déjà ouverts";
    case ENXIO:
    case ENODEV: return "désigne un périphérique absent";
    default: break;
    }
    return "ne peut pas être lu (erreur système n° " + std::to_string(erreur) + ")";
}

// Each case starts with a capital letter, because AvecCause places it after ". ".
std::string CauseEcriture(int erreur) {
    switch (erreur) {
    case ENOENT: return "Son dossier n'existe pas";
    case ENOTDIR: return "Un élément de son chemin n'est pas un dossier";
    case EACCES:
    case EPERM: return "Accès refusé : l'écriture n'y est pas permise";
    case EROFS: return "Le système de fichiers est en lecture seule";
    case ENOSPC: return "Le disque est plein";
    case EDQUOT: return "Le quota de disque est dépassé";
    case EISDIR: return "C'est un dossier";
    case ENAMETOOLONG: return "Le nom est trop long";
    case ELOOP: return "Trop de liens symboliques à la suite";
    case EFBIG: return "Le fichier serait trop gros";
    case EIO: return "Erreur d'entrée-sortie";
    case EPIPE: return "Le programme qui lisait la sortie s'est arrêté";
    case ENXIO: return "Aucun programme ne lit ce tube";
    case ETXTBSY: return "Le fichier est en cours d'utilisation";
    case EMFILE:
    case ENFILE: return "Trop de fichiers sont déjà ouverts";
    default: break;
    }
    return "Erreur système n° " + std::to_string(erreur);
}

ErreurCreationFichier::ErreurCreationFichier(const std::string& nom, const std::string& cause)
    : Erreur(AvecCause("Impossible de créer le fichier " + nom, cause)) {}

// Takes the finished text as it is, so a subclass can open with a sentence other than "Impossible
// de créer".
ErreurCreationFichier::ErreurCreationFichier(Message message) : Erreur(message.Texte) {}

// Derived from ErreurCreationFichier, so a handler that catches that type also catches a partial
// write, whose message says so.
ErreurFichierIncomplet::ErreurFichierIncomplet(const std::string& nom, const std::string& cause)
    : ErreurCreationFichier(Message{AvecCause("Le fichier " + nom + " n'a été écrit qu'en partie", cause)}) {}

} // namespace zonaplot
