#pragma once
// The documents last opened or saved, kept between sessions with QSettings
// under the application's organisation and name.
#include <QString>
#include <QStringList>

namespace zonaplot::ui {

class DocumentsRecents {
public:
    static constexpr int Nombre = 6;

    // Most recent first, at most Nombre, full paths.
    static QStringList Liste();
    // `chemin` goes to the top (once), the oldest beyond Nombre is dropped.
    // Both false when the list could not be written.
    static bool Ajouter(const QString& chemin);
    static bool Retirer(const QString& chemin);
};

} // namespace zonaplot::ui
