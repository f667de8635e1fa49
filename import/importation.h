#pragma once
// A 3D model file made into the points of a scene, in one call.
#include "conversion.h"
#include "lecture_modele.h"
#include "options_import.h"

#include <filesystem>

namespace zonaplot {

// Throws ErreurImport (see LireModele3D), also when the options leave no
// point (VerifierImport).
ResultatImport ImporterModele3D(const std::filesystem::path& fichier, const OptionsImport& options);

// `resultat` when it has points; ErreurImport naming `fichier` otherwise.
ResultatImport VerifierImport(ResultatImport resultat, const std::filesystem::path& fichier);

} // namespace zonaplot
