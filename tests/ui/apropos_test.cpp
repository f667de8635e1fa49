// The about box and the help: the box opens modally from the menu and closes
// by its four ways; the contact line and the help command hand the right
// address to the desktop (replaced here, so that nothing really opens).
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "outils_fenetres.h"
#include "ui/apropos/boite_apropos.h"

namespace zonaplot::ui::test {
namespace {

class APropos : public FenetresTest {
public:
    void SetUp() override {
        FenetresTest::SetUp();
        boite = fenetres.AboutBox.get();
        boite->RemplacerOuverture([this](const QUrl& adresse) { ouvertes << adresse; });
    }
    template <class T = QWidget>
    T* DansLaBoite(const char* nom) const {
        T* c = boite->findChild<T*>(QString::fromLatin1(nom));
        EXPECT_NE(c, nullptr) << nom;
        return c;
    }
    // Chooses "A propos ..." and runs `pendant` inside the modal display;
    // the box is closed by force if `pendant` left it open, which fails.
    void OuvrirPuis(const std::function<void()>& pendant) {
        bool vu = false;
        QTimer::singleShot(0, boite, [&] {
            vu = boite->isVisible() && QApplication::activeModalWidget() == boite;
            pendant();
        });
        QTimer secours;
        secours.setSingleShot(true);
        bool forcee = false;
        QObject::connect(&secours, &QTimer::timeout, boite, [&] {
            forcee = true;
            boite->done(QDialog::Rejected);
        });
        secours.start(5000);
        f->miApropos->trigger();
        EXPECT_TRUE(vu) << "shown modally";
        EXPECT_FALSE(forcee) << "the box did not close by itself";
        EXPECT_FALSE(boite->isVisible());
    }
    void Touche(Qt::Key touche) { QTest::keyClick(boite->windowHandle(), touche); }

    TAboutBox* boite = nullptr;
    QList<QUrl> ouvertes;
};

TEST_F(APropos, MontreSesTextesEtSaMiseEnPage) {
    EXPECT_EQ(boite->windowTitle(), QStringLiteral("A propos"));
    EXPECT_EQ(boite->size(), QSize(309, 194));
    const struct { const char* nom; QString texte; QRect place; } etiquettes[] = {
        {"ProductName", QStringLiteral("Calcul et impression d'un hologramme"), {86, 3, 196, 48}},
        {"Comments", QStringLiteral("Quarvel Brenlac"), {20, 117, 199, 32}},
    };
    for (const auto& e : etiquettes) {
        auto* l = DansLaBoite<QLabel>(e.nom);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->text(), e.texte) << e.nom;
        EXPECT_EQ(l->geometry(), e.place) << e.nom;
        EXPECT_TRUE(l->wordWrap()) << e.nom;
    }
    EXPECT_TRUE(DansLaBoite<QLabel>("ProductName")->font().bold());
    EXPECT_EQ(DansLaBoite<QLabel>("Version")->text(), QStringLiteral("Version 4.0"));
    EXPECT_EQ(DansLaBoite<QLabel>("Version")->pos(), QPoint(20, 89));

    auto* panel = DansLaBoite<QFrame>("Panel2");
    EXPECT_EQ(panel->geometry(), QRect(0, 11, 309, 55));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(232, 224, 216));
    EXPECT_EQ(DansLaBoite<QFrame>("Bevel1")->geometry(), QRect(10, 78, 219, 108));

    auto* icone = DansLaBoite<QLabel>("ProgramIcon");
    EXPECT_EQ(icone->geometry(), QRect(12, 3, 49, 49));
    const QImage embleme = icone->pixmap().toImage();
    ASSERT_EQ(embleme.size(), QSize(49, 49));
    EXPECT_EQ(qAlpha(embleme.pixel(0, 0)), 0) << "transparent around the plate";
    EXPECT_EQ(qAlpha(embleme.pixel(24, 24)), 255);

    auto* contact = DansLaBoite<QLabel>("Label1");
    EXPECT_EQ(contact->text(), AdresseContact());
    EXPECT_TRUE(AdresseContact().contains(QLatin1Char('@')));
    EXPECT_EQ(contact->pos(), QPoint(20, 161));
    EXPECT_EQ(contact->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(contact->cursor().shape(), Qt::PointingHandCursor);

    auto* ok = DansLaBoite<QToolButton>("SpeedButton1");
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(ok->geometry(), QRect(240, 79, 61, 106));
    EXPECT_FALSE(ok->icon().isNull());

    // No control takes the focus: the box's key handler gets the keys.
    for (QWidget* c : boite->findChildren<QWidget*>())
        EXPECT_EQ(c->focusPolicy(), Qt::NoFocus) << c->objectName().toStdString();
}

struct Fermeture {
    const char* nom;
    std::function<void(APropos&, TAboutBox&)> fermer;
};

class FermerAPropos : public APropos, public ::testing::WithParamInterface<Fermeture> {};

TEST_P(FermerAPropos, FermeLaBoite) {
    OuvrirPuis([&] { GetParam().fermer(*this, *boite); });
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(messagerie.erreurs.isEmpty());
    // It opens again afterwards.
    OuvrirPuis([&] { boite->SpeedButton1Click(); });
}

INSTANTIATE_TEST_SUITE_P(
    APropos, FermerAPropos,
    ::testing::Values(
        Fermeture{"OK", [](APropos&, TAboutBox& b) {
                      QTest::mouseClick(b.findChild<QToolButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
                  }},
        Fermeture{"Entree", [](APropos& t, TAboutBox&) { t.Touche(Qt::Key_Return); }},
        Fermeture{"EntreePaveNumerique", [](APropos& t, TAboutBox&) { t.Touche(Qt::Key_Enter); }},
        Fermeture{"Echap", [](APropos& t, TAboutBox&) { t.Touche(Qt::Key_Escape); }},
        Fermeture{"CaseDeFermeture", [](APropos&, TAboutBox& b) { b.close(); }}),
    [](const ::testing::TestParamInfo<Fermeture>& info) { return std::string(info.param.nom); });

TEST_F(APropos, LesAutresTouchesLaLaissentOuverte) {
    OuvrirPuis([&] {
        for (Qt::Key touche : {Qt::Key_A, Qt::Key_Space, Qt::Key_Tab, Qt::Key_F1, Qt::Key_Delete})
            Touche(touche);
        EXPECT_TRUE(boite->isVisible());
        Touche(Qt::Key_Escape);
    });
}

TEST_F(APropos, LaLigneDeContactOuvreUnCourrierAChaqueClic) {
    auto* contact = DansLaBoite<QLabel>("Label1");
    OuvrirPuis([&] {
        QTest::mouseClick(contact, Qt::LeftButton);
        QTest::mouseClick(contact, Qt::LeftButton);
        Touche(Qt::Key_Escape);
    });
    const QUrl courrier(QStringLiteral("mailto:") + AdresseContact());
    EXPECT_EQ(ouvertes, (QList<QUrl>{courrier, courrier}));
    EXPECT_EQ(courrier.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(courrier.path(), AdresseContact());
}

TEST_F(APropos, LAideOuvreAideTxtDuDossierDuProgramme) {
    AjouterPointSelectionne(*f, {120, 80, 40});
    const std::vector<THoloObj> avant = f->Modele().scene().Objets();

    f->miRubrAide->trigger();
    const QString chemin = QCoreApplication::applicationDirPath() + QStringLiteral("/Aide.txt");
    ASSERT_EQ(ouvertes.size(), 1);
    EXPECT_EQ(ouvertes[0], QUrl::fromLocalFile(chemin));
    EXPECT_TRUE(ouvertes[0].isLocalFile());
    // The build puts the help text beside the programs, as the install does.
    EXPECT_TRUE(QFileInfo::exists(chemin)) << chemin.toStdString();
    EXPECT_EQ(f->Modele().scene().Objets(), avant);
    EXPECT_EQ(f->Modele().scene().IndexSelection(), 0);
    EXPECT_TRUE(messagerie.erreurs.isEmpty());
}

} // namespace
} // namespace zonaplot::ui::test
