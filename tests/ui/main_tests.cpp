// Widget tests run on the offscreen platform, with the program's application
// object and title.
#include <gtest/gtest.h>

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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
