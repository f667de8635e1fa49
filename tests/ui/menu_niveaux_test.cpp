// Actions > Niveaux: the rule of the 256 levels, chosen in the menu; the
// clipped rule asks its k, a cancel leaves the rule as it was; the submenu
// follows "256 niv." and the computation's lock; the real question.
#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>

#include "outils_fenetres.h"

namespace zonaplot::ui::test {
namespace {

class MenuNiveaux : public FenetresTest {
protected:
    // Scripted dialogs let the tests queue each k answer in scripte.sigmas and see each k offered
    // in scripte.sigmasProposes, so no real question opens.
    void SetUp() override { CreerAvec(scripte); }

    // The item checked in the submenu, by name.
    QString Coche() const {
        QString nom;
        // Names of checked items are joined. With exclusive groups the result is one name, or
        // empty if none is checked. Two checked items would show up as one run-together name that
        // matches no expected value.
        for (QAction* a : f->miNiveaux->actions())
            if (a->isChecked()) nom += a->objectName();
        return nom;
    }

    DialoguesScriptes scripte;
};

TEST_F(MenuNiveaux, SousMenuDesActionsATroisReglesExclusives) {
    QMenu* menu = Controle<QMenu>("miNiveaux");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(f->miActions->actions().contains(menu->menuAction())) << "a submenu of Actions";
    EXPECT_EQ(menu->title().remove(QLatin1Char('&')), QStringLiteral("Niveaux"));
    QStringList noms, textes;
    for (QAction* a : menu->actions()) {
        noms << a->objectName();
        textes << a->text();
        EXPECT_TRUE(a->isCheckable()) << a->objectName().toStdString();
        // ASSERT so that a missing group stops before exclusionPolicy() is called on a null
        // pointer.
        ASSERT_NE(a->actionGroup(), nullptr);
        EXPECT_EQ(a->actionGroup()->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
    }
    // The order checked here is the order of the items in the submenu.
    EXPECT_EQ(noms, (QStringList{"miNiveauxNormalises", "miNiveauxEtires", "miNiveauxEcretes"}));
    EXPECT_EQ(textes, (QStringList{QStringLiteral("Normalisés"), QStringLiteral("Étirés"),
                                   QStringLiteral("Écrêtés à ± k σ ...")}));
    // By default, the levels as they always were.
    EXPECT_EQ(Coche(), "miNiveauxNormalises");
    // The rule and k the computation would read come from LireSaisieCouleurs, not from the menu,
    // so both are checked.
    const SaisieCouleurs c = f->LireSaisieCouleurs();
    EXPECT_EQ(c.Niveaux, ReglesNiveaux::Normalises);
    EXPECT_EQ(c.Sigmas, SigmasDefaut);
}

TEST_F(MenuNiveaux, ChoixDeLaRegleEtDeKQuUneAnnulationLaisseTelsQuels) {
    struct Etape {
        const char* quoi;
        QAction* TF::*article;
        std::optional<int> reponse;  // k answered when asked; nothing cancels
        const char* coche;
        ReglesNiveaux regle;
        int sigmas;
        int proposes;  // questions asked so far
        int dernierPropose;
    };
    // Worked trace. Stretched asks nothing and k stays 3. Clipped offers 3, and answering 5 sets k
    // to 5. Clipped again offers 5, and a cancel keeps clipped with k 5. From stretched, a
    // cancelled clipped puts the check back on stretched. From normalised, clipped offers the last
    // k, 1.
    const Etape suite[] = {
        {"stretched", &TF::miNiveauxEtires, {}, "miNiveauxEtires", ReglesNiveaux::Etires, 3, 0, 0},
        {"clipped, k 5", &TF::miNiveauxEcretes, 5, "miNiveauxEcretes", ReglesNiveaux::Ecretes, 5, 1, 3},
        {"clipped again, cancelled", &TF::miNiveauxEcretes, {}, "miNiveauxEcretes", ReglesNiveaux::Ecretes, 5, 2, 5},
        {"stretched again", &TF::miNiveauxEtires, {}, "miNiveauxEtires", ReglesNiveaux::Etires, 5, 2, 5},
        {"clipped from stretched, cancelled", &TF::miNiveauxEcretes, {}, "miNiveauxEtires", ReglesNiveaux::Etires,
         5, 3, 5},
        {"clipped, k 1", &TF::miNiveauxEcretes, 1, "miNiveauxEcretes", ReglesNiveaux::Ecretes, 1, 4, 5},
        {"normalised", &TF::miNiveauxNormalises, {}, "miNiveauxNormalises", ReglesNiveaux::Normalises, 1, 4, 5},
        {"clipped from normalised, k 6", &TF::miNiveauxEcretes, 6, "miNiveauxEcretes", ReglesNiveaux::Ecretes, 6, 5,
         1},
    };
    for (const Etape& e : suite) {
        SCOPED_TRACE(e.quoi);
        // The answer is queued before the trigger, because the question is asked inside trigger().
        if (e.reponse) scripte.sigmas.push_back(*e.reponse);
        // Menus cannot be clicked offscreen: the item is triggered as a click does.
        (f->*e.article)->trigger();
        EXPECT_EQ(Coche(), e.coche);
        const SaisieCouleurs c = f->LireSaisieCouleurs();
        EXPECT_EQ(c.Niveaux, e.regle);
        EXPECT_EQ(c.Sigmas, e.sigmas);
        // ASSERT because back() below needs a question to have been recorded.
        ASSERT_EQ(int(scripte.sigmasProposes.size()), e.proposes);
        if (e.proposes > 0) {
            EXPECT_EQ(scripte.sigmasProposes.back(), e.dernierPropose) << "the last k is offered";
        }
        // Each queued answer must be used by exactly this step, so no answer carries over to the
        // next.
        EXPECT_TRUE(scripte.sigmas.empty());
    }
}

TEST_F(MenuNiveaux, ActifEn256NiveauxEtHorsCalculSeulement) {
    QAction* sousMenu = f->miNiveaux->menuAction();
    EXPECT_TRUE(sousMenu->isEnabled());
    Cliquer(f->rbNoirBlanc);
    EXPECT_FALSE(sousMenu->isEnabled()) << "black and white";
    Cliquer(f->rb256niv);
    EXPECT_TRUE(sousMenu->isEnabled()) << "256 levels again";

    // Two points are added so that Calculer actually starts a computation.
    AjouterPointSelectionne(*f, {100, 100, 100});
    AjouterPointSelectionne(*f, {120, 90, 60});
    // While a computation runs, what it reads stays as it started.
    for (bool noirBlanc : {false, true}) {
        SCOPED_TRACE(noirBlanc ? "black and white" : "256 levels");
        // The cast gives both branches of the ternary the same pointer type.
        Cliquer(noirBlanc ? static_cast<QWidget*>(f->rbNoirBlanc) : f->rb256niv);
        bool vuPendant = false;
        // A zero timer fires only once the event loop runs, which happens while the computation
        // started by the click below is in progress.
        QTimer::singleShot(0, f, [&] {
            vuPendant = true;
            EXPECT_FALSE(sousMenu->isEnabled()) << "during the computation";
            // A trigger that bypasses the menu changes nothing either.
            f->miNiveauxEtires->trigger();
            EXPECT_EQ(f->LireSaisieCouleurs().Niveaux, ReglesNiveaux::Normalises);
            EXPECT_EQ(Coche(), "miNiveauxNormalises");
        });
        Cliquer(f->btnCalculer);
        // If the timer never fired, none of its checks ran, so its firing is checked here.
        EXPECT_TRUE(vuPendant);
        EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();
        // After the computation, the submenu follows the levels choice again: enabled in 256
        // levels, disabled in black and white.
        EXPECT_EQ(sousMenu->isEnabled(), !noirBlanc) << "after the computation";
    }
}

// Runs the real question with `agir` working it once shown; `vu` tells
// whether it was, `propose` what its field offered.
std::optional<int> DemanderK(int initial, const std::function<void(QInputDialog&)>& agir, bool& vu,
                             int& propose, QStringList& boutons) {
    vu = false;
    // This timer fires once the question's modal loop is running. It reads what the question
    // offers and lists its buttons before `agir` answers it.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (d == nullptr) return;
        vu = true;
        propose = d->intValue();
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) boutons << b->text();
        agir(*d);
    });
    // This second timer closes any modal window still open after five seconds, so an `agir` that
    // fails to answer cannot block the test forever.
    QTimer::singleShot(5000, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    DialoguesQt dialogues;
    // The real question, not the scripted one, is used here.
    return dialogues.SigmasEcretes(nullptr, initial);
}

TEST(QuestionSigmas, ProposeLeDernierKBornéDe1A6EtSAnnule) {
    const auto taper = [](const char* texte) {
        return [texte](QInputDialog& d) {
            QLineEdit* champ = d.findChild<QLineEdit*>();
            ASSERT_NE(champ, nullptr);
            // Selecting all makes the typed text replace the offered value instead of being added
            // to it.
            champ->selectAll();
            QTest::keyClicks(champ, QString::fromLatin1(texte));
            QTest::keyClick(champ, Qt::Key_Return);
        };
    };
    struct Cas {
        const char* nom;
        int initial;
        std::function<void(QInputDialog&)> agir;
        int propose;
        std::optional<int> attendu;
    };
    // The field is bounded to 1 to 6. Typing 9 is refused and 3 stays, the arrows stop at the
    // bounds, an initial 9 is offered as 6, and Esc returns no value.
    const Cas cas[] = {
        {"accepted as offered", 4, [](QInputDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, 4, 4},
        {"typed", 3, taper("5"), 3, 5},
        {"above the range: the field refuses the digit", 3, taper("9"), 3, 3},
        {"up arrow past the top", 6, [](QInputDialog& d) {
             QTest::keyClick(d.findChild<QSpinBox*>(), Qt::Key_Up);
             QTest::keyClick(&d, Qt::Key_Return);
         }, 6, 6},
        {"down arrow past the bottom", 1, [](QInputDialog& d) {
             QTest::keyClick(d.findChild<QSpinBox*>(), Qt::Key_Down);
             QTest::keyClick(&d, Qt::Key_Return);
         }, 1, 1},
        {"Esc", 3, [](QInputDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 3, std::nullopt},
        {"offered out of range", 9, [](QInputDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, 6, 6},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        bool vu = false;
        int propose = 0;
        QStringList boutons;
        const std::optional<int> k = DemanderK(c.initial, c.agir, vu, propose, boutons);
        EXPECT_TRUE(vu);
        EXPECT_EQ(propose, c.propose);
        EXPECT_EQ(k, c.attendu);
        // Each case, including the cancelled one, must show a button labelled "Annuler".
        EXPECT_TRUE(boutons.contains(QStringLiteral("Annuler"))) << boutons.join(',').toStdString();
    }
}

} // namespace
} // namespace zonaplot::ui::test
