// Unsaved changes: which edits make the document modified, and the question
// that "&Nouveau", "&Ouvrir ...", "&Quitter" and closing the window ask
// before they drop it, with what each answer does.
#include "files/document_hol.h"
#include "outils_fenetres.h"
#include "ui/principal/vue_ortho.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>

namespace zonaplot::ui::test {
namespace {

QString Question(const QString& nom) {
    return QStringLiteral("Enregistrer les modifications de « %1 » ?").arg(nom);
}

// The second point lies at the far end of Z.
const std::vector<THoloObj> PointsDuDocument = {{60, 60, 60}, {140, 150, 200}};

class Modifications : public FenetresTest {
  public:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        Demarrer();
    }

    // A fresh program, as if started again.
    void Demarrer() {
        fenetres = Fenetres();
        reponses = DialoguesScriptes();
        messagerie.erreurs.clear();
        CreerAvec(reponses);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    }

    QString Nom(const QString& nom) const { return dossier.filePath(nom); }

    // "scene.hol": two points, "Inverser couleurs" ticked and "Rayon (pix)"
    // chosen, so that reading it changes check boxes and the mode.
    void EcrireScene() {
        DocumentHol d;
        d.Options = 0x1C;
        d.CoteHolo = 200;
        d.TailleObjet = 50;
        d.TailleZ = "0.5";
        d.PositionZ = "1";
        d.Etendue = "40";
        d.Points = PointsDuDocument;
        const std::vector<uint8_t> octets = CoderDocument(d);
        QFile fichier(Nom("scene.hol"));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(reinterpret_cast<const char*>(octets.data()),
                      static_cast<qint64>(octets.size()));
    }
    void OuvrirScene() {
        EcrireScene();
        reponses.nomsOuvrir.push_back(Nom("scene.hol"));
        f->miOuvrir->trigger();
        ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();
        ASSERT_EQ(f->Modele().scene().Objets(), PointsDuDocument);
        ASSERT_TRUE(f->cbPhiPi->isChecked());
        ASSERT_TRUE(f->rbPix->isChecked());
        ASSERT_TRUE(reponses.questions.isEmpty());
    }

    // A click of `bouton` at pixel `p` of a view, the cursor coming there first.
    void ClicVue(TVueOrtho* vue, Qt::MouseButton bouton, QPoint p) {
        if (QCursor::pos() == vue->mapToGlobal(p)) QTest::mouseMove(vue, p + QPoint(1, 1));
        QTest::mouseMove(vue, p);
        QTest::mousePress(vue, bouton, {}, p);
        QTest::mouseRelease(vue, bouton, {}, p);
    }
    void Touche(Qt::Key touche, Qt::KeyboardModifiers mod = {}) { QTest::keyClick(f, touche, mod); }
    void SaisirEtValider(QLineEdit* champ, const QString& texte) {
        Saisir(champ, texte);
        Valider(champ);
    }

    // Runs `commande` inside the event loop, as a menu or the window manager
    // would; true when the program's loop ended.
    bool LaBoucleSeTermine(const std::function<void()>& commande) {
        QTimer::singleShot(0, f, [&] {
            commande();
            // Still open: the command was cancelled; end the loop here.
            if (f->isVisible()) QCoreApplication::exit(7);
        });
        return QApplication::exec() == 0;
    }

    std::vector<uint8_t> Octets(const QString& nom) const {
        QFile fichier(Nom(nom));
        if (!fichier.open(QIODevice::ReadOnly)) return {};
        const QByteArray b = fichier.readAll();
        return std::vector<uint8_t>(b.begin(), b.end());
    }
    std::vector<THoloObj> PointsDuFichier(const QString& nom) const {
        return DecoderDocument(Octets(nom)).Points;
    }

    QTemporaryDir dossier;
    DialoguesScriptes reponses;
};

struct Edition {
    const char* nom;
    std::function<void(Modifications&)> faire;
};

// Each edit, made as the user makes it on the document just opened, makes
// the document modified: "&Nouveau" then asks, and Annuler keeps everything.
TEST_F(Modifications, ChaqueEditionDuDocumentFaitPoserLaQuestion) {
    const Edition editions[] = {
        {"right click adds a point",
         [](Modifications& t) {
             t.ClicVue(t.f->ImageXY, Qt::RightButton, {20, 30});
         }},
        {"drag in the side view",
         [](Modifications& t) {
             TVueOrtho* v = t.f->ImageZY;
             QTest::mouseMove(v, {200, 150});
             QTest::mousePress(v, Qt::LeftButton, {}, {200, 150});
             QTest::mouseMove(v, {195, 150});
             QTest::mouseRelease(v, Qt::LeftButton, {}, {195, 150});
         }},
        {"arrow key",
         [](Modifications& t) {
             t.Touche(Qt::Key_Plus, Qt::KeypadModifier);
             t.Touche(Qt::Key_Right);
         }},
        {"Delete key",
         [](Modifications& t) {
             t.Touche(Qt::Key_Plus, Qt::KeypadModifier);
             t.Touche(Qt::Key_Delete);
         }},
        {"value typed in the selection",
         [](Modifications& t) {
             t.Touche(Qt::Key_Plus, Qt::KeypadModifier);
             t.SaisirEtValider(t.f->edSelY, "12");
         }},
        {"hologram side", [](Modifications& t) { t.SaisirEtValider(t.f->edCoteHolo, "250"); }},
        {"object size", [](Modifications& t) { t.SaisirEtValider(t.f->edEchXY, "70"); }},
        {"Z size", [](Modifications& t) { t.SaisirEtValider(t.f->edEchTZ, "2"); }},
        {"Z position", [](Modifications& t) { t.SaisirEtValider(t.f->edEchPZ, "3"); }},
        {"extent", [](Modifications& t) { t.SaisirEtValider(t.f->edEpsilon, "41"); }},
        {"Inverser couleurs clicked", [](Modifications& t) { t.Cliquer(t.f->cbPhiPi); }},
        {"Inverser couleurs by the space bar",
         [](Modifications& t) {
             t.f->cbPhiPi->setFocus();
             QTest::keyClick(t.f->cbPhiPi, Qt::Key_Space);
             ASSERT_FALSE(t.f->cbPhiPi->isChecked());
         }},
        {"Limiter émission", [](Modifications& t) { t.Cliquer(t.f->cbEpsilon); }},
        {"another mode", [](Modifications& t) { t.Cliquer(t.f->rbTminL); }},
    };
    for (const Edition& e : editions) {
        SCOPED_TRACE(e.nom);
        Demarrer();
        OuvrirScene();
        e.faire(*this);
        ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();
        const std::vector<THoloObj> points = f->Modele().scene().Objets();
        reponses.reponse = ReponseEnregistrer::Annuler;
        f->miNouveau->trigger();
        EXPECT_EQ(reponses.questions.join('|').toStdString(), Question("scene.hol").toStdString());
        EXPECT_EQ(f->Modele().scene().Objets(), points) << "Annuler keeps the scene";
    }
}

// What a document does not hold, selecting, and the program's own setting
// of the controls while it reads a document leave the document as it was.
TEST_F(Modifications, CeQueLeDocumentNeGardePasNeFaitRienDemander) {
    const Edition editions[] = {
        {"nothing", [](Modifications&) {}},
        {"pick a point",
         [](Modifications& t) {
             t.ClicVue(t.f->ImageXY, Qt::LeftButton, {61, 61});
         }},
        {"click in the void",
         [](Modifications& t) {
             t.ClicVue(t.f->ImageZY, Qt::LeftButton, {10, 10});
         }},
        {"keypad plus and Esc",
         [](Modifications& t) {
             t.Touche(Qt::Key_Plus, Qt::KeypadModifier);
             t.Touche(Qt::Key_Escape);
         }},
        {"arrow at the edge",
         [](Modifications& t) {
             t.Touche(Qt::Key_Plus, Qt::KeypadModifier);
             t.Touche(Qt::Key_Plus, Qt::KeypadModifier);
             t.Touche(Qt::Key_PageUp);
             t.Touche(Qt::Key_PageUp);
         }},
        {"selection field left unchanged",
         [](Modifications& t) {
             t.Touche(Qt::Key_Plus, Qt::KeypadModifier);
             t.Cliquer(t.f->edSelX);
             t.Valider(t.f->edSelX);
         }},
        {"the mode already chosen", [](Modifications& t) { t.Cliquer(t.f->rbPix); }},
        {"wavelength", [](Modifications& t) { t.SaisirEtValider(t.f->edLambda, "500"); }},
        {"printer resolution", [](Modifications& t) { t.SaisirEtValider(t.f->edResImp, "300"); }},
        {"print offset", [](Modifications& t) { t.SaisirEtValider(t.f->edDecalX, "5"); }},
        {"Noir blanc", [](Modifications& t) { t.Cliquer(t.f->rbNoirBlanc); }},
        {"screen colour",
         [](Modifications& t) {
             t.f->cbCouleur1->setFocus();
             QTest::keyClick(t.f->cbCouleur1, Qt::Key_Down);
             ASSERT_EQ(t.f->cbCouleur1->currentIndex(), 1);
         }},
    };
    for (const Edition& e : editions) {
        SCOPED_TRACE(e.nom);
        Demarrer();
        OuvrirScene();
        e.faire(*this);
        ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();
        reponses.reponse = ReponseEnregistrer::Annuler;
        f->miNouveau->trigger();
        EXPECT_EQ(reponses.questions.join('|').toStdString(), "");
        EXPECT_EQ(f->Modele().scene().NbObjets(), 0) << "Nouveau went on";
    }
}

// A program just started asks nothing, whichever command drops the scene.
TEST_F(Modifications, UnProgrammeNeufNeDemandeRien) {
    f->miNouveau->trigger();
    f->miOuvrir->trigger();
    EXPECT_EQ(reponses.ouvertures.size(), 1u);
    EXPECT_TRUE(LaBoucleSeTermine([this] { f->miQuitter->trigger(); }));
    Demarrer();
    EXPECT_TRUE(LaBoucleSeTermine([this] { f->close(); }));
    EXPECT_TRUE(reponses.questions.isEmpty());
}

// A command that drops the scene; it returns whether it went on: "&Nouveau"
// emptied the scene, "&Ouvrir ..." showed its file dialog, "&Quitter" and
// the close box ended the program's loop.
struct Commande {
    const char* nom;
    std::function<bool(Modifications&)> lancer;
};

std::vector<Commande> CommandesQuiAbandonnent() {
    return {
        {"Nouveau",
         [](Modifications& t) {
             t.f->miNouveau->trigger();
             return t.f->Modele().scene().NbObjets() == 0;
         }},
        {"Ouvrir",
         [](Modifications& t) {
             const size_t avant = t.reponses.ouvertures.size();
             t.f->miOuvrir->trigger();
             return t.reponses.ouvertures.size() > avant;
         }},
        {"Quitter",
         [](Modifications& t) { return t.LaBoucleSeTermine([&] { t.f->miQuitter->trigger(); }); }},
        {"close box", [](Modifications& t) { return t.LaBoucleSeTermine([&] { t.f->close(); }); }},
    };
}

TEST_F(Modifications, AnnulerArreteLaCommandeNonLaLaissePoursuivreSansEnregistrer) {
    for (const Commande& c : CommandesQuiAbandonnent()) {
        for (ReponseEnregistrer reponse : {ReponseEnregistrer::Annuler, ReponseEnregistrer::Non}) {
            const bool non = reponse == ReponseEnregistrer::Non;
            SCOPED_TRACE(std::string(c.nom) + (non ? ", Non" : ", Annuler"));
            Demarrer();
            OuvrirScene();
            ClicVue(f->ImageXY, Qt::RightButton, {20, 30});
            reponses.reponse = reponse;
            EXPECT_EQ(c.lancer(*this), non);
            EXPECT_EQ(reponses.questions.join('|').toStdString(),
                      Question("scene.hol").toStdString());
            EXPECT_EQ(reponses.enregistrements.size(), 0u);
            EXPECT_EQ(PointsDuFichier("scene.hol"), PointsDuDocument) << "nothing saved";
            if (!non) {
                EXPECT_EQ(f->Modele().scene().NbObjets(), 3);
                // Still modified: asked again next time.
                f->miNouveau->trigger();
                EXPECT_EQ(reponses.questions.size(), 2);
            }
        }
    }
}

// Oui saves as "&Enregistrer" does, then the command goes on: a named
// document is rewritten in place, without a file dialog.
TEST_F(Modifications, OuiEnregistreLeDocumentPuisLaCommandeSePoursuit) {
    for (const Commande& c : CommandesQuiAbandonnent()) {
        SCOPED_TRACE(c.nom);
        Demarrer();
        OuvrirScene();
        ClicVue(f->ImageXY, Qt::RightButton, {20, 30});
        SaisirEtValider(f->edEchXY, "70");
        reponses.reponse = ReponseEnregistrer::Oui;
        EXPECT_TRUE(c.lancer(*this));
        EXPECT_EQ(reponses.questions.join('|').toStdString(), Question("scene.hol").toStdString());
        EXPECT_EQ(reponses.enregistrements.size(), 0u);
        const DocumentHol lu = DecoderDocument(Octets("scene.hol"));
        EXPECT_EQ(lu.Points.size(), 3u);
        EXPECT_EQ(lu.TailleObjet, 70);
        EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();
    }
}

// An unnamed scene ("Sans titre"): Oui asks for a name as "&Enregistrer"
// does; without a name, or when the file cannot be written, the command
// stops and the changes stay unsaved.
TEST_F(Modifications, OuiSansNomDemandeUnNomEtUnEnregistrementManqueArreteLaCommande) {
    for (const Commande& c : CommandesQuiAbandonnent()) {
        SCOPED_TRACE(c.nom);
        Demarrer();
        ClicVue(f->ImageXY, Qt::RightButton, {20, 30});
        reponses.reponse = ReponseEnregistrer::Oui;

        EXPECT_FALSE(c.lancer(*this)) << "the file dialog is cancelled";
        EXPECT_EQ(reponses.questions.join('|').toStdString(), Question("Sans titre").toStdString());
        EXPECT_EQ(reponses.enregistrements.size(), 1u);
        EXPECT_TRUE(messagerie.erreurs.isEmpty());

        reponses.nomsEnregistrer.push_back(Nom("absent/neuf.hol"));
        EXPECT_FALSE(c.lancer(*this));
        EXPECT_EQ(reponses.enregistrements.size(), 2u);
        EXPECT_EQ(messagerie.erreurs.size(), 1) << "the failed write is reported";
        EXPECT_FALSE(f->Modele().FichierNomme);

        reponses.nomsEnregistrer.push_back(Nom("neuf.hol"));
        EXPECT_TRUE(c.lancer(*this));
        EXPECT_EQ(reponses.questions.size(), 3);
        EXPECT_EQ(DecoderDocument(Octets("neuf.hol")).Points,
                  (std::vector<THoloObj>{{20, 30, 100}}));
        QFile::remove(Nom("neuf.hol"));
    }
}

// Saving makes the document clean again; so does opening a point list.
TEST_F(Modifications, EnregistrerOuOuvrirRendLeDocumentIntact) {
    OuvrirScene();
    ClicVue(f->ImageXY, Qt::RightButton, {20, 30});
    QTest::keyClick(f, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(PointsDuFichier("scene.hol").size(), 3u);
    f->miNouveau->trigger();
    EXPECT_TRUE(reponses.questions.isEmpty());

    ClicVue(f->ImageXY, Qt::RightButton, {20, 30});
    QFile liste(Nom("liste.loh"));
    ASSERT_TRUE(liste.open(QIODevice::WriteOnly));
    liste.write("\x0a\x14\x1e", 3);
    liste.close();
    reponses.nomsOuvrir.push_back(Nom("liste.loh"));
    f->miOuvrir->trigger(); // asks (Non), then reads the list
    ASSERT_EQ(reponses.questions.size(), 1);
    ASSERT_EQ(f->Modele().scene().Objets(), (std::vector<THoloObj>{{10, 20, 30}}));
    f->miNouveau->trigger();
    EXPECT_EQ(reponses.questions.size(), 1);

    // A file that fails to read changes nothing, the changes included.
    ClicVue(f->ImageXY, Qt::RightButton, {20, 30});
    reponses.nomsOuvrir.push_back(Nom("absent.hol"));
    f->miOuvrir->trigger();
    ASSERT_EQ(messagerie.erreurs.size(), 1);
    f->miNouveau->trigger();
    EXPECT_EQ(reponses.questions.size(), 3);
}

} // namespace
} // namespace zonaplot::ui::test
