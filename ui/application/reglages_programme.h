#pragma once
// The one place where the program keeps what it remembers between sessions
// (recent documents, import options, the settings that no document holds,
// the windows' places, the file dialogs' folders): an INI file of the user's
// configuration folder, under the application's organisation and name.
#include <QSettings>
#include <memory>

namespace zonaplot::ui {

std::unique_ptr<QSettings> ReglagesProgramme();

// Writes `reglages` to its file now; false when the file cannot be written
// (a read-only folder or file). Reading never fails: what cannot be read is
// simply not there.
bool EcrireReglages(QSettings& reglages);

} // namespace zonaplot::ui
