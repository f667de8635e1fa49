// Qt's own dialogs speak French once the program has started, and the real
// question box about unsaved changes maps its buttons to the answers.
#include "outils_fenetres.h"
#include "ui/application/application_zonaplot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace zonaplot::ui::test {
namespace {

// The test program starts with the program's application object, as the
// program does.
TEST(TextesDeQt, EnFrancaisApresLeDemarrage) {
    auto* application = dynamic_cast<ApplicationZonaplot*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    ASSERT_TRUE(application->TraductionsQtChargees())
        << "qtbase_fr.qm is missing: install qt6-translations-l10n "
           "(scripts/installer-dependances.sh)";
    const std::pair<const char*, const char*> textes[] = {
        {"QPlatformTheme", "Cancel"},
        {"QFileDialog", "Look in:"},
        {"QFileDialog", "File &name:"},
        {"QPrintDialog", "Print"},
    };
    for (const auto& [contexte, source] : textes) {
        const QString traduit = QCoreApplication::translate(contexte, source);
        EXPECT_NE(traduit, QString::fromLatin1(source)) << contexte << ": " << source;
    }
    QDialogButtonBox boutons(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    EXPECT_EQ(boutons.button(QDialogButtonBox::Cancel)->text().toStdString(), "Annuler");
    EXPECT_EQ(boutons.button(QDialogButtonBox::Open)->text().toStdString(), "Ouvrir");
}

// Runs DialoguesQt::DemanderEnregistrer while `agir` works the box that it
// shows; `lu` gets the box's title, text and button captions.
ReponseEnregistrer Repondre(const std::function<void(QMessageBox&)>& agir, QStringList& lu) {
    bool vue = false;
    QTimer::singleShot(0, [&] {
        auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (boite == nullptr) return;
        vue = true;
        lu << boite->windowTitle() << boite->text();
        for (QMessageBox::StandardButton quel :
             {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            if (QAbstractButton* b = boite->button(quel)) lu << b->text();
        lu << QString::number(boite->buttons().size());
        agir(*boite);
    });
    // Closes the box if the test could not reach it, instead of hanging.
    QTimer::singleShot(5000, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    DialoguesQt dialogues;
    const ReponseEnregistrer r = dialogues.DemanderEnregistrer(
        nullptr, QStringLiteral("Enregistrer les modifications de « a.hol » ?"));
    EXPECT_TRUE(vue) << "the box was not shown";
    return r;
}

TEST(QuestionEnregistrer, BoutonsEnFrancaisEtReponses) {
    const auto cliquer = [](QMessageBox::StandardButton quel) {
        return [quel](QMessageBox& b) { b.button(quel)->click(); };
    };
    const auto touche = [](Qt::Key t) { return [t](QMessageBox& b) { QTest::keyClick(&b, t); }; };
    struct Cas {
        const char* nom;
        std::function<void(QMessageBox&)> agir;
        ReponseEnregistrer attendue;
    } const cas[] = {
        {"Oui", cliquer(QMessageBox::Yes), ReponseEnregistrer::Oui},
        {"Non", cliquer(QMessageBox::No), ReponseEnregistrer::Non},
        {"Annuler", cliquer(QMessageBox::Cancel), ReponseEnregistrer::Annuler},
        {"Esc", touche(Qt::Key_Escape), ReponseEnregistrer::Annuler},
        {"Enter", touche(Qt::Key_Return), ReponseEnregistrer::Oui},
        {"close box", [](QMessageBox& b) { b.close(); }, ReponseEnregistrer::Annuler},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QStringList lu;
        EXPECT_EQ(Repondre(c.agir, lu), c.attendue);
        lu.replaceInStrings(QStringLiteral("&"), QString());
        EXPECT_EQ(lu.join('|').toStdString(),
                  "Zonaplot|Enregistrer les modifications de « a.hol » ?|Oui|Non|Annuler|3");
    }
}

} // namespace
} // namespace zonaplot::ui::test
