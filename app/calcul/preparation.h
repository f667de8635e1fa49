#pragma once
// From the defaults, the file read and the options to what "Calculer" reads.
#include <string>
#include <vector>

#include "core/calcul.h"
#include "core/reglages.h"
#include "core/scene.h"
#include "files/choix_fichier.h"
#include "options_ligne.h"

namespace zonaplot {

struct CalculPrepare {
    std::vector<THoloObj> Points;
    SaisieReglages Reglages;
    SaisieCouleurs Couleurs;
};

// The settings of a fresh start; then a document applies what it stores,
// with the mode memory as its clicks would; then the options override. A
// --mode acts as a click on that mode's button (so, without --etendue, the
// field takes the value remembered for that mode). Decimal texts written
// with a comma are made readable with a point, so a document written under
// either locale computes; a text that reads under neither is left as it is
// for the computation to refuse with its usual message.
CalculPrepare Preparer(const FichierScene& fichier, const OptionsLigne& options);

// `texte` readable with a point as decimal separator when it reads with a
// comma; otherwise unchanged.
std::string DecimalAvecPoint(const std::string& texte);

// Latin-1 bytes (a document's texts) as UTF-8.
std::string Utf8DepuisLatin1(const std::string& octets);

// The message as the window shows it: with a final full stop.
std::string AvecPointFinal(std::string message);

} // namespace zonaplot
