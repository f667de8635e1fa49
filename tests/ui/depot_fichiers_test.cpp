// Files dropped on the main window: a document opens, a point list opens, a
// 3D model imports, each as its menu command does once the name is picked
// (the question about unsaved changes, the errors, the lock while a
// computation runs); other drops are refused.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <fstream>

#include "files/document_hol.h"
#include "import/importation.h"
#include "outils_fenetres.h"
#include "ui/principal/barre_etat.h"
#include "ui/principal/vue_ortho.h"

#include <QLineEdit>
#include <QPushButton>

namespace zonaplot::ui::test {
namespace {

const QString Modeles = QStringLiteral(ZONAPLOT_MODELES);

// Answers the import options from a queue and records the file dialogs.
class DialoguesDepot : public DialoguesScriptes {
public:
    std::optional<OptionsImport> OptionsImportModele(QWidget*, const DemandeImport& demande) override {
        noms.push_back(demande.NomModele);
        return Prendre(options);
    }
    std::deque<OptionsImport> options;
    QStringList noms;
};

class DepotFichiers : public FenetresTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        // No settings or import options kept from another test.
        OublierReglagesRetenus();
        CreerAvec(scripte);
    }
    static std::unique_ptr<QMimeData> Adresses(const QStringList& fichiers) {
        auto donnees = std::make_unique<QMimeData>();
        QList<QUrl> adresses;
        for (const QString& f : fichiers) adresses << (f.contains("://") ? QUrl(f) : QUrl::fromLocalFile(f));
        donnees->setUrls(adresses);
        return donnees;
    }
    // The drag comes over the front view, as a user's would: the window
    // gets it through the view, which takes no drop itself. True when the
    // drag was accepted.
    bool Survoler(const QStringList& fichiers) {
        const auto donnees = Adresses(fichiers);
        const QPoint ici = f->ImageXY->mapTo(f, QPoint(100, 100));
        QDragEnterEvent entree(ici, Qt::CopyAction, donnees.get(), Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f, &entree);
        return entree.isAccepted();
    }
    // The drag then the drop; the command runs once the drop has returned.
    bool Deposer(const QStringList& fichiers) {
        const bool accepte = Survoler(fichiers);
        const auto donnees = Adresses(fichiers);
        QDropEvent depot(QPointF(f->ImageXY->mapTo(f, QPoint(100, 100))), Qt::CopyAction, donnees.get(),
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f, &depot);
        QCoreApplication::processEvents();
        return accepte && depot.isAccepted();
    }
    QString Document(const char* nom, const std::vector<THoloObj>& points) {
        DocumentHol d;
        d.CoteHolo = 123;
        d.TailleObjet = 40;
        d.TailleZ = "0.25";
        d.PositionZ = "2";
        d.Etendue = "6";
        d.Points = points;
        const QString chemin = dossier.filePath(QString::fromLatin1(nom));
        EcrireDocument(chemin.toStdString(), d);
        return chemin;
    }
    const Scene& scene() const { return f->Modele().scene(); }

    QTemporaryDir dossier;
    DialoguesDepot scripte;
};

TEST_F(DepotFichiers, UnDocumentSOuvre) {
    const std::vector<THoloObj> points = {{10, 20, 30}, {200, 0, 100}};
    const QString chemin = Document("scene.hol", points);
    AjouterPointSelectionne(*f, {1, 1, 1});
    EXPECT_TRUE(Deposer({chemin}));
    EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();
    EXPECT_EQ(scene().Objets(), points);
    EXPECT_EQ(f->edCoteHolo->text(), "123");
    EXPECT_EQ(f->NomDocument(), chemin);
    EXPECT_TRUE(f->Modele().FichierNomme);
    EXPECT_FALSE(f->Modele().Modifie);
    EXPECT_EQ(f->Modele().editeur.ImageXY().Pixel(1, 1), Blanc);
    EXPECT_EQ(f->Modele().editeur.ImageXY().Pixel(10, 20), Noir);
    EXPECT_TRUE(scripte.ouvertures.empty()) << "no file dialog for a dropped file";
}

TEST_F(DepotFichiers, UneListeDePointsSOuvre) {
    const QString chemin = dossier.filePath("liste.loh");
    {
        std::ofstream liste(chemin.toStdString(), std::ios::binary);
        const char octets[] = {5, 6, 7, 8, 9, 10};
        liste.write(octets, sizeof octets);
    }
    EXPECT_TRUE(Deposer({chemin}));
    EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();
    EXPECT_EQ(scene().Objets(), (std::vector<THoloObj>{{5, 6, 7}, {8, 9, 10}}));
    EXPECT_FALSE(f->Modele().FichierNomme) << "a point list is never written over";
}

TEST_F(DepotFichiers, UnModeleSImporte) {
    OptionsImport options;
    options.Points = 300;
    scripte.options.push_back(options);
    EXPECT_TRUE(Deposer({Modeles + "/cube.obj"}));
    EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();
    EXPECT_EQ(scripte.noms, QStringList{"cube.obj"}) << "the options asked as the menu asks them";
    EXPECT_EQ(scene().Objets(), ImporterModele3D(ZONAPLOT_MODELES "/cube.obj", options).Points);
    EXPECT_TRUE(f->NomDocument().isEmpty());
    EXPECT_TRUE(f->Modele().Modifie);
    EXPECT_EQ(f->StatusBar->Texte(TF::PanneauEtape), QString::fromUtf8("Importé : cube.obj"));
}

// Unsaved changes: the question comes first; Annuler keeps everything.
TEST_F(DepotFichiers, LaQuestionAvantDeRemplacer) {
    const QString chemin = Document("scene.hol", {{10, 20, 30}});
    AjouterPointSelectionne(*f, {1, 2, 3});
    f->Modele().Modifie = true;
    for (const QString& fichier : {chemin, Modeles + "/cube.obj"}) {
        scripte.reponse = ReponseEnregistrer::Annuler;
        scripte.questions.clear();
        Deposer({fichier});
        EXPECT_EQ(scripte.questions, QStringList{"Enregistrer les modifications de « Sans titre » ?"});
        EXPECT_EQ(scene().Objets(), (std::vector<THoloObj>{{1, 2, 3}}));
        EXPECT_TRUE(scripte.noms.isEmpty());
    }
    scripte.reponse = ReponseEnregistrer::Non;
    Deposer({chemin});
    EXPECT_EQ(scene().Objets(), (std::vector<THoloObj>{{10, 20, 30}}));
}

// A file that fails to read is reported as the menu's would be, and changes
// nothing in the scene.
TEST_F(DepotFichiers, UneErreurEstSignalee) {
    AjouterPointSelectionne(*f, {1, 2, 3});
    const QString abime = dossier.filePath("abime.hol");
    std::ofstream(abime.toStdString()) << "pas un document";
    EXPECT_TRUE(Deposer({abime}));
    EXPECT_EQ(messagerie.erreurs.size(), 1);
    EXPECT_EQ(scene().Objets(), (std::vector<THoloObj>{{1, 2, 3}}));
    messagerie.erreurs.clear();
    EXPECT_TRUE(Deposer({Modeles + "/casse.obj"}));
    EXPECT_EQ(messagerie.erreurs.size(), 1);
    EXPECT_EQ(scene().Objets(), (std::vector<THoloObj>{{1, 2, 3}}));
}

// What the window does not take: no known kind, several files, a remote
// address.
TEST_F(DepotFichiers, DepotsRefuses) {
    EXPECT_TRUE(f->acceptDrops());
    const QString chemin = Document("scene.hol", {{10, 20, 30}});
    AjouterPointSelectionne(*f, {1, 2, 3});
    const QStringList refuses[] = {{dossier.filePath("image.png")},
                                   {chemin, Modeles + "/cube.obj"},
                                   {QStringLiteral("https://exemple.org/scene.hol")},
                                   {}};
    for (const QStringList& fichiers : refuses) {
        SCOPED_TRACE(fichiers.join(' ').toStdString());
        EXPECT_FALSE(Survoler(fichiers));
        EXPECT_FALSE(Deposer(fichiers));
        EXPECT_EQ(scene().Objets(), (std::vector<THoloObj>{{1, 2, 3}}));
    }
    EXPECT_TRUE(messagerie.erreurs.isEmpty());
    EXPECT_TRUE(Survoler({chemin}));
    EXPECT_TRUE(Survoler({Modeles + "/cube.obj"}));
}

// While a computation runs, the scene is not replaced under it: the drag is
// refused as the menu's commands are locked.
TEST_F(DepotFichiers, RefusePendantUnCalcul) {
    const QString chemin = Document("scene.hol", {{10, 20, 30}});
    RemplacerPoints(*f, {{100, 100, 100}, {60, 130, 20}});
    bool vu = false, accepte = true;
    QTimer::singleShot(0, f, [&] {
        vu = f->CalculEnCours();
        accepte = Deposer({chemin});
    });
    Cliquer(f->btnCalculer);
    ASSERT_TRUE(vu);
    EXPECT_FALSE(accepte);
    QCoreApplication::processEvents();
    EXPECT_EQ(scene().Objets(), (std::vector<THoloObj>{{100, 100, 100}, {60, 130, 20}}));
    EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();
    // Once it is over, the same drop opens the file.
    EXPECT_TRUE(Deposer({chemin}));
    EXPECT_EQ(scene().Objets(), (std::vector<THoloObj>{{10, 20, 30}}));
}

} // namespace
} // namespace zonaplot::ui::test
