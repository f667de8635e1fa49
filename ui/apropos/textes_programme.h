#pragma once
// The texts the program shows in its own windows: the help, a file beside
// the program, and the licence, carried inside the program.
#include <QString>

namespace zonaplot::ui {

// "Zonaplot" and the version of the build.
QString VersionProgramme();

// The help text, beside the program file.
QString CheminAide();

// The help read from `chemin` (UTF-8). Throws Erreur naming the file and
// the reason when it cannot be read: missing, a folder or a device, not
// readable, larger than a help text can be.
QString LireAide(const QString& chemin);

// The full text of the GNU General Public License, version 3.
QString TexteLicence();

} // namespace zonaplot::ui
