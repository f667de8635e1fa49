#pragma once
// A 3D model file made into the points of a scene, in one call.
#include "conversion.h"
#include "lecture_modele.h"
#include "options_import.h"

#include <filesystem>

namespace zonaplot {

// Throws ErreurImport (see LireModele3D).
ResultatImport ImporterModele3D(const std::filesystem::path& fichier, const OptionsImport& options);

} // namespace zonaplot
