// Widget tests run on the offscreen platform, with the program's application
// object and title.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>
#include <cstdlib>

#include "ui/application/application_zonaplot.h"

namespace {
// The offscreen platform reports every window operation it lacks.
void FiltrerMessages(QtMsgType type, const QMessageLogContext& contexte, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, contexte, message)));
}
} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(FiltrerMessages);
    zonaplot::ui::ApplicationZonaplot application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zonaplot"));
    QCoreApplication::setOrganizationName(QStringLiteral("Zonaplot"));
    // The recent documents the tests open or save go to a folder of their
    // own, never to the user's settings.
    const QTemporaryDir reglages;
    if (!reglages.isValid()) return 1;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, reglages.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
