// The application's error handler: the message with a full stop, and no
// exception crossing Qt's event loop.
#include <QCoreApplication>
#include <QEvent>
#include <stdexcept>

#include "outils_fenetres.h"
#include "ui/application/application_zonaplot.h"
#include "ui/application/protection.h"

namespace zonaplot::ui::test {
namespace {

// The message gains a full stop only when it lacks one; an empty message becomes a lone ".".
TEST(TexteErreur, UnPointFinalEstAjouteSIlManque) {
    const std::pair<const char*, const char*> cas[] = {
        {"Il s'est produit une erreur fichier", "Il s'est produit une erreur fichier."},
        {"Impossible de créer le fichier a.hol", "Impossible de créer le fichier a.hol."},
        {"Déjà fini.", "Déjà fini."},
        {"", "."},
    };
    // Streaming the message names the failing case in the test output.
    for (const auto& [message, attendu] : cas)
        EXPECT_EQ(TexteErreur(std::runtime_error(message)), QString::fromUtf8(attendu)) << message;
}

TEST(Proteger, LErreurVaALaMessagerieEtLeProgrammeContinue) {
    MessagerieEnregistree messagerie;
    bool apres = false;
    Proteger(messagerie, nullptr, [] { throw ErreurConversion("'x' n'est pas une valeur entière correcte"); });
    // Running this second call shows that the exception thrown by the first did not escape
    // Proteger.
    Proteger(messagerie, nullptr, [&] { apres = true; });
    EXPECT_TRUE(apres);
    EXPECT_EQ(messagerie.erreurs, QStringList({QString::fromUtf8("'x' n'est pas une valeur entière correcte.")}));
}

TEST(Proteger, LeManqueDeMemoireEstDitEnFrancais) {
    MessagerieEnregistree messagerie;
    // Out of memory is reported with a fixed French text, not with what() of std::bad_alloc.
    Proteger(messagerie, nullptr, [] { throw std::bad_alloc(); });
    EXPECT_EQ(messagerie.erreurs, QStringList({QString::fromUtf8("Mémoire insuffisante.")}));
}

class ObjetFautif : public QObject {
public:
    bool event(QEvent* e) override {
        // Only QEvent::User throws; every other event takes the base-class path.
        if (e->type() == QEvent::User) throw std::runtime_error("Erreur dans un gestionnaire");
        return QObject::event(e);
    }
};

TEST(ApplicationZonaplot, UneExceptionEchappeeEstMontreeApresLEvenement) {
    // The cast is null when the running application is not an ApplicationZonaplot, and the
    // assertion then stops the test.
    auto* application = dynamic_cast<ApplicationZonaplot*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    MessagerieEnregistree messagerie;
    application->FixerMessagerie(&messagerie);
    ObjetFautif objet;
    QEvent evenement(QEvent::User);
    // A false result shows the exception was caught inside delivery and the event counted as not
    // handled.
    EXPECT_FALSE(QCoreApplication::sendEvent(&objet, &evenement));
    EXPECT_TRUE(messagerie.erreurs.isEmpty()) << "not inside the failing event";
    // The error reaches the messagerie only once pending events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(messagerie.erreurs, QStringList({"Erreur dans un gestionnaire."}));
    // Cleared so that the local messagerie, destroyed at the end of the test, is not used
    // afterwards.
    application->FixerMessagerie(nullptr);
}

} // namespace
} // namespace zonaplot::ui::test
