// What a current desktop program shows of its document and keeps between
// sessions: the caption and its modified marker, the document named in the
// status bar, the standard keys of the menus, the settings panel's
// tooltips, the settings and window places remembered, and what happens
// when they cannot be read or written.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "outils_fenetres.h"
#include "ui/application/reglages_programme.h"
#include "ui/apropos/fenetre_texte.h"
#include "ui/principal/barre_etat.h"

namespace zonaplot::ui::test {
namespace {

// ---- Caption and modified marker ------------------------------------------

class Document : public FenetresTest {
public:
    void SetUp() override {
        FenetresTest::SetUp();
        ASSERT_TRUE(dossier.isValid());
        CreerAvec(scripte);
    }
    // The name the question about unsaved changes uses, or nothing when it
    // would not be asked (answered Annuler: nothing changes).
    std::optional<QString> NomDeLaQuestion() {
        scripte.questions.clear();
        scripte.reponse = ReponseEnregistrer::Annuler;
        f->ProposerEnregistrement();
        scripte.reponse = ReponseEnregistrer::Non;
        if (scripte.questions.isEmpty()) return std::nullopt;
        return scripte.questions.constFirst().section(QString::fromUtf8("« "), 1).section(QString::fromUtf8(" »"), 0, 0);
    }
    QTemporaryDir dossier;
    DialoguesScriptes scripte;
};

TEST_F(Document, LeTitreNommeLeDocumentEtSuitLaQuestion) {
    const QString scene = dossier.filePath("scene.hol");
    const QString autre = dossier.filePath("autre.hol");
    struct Etape {
        const char* nom;
        std::function<void()> faire;
        const char* document;  // named in the caption
        bool modifie;
        const char* etat;  // status text after it, or nullptr when not looked at
    };
    const std::vector<Etape> etapes = {
        {"Depart", [] {}, "Sans titre", false, ""},
        {"ReglageDuDocument", [&] { Saisir(f->edEchXY, "50"); Valider(f->edEchXY); }, "Sans titre", true, nullptr},
        {"EnregistrerSous",
         [&] {
             RemplacerPoints(*f, {{10, 20, 30}});
             scripte.nomsEnregistrer.push_back(scene);
             f->miEnregistrerSous->trigger();
         },
         "scene.hol", false, "Enregistré : scene.hol"},
        {"ReglageHorsDocument", [&] { Saisir(f->edLambda, "532"); Valider(f->edLambda); }, "scene.hol", false, nullptr},
        {"PointsRemplaces", [&] { f->RemplacerPointsScene({{1, 2, 3}}, QStringLiteral("essai")); }, "scene.hol", true,
         nullptr},
        {"Annuler", [&] { f->miAnnuler->trigger(); }, "scene.hol", false, nullptr},
        {"Retablir", [&] { f->miRetablir->trigger(); }, "scene.hol", true, nullptr},
        {"Enregistrer", [&] { f->miEnregistrer->trigger(); }, "scene.hol", false, "Enregistré : scene.hol"},
        {"CaseCochee", [&] { Cliquer(f->cbPhiPi); }, "scene.hol", true, nullptr},
        {"EnregistrerSousUnAutreNom",
         [&] {
             scripte.nomsEnregistrer.push_back(autre);
             f->miEnregistrerSous->trigger();
         },
         "autre.hol", false, "Enregistré : autre.hol"},
        {"Nouveau", [&] { f->miNouveau->trigger(); }, "Sans titre", false, nullptr},
        {"Ouvrir",
         [&] {
             scripte.nomsOuvrir.push_back(scene);
             f->miOuvrir->trigger();
         },
         "scene.hol", false, "Ouvert : scene.hol"},
    };
    for (const Etape& e : etapes) {
        SCOPED_TRACE(e.nom);
        e.faire();
        ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();
        EXPECT_EQ(f->windowTitle().toStdString(), std::string(e.document) + "[*] - Zonaplot");
        EXPECT_EQ(f->isWindowModified(), e.modifie);
        // The same rule as the question asked before the document is dropped,
        // naming it the same way.
        const std::optional<QString> question = NomDeLaQuestion();
        EXPECT_EQ(question.has_value(), f->isWindowModified());
        if (question) {
            EXPECT_EQ(question->toStdString(), e.document);
        }
        if (e.etat != nullptr) {
            EXPECT_EQ(f->StatusBar->Texte(TF::PanneauEtape).toStdString(), e.etat);
        }
    }
}

TEST_F(Document, UnNomAvecLeMarqueurDeQtResteTelQuel) {
    const QString nom = dossier.filePath("a[*]b.hol");
    RemplacerPoints(*f, {{10, 20, 30}});
    scripte.nomsEnregistrer.push_back(nom);
    f->miEnregistrerSous->trigger();
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();
    // Qt shows "[*][*]" as "[*]", and the last "[*]" as its marker.
    EXPECT_EQ(f->windowTitle(), "a[*][*]b.hol[*] - Zonaplot");
}

// ---- Standard keys -----------------------------------------------------------

// The keys of the views: no menu command may take them.
bool ToucheDesVues(const QKeySequence& s) {
    static const QSet<int> touches = {
        Qt::Key_Escape, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
        Qt::Key_Delete, QKeyCombination(Qt::KeypadModifier, Qt::Key_Plus).toCombined(),
        QKeyCombination(Qt::KeypadModifier, Qt::Key_Minus).toCombined()};
    return s.count() == 1 && touches.contains(s[0].toCombined());
}

struct CasTouche {
    const char* action;
    QKeySequence touche;
};

const std::vector<CasTouche>& Touches() {
    static const std::vector<CasTouche> cas = {
        {"miNouveau", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"miOuvrir", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"miEnregistrer", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"miEnregistrerSous", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"miImprimer", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"miCalculer", QKeySequence(Qt::Key_F5)},
        {"miCalculer", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"miRubrAide", QKeySequence(Qt::Key_F1)},
        {"miQuitter", QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    return cas;
}

TEST_F(Document, ChaqueToucheAtteintSaCommandeEtSAfficheDansLeMenu) {
    RemplacerPoints(*f, {{10, 20, 30}, {150, 60, 100}});
    Saisir(f->edCoteHolo, "40");
    Valider(f->edCoteHolo);
    f->Modele().Modifie = false;  // Nouveau and Quitter then ask nothing
    for (const CasTouche& c : Touches()) {
        SCOPED_TRACE(c.touche.toString().toStdString());
        // Whether nothing or a field has the focus.
        for (const bool dansUnChamp : {false, true}) {
            SCOPED_TRACE(dansUnChamp ? "champ" : "vues");
            auto* action = Controle<QAction>(c.action);
            ASSERT_NE(action, nullptr);
            EXPECT_TRUE(action->shortcuts().contains(c.touche)) << "shown beside the menu item";
            // Enabled again after "Nouveau" disabled the scene's commands.
            RemplacerPoints(*f, {{10, 20, 30}});
            f->Modele().Modifie = false;
            Activer();
            QSignalSpy declenchements(action, &QAction::triggered);
            QWidget* cible = f;
            if (dansUnChamp) {
                QTest::mouseClick(f->edLambda, Qt::LeftButton);
                cible = f->edLambda;
            }
            // "Quitter" asks about unsaved changes, answered Annuler: the
            // program goes on (ending it would end the tests' own loops).
            const bool quitter = action == f->miQuitter;
            if (quitter) {
                f->Modele().Modifie = true;
                scripte.reponse = ReponseEnregistrer::Annuler;
                scripte.questions.clear();
            }
            QTest::keySequence(cible, c.touche);
            EXPECT_EQ(declenchements.count(), 1);
            if (quitter) {
                EXPECT_EQ(scripte.questions.size(), 1) << "the close was asked for";
                EXPECT_TRUE(f->isVisible());
                scripte.reponse = ReponseEnregistrer::Non;
            }
            if (f->FAide != nullptr) f->FAide->close();
        }
    }
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();
}

TEST_F(Document, AucuneCommandeNePrendUneToucheDesVues) {
    for (QAction* menu : f->menuBar()->actions()) {
        ASSERT_NE(menu->menu(), nullptr);
        for (QAction* a : menu->menu()->actions()) {
            // Esc stops a computation only while one runs, when the views'
            // keys are not what the user is after.
            if (a == f->miArreterCalcul) continue;
            for (const QKeySequence& s : a->shortcuts())
                EXPECT_FALSE(ToucheDesVues(s)) << a->objectName().toStdString() << " " << s.toString().toStdString();
        }
    }
    // And the view keys still act: the arrow moves the selected point.
    AjouterPointSelectionne(*f, {100, 100, 100});
    f->LibererFocus();
    QTest::keyClick(f, Qt::Key_Right);
    EXPECT_EQ(f->Modele().scene().Objets().at(0).X, 101);
}

TEST_F(Document, PendantUnCalculLesTouchesDesCommandesVerrouilleesNeFontRien) {
    RemplacerPoints(*f, {{100, 100, 100}, {60, 130, 20}, {150, 70, 180}});
    Saisir(f->edCoteHolo, QString::number(CoteMaxTest));
    Valider(f->edCoteHolo);
    Cliquer(f->cbEpsilon);
    f->Modele().Modifie = false;
    std::map<std::string, int> pendant;
    bool vu = false;
    QTimer::singleShot(0, f, [&] {
        ASSERT_TRUE(f->CalculEnCours());
        vu = true;
        for (const CasTouche& c : Touches()) {
            if (std::string(c.action) == "miQuitter" || std::string(c.action) == "miRubrAide") continue;
            auto* action = Controle<QAction>(c.action);
            QSignalSpy declenchements(action, &QAction::triggered);
            QTest::keySequence(f, c.touche);
            pendant[c.action] += static_cast<int>(declenchements.count());
        }
    });
    Cliquer(f->btnCalculer);
    ASSERT_TRUE(vu);
    for (const auto& [action, nombre] : pendant) EXPECT_EQ(nombre, 0) << action;
    EXPECT_EQ(f->Modele().scene().NbObjets(), 3) << "Ctrl+N did not drop the scene";
}

// ---- Tooltips ---------------------------------------------------------------

TEST_F(Document, ChaqueControleDuPanneauALaSienne) {
    QSet<QString> textes;
    for (QWidget* c : f->plReglages->findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(c) && !qobject_cast<QAbstractButton*>(c) && !qobject_cast<QComboBox*>(c))
            continue;
        SCOPED_TRACE(c->objectName().toStdString());
        EXPECT_FALSE(c->toolTip().isEmpty());
        EXPECT_FALSE(textes.contains(c->toolTip())) << "each says its own";
        textes << c->toolTip();
    }
    EXPECT_GE(textes.size(), 20);
    // The side's range is the bound the field enforces.
    EXPECT_TRUE(f->edCoteHolo->toolTip().contains(QString::number(f->Modele().TailleMax)));
    // A field's label explains it too.
    EXPECT_EQ(f->findChild<QLabel*>("lbLambda")->toolTip(), f->edLambda->toolTip());
    EXPECT_EQ(f->findChild<QLabel*>("lbTaille")->toolTip(), f->edEchXY->toolTip());
}

TEST_F(Document, LaBulleNeSertPasDeTexteDeRetour) {
    // Esc brings back the text the field had on entering, whatever its
    // tooltip says; the tooltip stays as it was.
    for (QLineEdit* champ : {f->edLambda, f->edEpsilon, f->edDecalX}) {
        SCOPED_TRACE(champ->objectName().toStdString());
        const QString bulle = champ->toolTip();
        const QString avant = champ->text();
        Saisir(champ, "77");
        QTest::keyClick(champ, Qt::Key_Escape);
        EXPECT_EQ(champ->text(), avant);
        EXPECT_EQ(champ->toolTip(), bulle);
        f->LibererFocus();
    }
}

// ---- Settings kept between sessions -------------------------------------

class ReglagesRetenus : public Document {
public:
    // The program ends (nothing to save) and starts again. What closing the
    // window keeps, without its end of the event loop, which would end the
    // next test's loops at once.
    void Fermer() {
        f->Modele().Modifie = false;
        f->RetenirReglages();
    }
    void Redemarrer() {
        Fermer();
        CreerAvec(scripte);
    }
    void VerifierDefauts() {
        EXPECT_EQ(f->edLambda->text(), QLocale().toString(632.8));
        EXPECT_EQ(f->edResImp->text(), "600");
        EXPECT_TRUE(f->rb256niv->isChecked());
        EXPECT_EQ(f->cbCouleur1->currentIndex(), 0);
        EXPECT_EQ(f->cbCouleur2->currentIndex(), 1);
        EXPECT_TRUE(f->cbCouleur1->isEnabled());
        EXPECT_FALSE(f->cbFondBl->isEnabled());
        EXPECT_EQ(f->edDecalX->text(), "0");
        EXPECT_EQ(f->edDecalY->text(), "0");
        EXPECT_FALSE(f->cbMiroir->isChecked());
    }
    void ChangerTout() {
        Saisir(f->edLambda, QLocale().toString(532.5));
        Saisir(f->edResImp, "1200");
        Saisir(f->edDecalX, "15");
        Saisir(f->edDecalY, "-7");
        f->LibererFocus();
        f->cbCouleur1->setCurrentIndex(2);
        f->cbCouleur2->setCurrentIndex(5);
        Cliquer(f->rbNoirBlanc);
        Cliquer(f->cbMiroir);
    }
};

TEST_F(ReglagesRetenus, ReviennentAuDemarrageSuivant) {
    ChangerTout();
    f->move(140, 90);
    const QPoint place = f->pos();
    Redemarrer();
    EXPECT_EQ(f->edLambda->text(), QLocale().toString(532.5));
    EXPECT_EQ(f->edResImp->text(), "1200");
    EXPECT_EQ(f->edDecalX->text(), "15");
    EXPECT_EQ(f->edDecalY->text(), "-7");
    EXPECT_EQ(f->cbCouleur1->currentIndex(), 2);
    EXPECT_EQ(f->cbCouleur2->currentIndex(), 5);
    EXPECT_TRUE(f->rbNoirBlanc->isChecked());
    // Set as a click sets it: the rules between the options ran.
    EXPECT_FALSE(f->cbCouleur1->isEnabled());
    EXPECT_TRUE(f->cbFondBl->isEnabled());
    EXPECT_TRUE(f->cbMiroir->isChecked());
    EXPECT_EQ(f->pos(), place);
    // Nothing that a document holds, so nothing to save.
    EXPECT_FALSE(f->isWindowModified());
    EXPECT_EQ(f->Modele().scene().NbObjets(), 0);

    // A document opened later sets its own settings and leaves these.
    const QString scene = dossier.filePath("scene.hol");
    RemplacerPoints(*f, {{1, 2, 3}});
    Saisir(f->edEchXY, "45");
    f->LibererFocus();
    f->EcrireFichier(scene);
    Saisir(f->edEchXY, "70");
    f->LibererFocus();
    f->OuvrirFichier(scene);
    EXPECT_EQ(f->edEchXY->text(), "45");
    EXPECT_EQ(f->edResImp->text(), "1200");
}

TEST_F(ReglagesRetenus, LesReglagesParDefautRemettentLesValeursDOrigine) {
    ChangerTout();
    Redemarrer();
    ASSERT_EQ(f->edResImp->text(), "1200");
    auto* action = Controle<QAction>("miReglagesDefaut");
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(f->miActions->actions().contains(action));
    action->trigger();
    VerifierDefauts();
    // Forgotten as well: the next start is as the first one.
    Fermer();
    // Not by the close above: it wrote the designed values.
    CreerAvec(scripte);
    VerifierDefauts();
}

TEST_F(ReglagesRetenus, UnFichierIllisibleLaisseLesValeursDOrigine) {
    const QString fichier = ReglagesProgramme()->fileName();
    const std::vector<QByteArray> contenus = {
        QByteArray("\x00\xff\xfe[[[=\n\x01", 10),
        "[Reglages]\nLambda=abc\nResolution=1e99\nDecalageX=\nCouleur1=42\nCouleur2=-1\nNoirBlanc=peut-etre\n"
        "Miroir=2\n[Fenetres]\nF=@ByteArray(n'importe quoi)\n",
    };
    for (const QByteArray& contenu : contenus) {
        SCOPED_TRACE(contenu.toStdString());
        {
            QFile f(fichier);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(fichier).absolutePath()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(contenu);
        }
        CreerAvec(scripte);
        VerifierDefauts();
        EXPECT_TRUE(messagerie.erreurs.isEmpty());
        // And the program ends normally, writing what it keeps.
        Fermer();
    }
    QFile::remove(fichier);
}

// The settings' folder cannot be written (a file stands where a folder is
// needed, which no user, not even root, can write into).
TEST_F(ReglagesRetenus, UnDossierEnLectureSeuleEstSignaleUneFois) {
    const QString fichier = ReglagesProgramme()->fileName();
    const QString racine = QFileInfo(QFileInfo(fichier).absolutePath()).absolutePath();
    {
        QFile bouchon(dossier.filePath("bouchon"));
        ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dossier.filePath("bouchon/config"));
    CreerAvec(scripte);
    VerifierDefauts();
    RemplacerPoints(*f, {{1, 2, 3}});
    f->EcrireFichier(dossier.filePath("a.hol"));
    EXPECT_EQ(f->StatusBar->Texte(TF::PanneauEtape), QString::fromUtf8("Réglages non enregistrés"));
    // Once: the next save says what it saved.
    f->EcrireFichier(dossier.filePath("b.hol"));
    EXPECT_EQ(f->StatusBar->Texte(TF::PanneauEtape), QString::fromUtf8("Enregistré : b.hol"));
    EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();
    Fermer();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, racine);
    ASSERT_EQ(ReglagesProgramme()->fileName(), fichier);
}

TEST(DossiersRetenus, ChaqueDialogueRepartDeSonDernierDossier) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    ASSERT_TRUE(QDir(dossier.path()).mkdir("modeles"));
    ASSERT_TRUE(QDir(dossier.path()).mkdir("parti"));
    const QString modeles = dossier.filePath("modeles");
    const DemandeFichier importer{"Modèles (*.ply)|*.ply", QString(), QString(), "Importer un modèle 3D"};
    const DemandeFichier ouvrir{"Fichiers hologrammes (*.hol)|*.hol", QString(), QString(), "Ouvrir un document"};
    RetenirDossier(importer, QDir(modeles).filePath("lapin.ply"));
    RetenirDossier(ouvrir, dossier.filePath("parti/x.hol"));
    ASSERT_TRUE(QDir(dossier.filePath("parti")).removeRecursively());
    struct Cas {
        const char* nom;
        DemandeFichier demande;
        QString dossierAttendu;  // empty: as the request says
    };
    DemandeFichier nomSeul = importer;
    nomSeul.NomInitial = "cube.ply";
    DemandeFichier avecDossier = importer;
    avecDossier.NomInitial = dossier.filePath("a.ply");
    const std::vector<Cas> cas = {
        {"Retenu", importer, modeles},
        {"NomSeulDansLeDossierRetenu", nomSeul, modeles},
        {"LeDossierDuDocumentPrime", avecDossier, QString()},
        {"DossierDisparu", ouvrir, QString()},
        {"AutreDialogue", DemandeFichier{"A (*.a)|*.a", QString(), QString(), "Autre"}, QString()},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const DemandeFichier d = AvecDossierRetenu(c.demande);
        if (c.dossierAttendu.isEmpty()) {
            EXPECT_EQ(d.NomInitial, c.demande.NomInitial);
            continue;
        }
        QFileDialog dialogue;
        dialogue.setOption(QFileDialog::DontUseNativeDialog);
        PreparerDialogueFichier(dialogue, d, SensFichier::Ouvrir);
        EXPECT_EQ(QDir(dialogue.directory()).canonicalPath(), QDir(c.dossierAttendu).canonicalPath());
    }
}

} // namespace
} // namespace zonaplot::ui::test
