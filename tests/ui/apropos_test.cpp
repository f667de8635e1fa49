// The about box and the help: the box opens modally from the menu and closes
// by its four ways; its last line shows the licence; the help command shows
// the help text in a window of the program, or says why it cannot.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <sys/stat.h>

#include "outils_fenetres.h"
#include "ui/apropos/boite_apropos.h"
#include "ui/apropos/fenetre_texte.h"

namespace zonaplot::ui::test {
namespace {

class APropos : public FenetresTest {
public:
    void SetUp() override {
        FenetresTest::SetUp();
        boite = fenetres.AboutBox.get();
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
};

TEST_F(APropos, MontreSesTextesEtSaMiseEnPage) {
    EXPECT_EQ(boite->windowTitle(), QStringLiteral("A propos"));
    EXPECT_EQ(boite->size(), QSize(309, 194));
    // The program's name, its version and its licence, as laid out before.
    const struct { const char* nom; QString texte; QRect place; } etiquettes[] = {
        {"ProductName", QStringLiteral("Zonaplot"), {86, 3, 196, 48}},
        {"Comments", QStringLiteral("Logiciel libre sous licence GNU GPL, version 3 ou ultérieure"), {20, 117, 199, 32}},
    };
    for (const auto& e : etiquettes) {
        auto* l = DansLaBoite<QLabel>(e.nom);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->text(), e.texte) << e.nom;
        EXPECT_EQ(l->geometry(), e.place) << e.nom;
        EXPECT_TRUE(l->wordWrap()) << e.nom;
        // The whole text shows within the label's frame.
        const QRect utile = l->fontMetrics().boundingRect(QRect(QPoint(), l->size()),
                                                          Qt::TextWordWrap | int(l->alignment()), l->text());
        EXPECT_LE(utile.height(), l->height()) << e.nom;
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

    auto* licence = DansLaBoite<QLabel>("Label1");
    EXPECT_EQ(licence->text(), QStringLiteral("Lire la licence"));
    EXPECT_EQ(licence->pos(), QPoint(20, 161));
    EXPECT_LE(licence->geometry().right(), DansLaBoite<QFrame>("Bevel1")->geometry().right());
    EXPECT_EQ(licence->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(licence->cursor().shape(), Qt::PointingHandCursor);

    // No address: no label holds one, nor links to one.
    for (QLabel* l : boite->findChildren<QLabel*>()) {
        EXPECT_FALSE(l->text().contains(QLatin1Char('@'))) << l->text().toStdString();
        EXPECT_FALSE(l->text().contains(QStringLiteral("mailto"))) << l->text().toStdString();
    }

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

QString Lire(const QString& chemin) {
    QFile fichier(chemin);
    EXPECT_TRUE(fichier.open(QIODevice::ReadOnly)) << chemin.toStdString();
    return QString::fromUtf8(fichier.readAll());
}

TEST_F(APropos, LaLigneDeLicenceMontreLaGplDuDepotAChaqueClic) {
    auto* ligne = DansLaBoite<QLabel>("Label1");
    QStringList vus;
    // The licence's window comes over the box, modally; Esc closes it and
    // leaves the box open.
    const auto regarder = [&] {
        auto* texte = qobject_cast<TFTexte*>(QApplication::activeModalWidget());
        if (texte == nullptr) return;
        vus << texte->objectName() << texte->Texte();
        QTest::keyClick(texte, Qt::Key_Escape);
    };
    OuvrirPuis([&] {
        for (int fois = 0; fois < 2; ++fois) {
            QTimer::singleShot(0, boite, regarder);
            QTest::mouseClick(ligne, Qt::LeftButton);
            EXPECT_TRUE(boite->isVisible());
        }
        Touche(Qt::Key_Escape);
    });
    ASSERT_EQ(vus.size(), 4) << "shown at each click";
    const QString copying = Lire(QStringLiteral(ZONAPLOT_SOURCES "/COPYING"));
    EXPECT_TRUE(copying.contains(QStringLiteral("GNU GENERAL PUBLIC LICENSE")));
    EXPECT_TRUE(copying.contains(QStringLiteral("Version 3, 29 June 2007")));
    for (int i = 0; i < 4; i += 2) {
        EXPECT_EQ(vus[i], QStringLiteral("FLicence"));
        EXPECT_TRUE(vus[i + 1] == copying) << "the text of COPYING, whole";
    }
}

TEST_F(APropos, LAideMontreAideTxtDuDossierDuProgrammeDansUneFenetre) {
    AjouterPointSelectionne(*f, {120, 80, 40});
    const std::vector<THoloObj> avant = f->Modele().scene().Objets();

    f->miRubrAide->trigger();
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();
    auto* aide = f->findChild<TFTexte*>(QStringLiteral("FAide"));
    ASSERT_NE(aide, nullptr);
    EXPECT_TRUE(aide->isVisible());
    EXPECT_FALSE(aide->isModal()) << "read beside the main window";
    // The build puts the help text beside the programs, as the install does.
    const QString chemin = QCoreApplication::applicationDirPath() + QStringLiteral("/Aide.txt");
    const QString texte = Lire(chemin);
    EXPECT_TRUE(texte.contains(QStringLiteral("« Rubriques d'aide »")));
    EXPECT_TRUE(aide->Texte() == texte) << "the whole text, accents included";
    EXPECT_TRUE(aide->edTexte->isReadOnly());
    EXPECT_EQ(f->Modele().scene().Objets(), avant);
    EXPECT_EQ(f->Modele().scene().IndexSelection(), 0);

    // Chosen again: the same window, shown again.
    aide->close();
    f->miRubrAide->trigger();
    EXPECT_EQ(f->findChildren<TFTexte*>(QStringLiteral("FAide")).size(), 1);
    EXPECT_TRUE(aide->isVisible());
}

TEST_F(APropos, UneAideIllisibleEstSignaleeAvecSonNomEtSaRaison) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    ASSERT_TRUE(QDir(dossier.path()).mkdir(QStringLiteral("dossier")));
    ASSERT_TRUE(QFile::link(dossier.filePath(QStringLiteral("absent")), dossier.filePath(QStringLiteral("lien"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dossier.filePath(QStringLiteral("tube"))).constData(), 0600), 0);
    {
        // Declares far more than a help text: refused before it is read.
        QFile enorme(dossier.filePath(QStringLiteral("enorme.txt")));
        ASSERT_TRUE(enorme.open(QIODevice::WriteOnly));
        ASSERT_TRUE(enorme.resize(qint64{64} << 20));
    }
    const struct {
        const char* nom;
        const char* raison;
    } cas[] = {
        {"absent.txt", "le fichier n'existe pas"},
        {"lien", "le fichier n'existe pas"},
        {"dossier", "c'est un dossier"},
        {"tube", "ce n'est pas un fichier ordinaire"},
        {"/dev/zero", "ce n'est pas un fichier ordinaire"},
        {"enorme.txt", "le fichier dépasse 4 Mio"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        messagerie.erreurs.clear();
        const QString chemin = QString::fromUtf8(c.nom).startsWith('/') ? QString::fromUtf8(c.nom)
                                                                         : dossier.filePath(QString::fromUtf8(c.nom));
        f->FichierAide = chemin;
        f->miRubrAide->trigger();
        ASSERT_EQ(messagerie.erreurs.size(), 1) << "never silent";
        EXPECT_EQ(messagerie.erreurs[0].toStdString(),
                  QStringLiteral("Impossible d'afficher l'aide « %1 » : %2.").arg(chemin, QString::fromUtf8(c.raison)).toStdString());
        auto* aide = f->findChild<TFTexte*>(QStringLiteral("FAide"));
        EXPECT_TRUE(aide == nullptr || !aide->isVisible());
    }
}

// The help's sections as a table of contents beside the text, from F1: a
// click on one shows its title at the top of the text, with the caret
// there, and a search still goes on from that place.
TEST_F(APropos, LeSommaireDeLAideMeneAChaqueRubrique) {
    QTest::keyClick(f, Qt::Key_F1);
    auto* aide = f->findChild<TFTexte*>(QStringLiteral("FAide"));
    ASSERT_NE(aide, nullptr) << "F1 opens the help";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(aide));
    QListWidget* sommaire = aide->lstSommaire;
    ASSERT_TRUE(sommaire->isVisible());
    // Every underlined title of the text, in order.
    const QStringList lignes = aide->Texte().split('\n');
    QStringList titres;
    for (int i = 0; i + 1 < lignes.size(); ++i)
        if (!lignes[i].trimmed().isEmpty() && lignes[i + 1].size() >= 3 &&
            (lignes[i + 1] == QString(lignes[i + 1].size(), '-') || lignes[i + 1] == QString(lignes[i + 1].size(), '=')))
            titres << lignes[i].trimmed();
    ASSERT_GE(titres.size(), 8);
    ASSERT_EQ(sommaire->count(), titres.size());
    EXPECT_EQ(sommaire->item(3)->text(), QString::fromUtf8("3. Les réglages"));

    const auto premiereLigneVue = [&] {
        return aide->edTexte->cursorForPosition(QPoint(4, 4)).block().text().trimmed();
    };
    const int derniere = static_cast<int>(titres.size()) - 1;
    for (int i : {5, 1, derniere, 3}) {
        SCOPED_TRACE(titres[i].toStdString());
        QListWidgetItem* article = sommaire->item(i);
        sommaire->scrollToItem(article);
        QTest::mouseClick(sommaire->viewport(), Qt::LeftButton, {}, sommaire->visualItemRect(article).center());
        EXPECT_EQ(aide->edTexte->textCursor().block().text().trimmed(), titres[i]) << "the caret on the title";
        // The last sections are short: the text cannot scroll them to the top.
        if (i != derniere) {
            EXPECT_EQ(premiereLigneVue(), titres[i]) << "the title at the top";
        }
    }
    // A search from the section shown finds the next place after it.
    aide->edRecherche->setText(QStringLiteral("Miroir"));
    ASSERT_TRUE(aide->Chercher());
    EXPECT_GT(aide->edTexte->textCursor().position(),
              aide->edTexte->document()->findBlockByNumber(lignes.indexOf(titres[3])).position());

    // A text without headings has no table of contents.
    aide->FixerTexte(QStringLiteral("une ligne\n\nune autre"));
    EXPECT_FALSE(sommaire->isVisible());
    EXPECT_EQ(sommaire->count(), 0);
}

// The words searched for are found forward and back, round the ends, and a
// search that finds nothing says so and leaves the place as it was.
TEST(FenetreTexte, RechercheVersLAvantEnArriereEtAbsente) {
    TFTexte fenetre(QStringLiteral("FTexte"), QStringLiteral("Texte"), nullptr);
    fenetre.FixerTexte(QStringLiteral("un Calcul\ndeux\ntrois calcul\nquatre CALCUL"));
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    const auto position = [&] { return fenetre.edTexte->textCursor().selectionStart(); };
    const auto selection = [&] { return fenetre.edTexte->textCursor().selectedText(); };

    QTest::keyClick(&fenetre, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(fenetre.edRecherche->hasFocus()) << "Ctrl+F goes to the search field";
    // Found while typing, whatever the letters' case.
    QTest::keyClicks(fenetre.edRecherche, QStringLiteral("calc"));
    EXPECT_EQ(position(), 3);
    EXPECT_EQ(selection(), QStringLiteral("Calc"));
    QTest::keyClicks(fenetre.edRecherche, QStringLiteral("ul"));
    EXPECT_EQ(position(), 3) << "the match grows in place";

    const struct {
        const char* geste;
        std::function<void()> faire;
        int position;
    } pas[] = {
        {"Enter", [&] { QTest::keyClick(fenetre.edRecherche, Qt::Key_Return); }, 21},
        {"Suivant", [&] { QTest::mouseClick(fenetre.btnSuivant, Qt::LeftButton); }, 35},
        {"round the end", [&] { QTest::keyClick(&fenetre, Qt::Key_F3); }, 3},
        {"Précédent, round the start", [&] { QTest::mouseClick(fenetre.btnPrecedent, Qt::LeftButton); }, 35},
        {"Shift+F3", [&] { QTest::keyClick(&fenetre, Qt::Key_F3, Qt::ShiftModifier); }, 21},
    };
    for (const auto& p : pas) {
        SCOPED_TRACE(p.geste);
        p.faire();
        EXPECT_EQ(position(), p.position);
        EXPECT_EQ(selection().toLower(), QStringLiteral("calcul"));
        EXPECT_TRUE(fenetre.lbRecherche->text().isEmpty());
    }

    fenetre.edRecherche->clear();
    QTest::keyClicks(fenetre.edRecherche, QStringLiteral("cinq"));
    EXPECT_EQ(fenetre.lbRecherche->text(), QStringLiteral("« cinq » ne figure pas dans le texte."));
    EXPECT_EQ(position(), 21) << "the place stays";

    // Read only: typing in the text changes nothing.
    fenetre.edTexte->setFocus();
    QTest::keyClicks(fenetre.edTexte, QStringLiteral("xyz"));
    QTest::keyClick(fenetre.edTexte, Qt::Key_Delete);
    EXPECT_EQ(fenetre.Texte(), QStringLiteral("un Calcul\ndeux\ntrois calcul\nquatre CALCUL"));
}

} // namespace
} // namespace zonaplot::ui::test
