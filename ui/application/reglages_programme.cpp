#include "reglages_programme.h"

#include <QCoreApplication>

namespace zonaplot::ui {

std::unique_ptr<QSettings> ReglagesProgramme() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QCoreApplication::organizationName(),
                                       QCoreApplication::applicationName());
}

bool EcrireReglages(QSettings& reglages) {
    reglages.sync();
    // A file that could not be parsed is written afresh when its folder
    // allows it: only an access error means that nothing was kept.
    return reglages.status() != QSettings::AccessError;
}

} // namespace zonaplot::ui
