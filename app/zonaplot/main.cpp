// Zonaplot: the window program.
#include <QMetaObject>

#include "ui/application/application_zonaplot.h"
#include "ui/application/demarrage.h"
#include "ui/application/messagerie.h"
#include "ui/principal/dialogues.h"
#include "ui/principal/fenetre_principale.h"

int main(int argc, char** argv) {
    zonaplot::ui::ApplicationZonaplot application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zonaplot"));
    // Where QSettings keeps the recent documents.
    QCoreApplication::setOrganizationName(QStringLiteral("Zonaplot"));

    zonaplot::ui::Messagerie messagerie;
    zonaplot::ui::DialoguesQt dialogues;
    application.FixerMessagerie(&messagerie);

    zonaplot::ui::Fenetres fenetres = zonaplot::ui::CreerFenetres(messagerie, dialogues);
    fenetres.F->show();
    // Once the window is up, so that an error box comes over it.
    QStringList fichiers = QCoreApplication::arguments();
    fichiers.removeFirst();
    QMetaObject::invokeMethod(
        fenetres.F.get(),
        [&fenetres, fichiers] { zonaplot::ui::OuvrirFichiersDemandes(*fenetres.F, fichiers); },
        Qt::QueuedConnection);
    return QApplication::exec();
}
