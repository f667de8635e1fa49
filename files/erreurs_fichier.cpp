#include "erreurs_fichier.h"

namespace zonaplot {

Efichier::Efichier() : Erreur(MessageEfichier) {}

ErreurCreationFichier::ErreurCreationFichier(const std::string& nom)
    : Erreur("Impossible de créer le fichier " + nom) {}

ErreurCreationFichier::ErreurCreationFichier(Message message) : Erreur(message.Texte) {}

ErreurFichierIncomplet::ErreurFichierIncomplet(const std::string& nom)
    : ErreurCreationFichier(Message{"Le fichier " + nom + " n'a été écrit qu'en partie"}) {}

} // namespace zonaplot
