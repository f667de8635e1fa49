#include "importation.h"

namespace zonaplot {

ResultatImport ImporterModele3D(const std::filesystem::path& fichier,
                                const OptionsImport& options) {
    return ConvertirModele(LireModele3D(fichier), options);
}

} // namespace zonaplot
