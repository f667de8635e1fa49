// "Importer un modèle 3D ..." and "Exporter les points ...": the scene the
// import module gives, the window brought up to date as after an opening,
// nothing changed by a refused model or a cancel, the PLY written.
#include "files/document_hol.h"
#include "import/export_ply.h"
#include "import/conversion.h"
#include "import/importation.h"
#include "import/lecture_isolee.h"
#include "import/lecture_modele.h"
#include "outils_fenetres.h"
#include "ui/principal/barre_etat.h"
#include "ui/import/dialogue_import.h"
#include "ui/principal/dialogues.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QCheckBox>
#include <QLabel>
#include <QFile>
#include <QSettings>
#include <QTimer>
#include <fstream>
#include <sys/types.h>
#include <unistd.h>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <deque>

namespace zonaplot::ui::test {
namespace {

const QString Modeles = QStringLiteral(ZONAPLOT_MODELES);

// Answers the options dialog from a queue as well, recording every request.
class DialoguesImport : public DialoguesScriptes {
  public:
    std::optional<OptionsImport> OptionsImportModele(QWidget*,
                                                     const DemandeImport& demande) override {
        demandes.push_back(demande);
        // What the dialog would show for the options it answers.
        if (!options.empty())
            positionsMontrees.push_back(demande.PositionsDuModele(options.front()).size());
        return Prendre(options);
    }

    std::deque<OptionsImport> options;
    std::vector<DemandeImport> demandes;
    std::vector<size_t> positionsMontrees;
};

class Import : public FenetresTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        // No settings or import options kept from another test.
        OublierReglagesRetenus();
        CreerAvec(scripte);
    }
    void Importer(const QString& nom, std::optional<OptionsImport> options) {
        scripte.nomsOuvrir.push_back(nom);
        if (options) scripte.options.push_back(*options);
        f->miImporterModele->trigger();
    }
    // What an import may change.
    QStringList Etat() const {
        QStringList e;
        for (const THoloObj& p : f->Modele().scene().Objets())
            e << QString("%1,%2,%3").arg(p.X).arg(p.Y).arg(p.Z);
        e << "selection=" + QString::number(f->Modele().scene().IndexSelection())
          << "sbSupprimer=" + f->sbSupprimer->text() << "document=" + f->NomDocument()
          << QString("nomme=%1").arg(f->Modele().FichierNomme)
          << QString("modifie=%1").arg(f->Modele().Modifie)
          << QString("btnCalculer=%1").arg(f->btnCalculer->isEnabled())
          << "edCoteHolo=" + f->edCoteHolo->text()
          << "etape=" + f->StatusBar->Texte(TF::PanneauEtape);
        const auto noirs = [](const VueRaster& v) {
            return std::count(v.Donnees(), v.Donnees() + VueRaster::Cote * VueRaster::Cote, Noir);
        };
        e << QString("noirsXY=%1").arg(noirs(f->Modele().editeur.ImageXY()))
          << QString("noirsZY=%1").arg(noirs(f->Modele().editeur.ImageZY()));
        return e;
    }

    QTemporaryDir dossier;
    DialoguesImport scripte;
};

TEST_F(Import, LaSceneDuModuleRemplaceLaScene) {
    // A named, saved document with a selected point before.
    const QString document = dossier.filePath("avant.hol");
    AjouterPointSelectionne(*f, {1, 2, 3});
    scripte.nomsEnregistrer.push_back(document);
    f->miEnregistrerSous->trigger();
    ASSERT_TRUE(f->Modele().FichierNomme);

    OptionsImport options;
    options.Points = 500;
    options.QuartsDeTour = {0, 3, 0};
    options.FacesVisibles = true;
    Importer(Modeles + "/sphere.stl", options);
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();

    const ResultatImport attendu = ImporterModele3D(ZONAPLOT_MODELES "/sphere.stl", options);
    EXPECT_EQ(f->Modele().scene().Objets(), attendu.Points);
    // What its file dialog lists: FiltresDialogues.ChaqueTypeListeSesFichiers.
    ASSERT_EQ(scripte.ouvertures.size(), 1u);
    ASSERT_EQ(scripte.demandes.size(), 1u);
    EXPECT_EQ(scripte.demandes[0].NomModele, "sphere.stl");
    EXPECT_TRUE(scripte.demandes[0].Maillage);
    EXPECT_EQ(scripte.demandes[0].Options, OptionsImport{});
    EXPECT_EQ(scripte.positionsMontrees, std::vector<size_t>{attendu.PositionsDisponibles});

    // As after an opening: caption, commands, no selection, views redrawn;
    // a new document without a name, whose points are not saved anywhere.
    EXPECT_EQ(f->sbSupprimer->text(), "   Supprimer (500 pts)");
    EXPECT_TRUE(f->btnCalculer->isEnabled());
    EXPECT_TRUE(f->btnImprimer->isEnabled());
    EXPECT_EQ(f->Modele().scene().IndexSelection(), -1);
    EXPECT_FALSE(f->gbSelection->isEnabled());
    for (const THoloObj& p : attendu.Points) {
        ASSERT_EQ(f->Modele().editeur.ImageXY().Pixel(p.X, p.Y), Noir);
        ASSERT_EQ(f->Modele().editeur.ImageZY().Pixel(p.Z, p.Y), Noir);
    }
    EXPECT_EQ(f->Modele().editeur.ImageXY().Pixel(1, 2), Blanc) << "the old point is gone";
    EXPECT_FALSE(f->Modele().FichierNomme);
    EXPECT_TRUE(f->NomDocument().isEmpty());
    EXPECT_TRUE(f->Modele().Modifie);
    EXPECT_EQ(f->StatusBar->Texte(TF::PanneauEtape), QString::fromUtf8("Importé : sphere.stl"));

    // "&Enregistrer" asks for a name, offering the model's with ".hol": the
    // old document is not overwritten.
    f->miEnregistrer->trigger();
    ASSERT_EQ(scripte.enregistrements.size(), 2u);
    EXPECT_EQ(scripte.enregistrements[1].NomInitial, Modeles + "/sphere.hol");
    EXPECT_EQ(LireDocument(document.toStdString()).Points, (std::vector<THoloObj>{{1, 2, 3}}));
}

TEST_F(Import, UnImportSAnnuleEtSeRetablitEnUneEtape) {
    AjouterPointSelectionne(*f, {1, 2, 3});
    AjouterPointSelectionne(*f, {4, 5, 6});
    const std::vector<THoloObj> avant = f->Modele().scene().Objets();
    const VueRaster vueAvant = f->Modele().editeur.ImageXY();
    OptionsImport options;
    options.Points = 300;
    Importer(Modeles + "/sphere.stl", options);
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();
    const std::vector<THoloObj> importes = f->Modele().scene().Objets();
    ASSERT_EQ(importes.size(), 300u);
    EXPECT_EQ(f->miAnnuler->text(), "&Annuler l'import du modèle 3D");

    f->miAnnuler->trigger();
    EXPECT_EQ(f->Modele().scene().Objets(), avant);
    EXPECT_TRUE(std::equal(vueAvant.Donnees(), vueAvant.Donnees() + VueRaster::Cote * VueRaster::Cote,
                           f->Modele().editeur.ImageXY().Donnees()));
    EXPECT_EQ(f->sbSupprimer->text(), "   Supprimer (2 pts)");
    EXPECT_EQ(f->miRetablir->text(), "&Rétablir l'import du modèle 3D");

    f->miRetablir->trigger();
    EXPECT_EQ(f->Modele().scene().Objets(), importes);
    EXPECT_EQ(f->sbSupprimer->text(), "   Supprimer (300 pts)");
}

// Undone, an import brings back the document's name (so "&Enregistrer"
// writes it again without asking) and clears its status text; redone, the
// scene is unnamed again.
TEST_F(Import, LAnnulationRendLeNomDuDocument) {
    const QString document = dossier.filePath("avant.hol");
    AjouterPointSelectionne(*f, {1, 2, 3});
    scripte.nomsEnregistrer.push_back(document);
    f->miEnregistrerSous->trigger();
    ASSERT_TRUE(f->Modele().FichierNomme);
    ASSERT_FALSE(f->Modele().Modifie);
    OptionsImport options;
    options.Points = 50;
    Importer(Modeles + "/cube.obj", options);
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();
    EXPECT_EQ(f->StatusBar->Texte(TF::PanneauEtape), QString::fromUtf8("Importé : cube.obj"));
    EXPECT_TRUE(f->NomDocument().isEmpty());

    f->miAnnuler->trigger();
    EXPECT_EQ(f->NomDocument(), document);
    EXPECT_TRUE(f->Modele().FichierNomme);
    EXPECT_FALSE(f->Modele().Modifie) << "back to the state saved";
    EXPECT_EQ(f->StatusBar->Texte(TF::PanneauEtape), "");
    // "&Enregistrer" writes the document without asking for a name.
    f->miEnregistrer->trigger();
    EXPECT_EQ(scripte.enregistrements.size(), 1u);

    f->miRetablir->trigger();
    EXPECT_EQ(f->Modele().scene().NbObjets(), 50);
    EXPECT_TRUE(f->NomDocument().isEmpty());
    EXPECT_FALSE(f->Modele().FichierNomme);
    EXPECT_TRUE(f->Modele().Modifie);
    EXPECT_EQ(f->StatusBar->Texte(TF::PanneauEtape), QString::fromUtf8("Importé : cube.obj"));
    scripte.nomsEnregistrer.push_back(dossier.filePath("cube.hol"));
    f->miEnregistrer->trigger();
    ASSERT_EQ(scripte.enregistrements.size(), 2u);
    EXPECT_EQ(scripte.enregistrements[1].NomInitial, Modeles + "/cube.hol");
    // Saved under a name, the offer is gone with the model.
    EXPECT_EQ(f->NomDocument(), dossier.filePath("cube.hol"));
}

// A cloud with one stray point: the dialog says it goes, the status bar
// too, and the scene fills the cube; unticked, the dialog warns that the
// stray frames the model. A mesh keeps its vertices and says nothing.
TEST_F(Import, PointsIsolesDansLeDialogueEtLaBarreDEtat) {
    OptionsImport options;
    options.Points = 65535;
    Importer(Modeles + "/nuage_isole.xyz", options);
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();
    ASSERT_EQ(scripte.demandes.size(), 1u);
    // The request, counting on the model read here (the import's own count
    // ended with it).
    DemandeImport demande = scripte.demandes[0];
    const Modele3D nuage = LireModele3D(ZONAPLOT_MODELES "/nuage_isole.xyz");
    demande.PositionsDuModele = [&](const OptionsImport& o) { return PositionsDuModele(nuage, o); };
    EXPECT_EQ(demande.Bilan.PointsIsoles, 1u);
    const size_t n = f->Modele().scene().Objets().size();
    EXPECT_EQ(f->StatusBar->Texte(TF::PanneauEtape),
              QString::fromUtf8("Importé : nuage_isole.xyz (1 point isolé ignoré)"));
    EXPECT_GT(n, 550u);

    TDialogueImport dialogue(demande, nullptr);
    dialogue.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogue));
    EXPECT_TRUE(dialogue.cbPointsIsoles->isEnabled());
    EXPECT_TRUE(dialogue.cbPointsIsoles->isChecked());
    EXPECT_FALSE(dialogue.lbRemarques->isHidden());
    EXPECT_EQ(dialogue.lbRemarques->text(), "1 point isolé ignoré.");
    // The count is made off the dialog's thread: the one shown once it came.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogue.OptionsApercu() == dialogue.Options(); }, 10000));
    const QString comptePris = dialogue.lbPointsModele->text();
    // On the box itself: the control is wider than its caption.
    QTest::mouseClick(dialogue.cbPointsIsoles, Qt::LeftButton, {},
                      QPoint(8, dialogue.cbPointsIsoles->height() / 2));
    EXPECT_FALSE(dialogue.Options().IgnorerPointsIsoles);
    EXPECT_TRUE(dialogue.lbRemarques->text().startsWith("Attention : l'essentiel du modèle"))
        << dialogue.lbRemarques->text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogue.OptionsApercu() == dialogue.Options(); }, 10000));
    EXPECT_NE(dialogue.lbPointsModele->text(), comptePris) << "counted again";
    dialogue.close();

    // A closed mesh whose faces agree: nothing to say, no stray to drop.
    scripte.demandes.clear();
    Importer(Modeles + "/cube.obj", options);
    ASSERT_EQ(scripte.demandes.size(), 1u);
    scripte.demandes[0].PositionsDuModele = nullptr;
    TDialogueImport cube(scripte.demandes[0], nullptr);
    EXPECT_FALSE(cube.cbPointsIsoles->isEnabled());
    EXPECT_TRUE(cube.lbRemarques->isHidden());
}

// Faces that do not turn the same way are pointed out, with what the
// hidden-face option then does.
TEST_F(Import, FacesMalOrienteesSignalees) {
    struct Cas {
        const char* Texte;
        bool Signale;
        const char* Debut;
    };
    const Cas table[] = {
        // Two faces that run their shared edge the same way.
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 2 3 4\n", true,
         "Les faces du modèle ne sont pas toutes orientées de la même façon : « Faces cachées"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 2 4 3\n", false, ""},
    };
    for (const Cas& c : table) {
        SCOPED_TRACE(c.Texte);
        QFile fichier(dossier.filePath("faces.obj"));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fichier.write(c.Texte);
        fichier.close();
        scripte.demandes.clear();
        Importer(dossier.filePath("faces.obj"), std::nullopt);
        ASSERT_EQ(scripte.demandes.size(), 1u);
        scripte.demandes[0].PositionsDuModele = nullptr;
        TDialogueImport dialogue(scripte.demandes[0], nullptr);
        EXPECT_EQ(!dialogue.lbRemarques->isHidden(), c.Signale);
        if (c.Signale) {
            EXPECT_TRUE(dialogue.lbRemarques->text().startsWith(QString::fromUtf8(c.Debut)))
                << dialogue.lbRemarques->text().toStdString();
        } else {
            EXPECT_TRUE(dialogue.lbRemarques->text().isEmpty());
        }
    }
}

TEST_F(Import, UnNuageNOffrePasLesFacesCachees) {
    Importer(Modeles + "/triedre.csv", OptionsImport{});
    ASSERT_EQ(scripte.demandes.size(), 1u);
    EXPECT_FALSE(scripte.demandes[0].Maillage);
    EXPECT_EQ(f->Modele().scene().NbObjets(), 36);
    EXPECT_EQ(f->StatusBar->Texte(TF::PanneauEtape), QString::fromUtf8("Importé : triedre.csv"));
}

TEST_F(Import, LaQuestionAvantDeRemplacer) {
    AjouterPointSelectionne(*f, {1, 2, 3});
    f->Modele().Modifie = true;
    scripte.reponse = ReponseEnregistrer::Annuler;
    const QStringList avant = Etat();
    Importer(Modeles + "/cube.obj", OptionsImport{});
    EXPECT_EQ(scripte.questions, QStringList{"Enregistrer les modifications de « Sans titre » ?"});
    EXPECT_TRUE(scripte.ouvertures.empty()) << "no file asked after Annuler";
    EXPECT_EQ(Etat(), avant);
    scripte.nomsOuvrir.clear();
    scripte.options.clear();

    scripte.reponse = ReponseEnregistrer::Non;
    Importer(Modeles + "/cube.obj", OptionsImport{});
    EXPECT_EQ(f->Modele().scene().NbObjets(), 2000);
}

// A model refused, the options dialog cancelled, or options that leave no
// point: the scene, the views, the settings and the document stay.
TEST_F(Import, RienNeChangeSansScene) {
    AjouterPointSelectionne(*f, {10, 20, 30});
    // One face, turned away from the viewer.
    QFile dos(dossier.filePath("dos.obj"));
    ASSERT_TRUE(dos.open(QIODevice::WriteOnly));
    dos.write("v 0 0 0\nv 0 1 0\nv 1 0 0\nf 1 2 3\n");
    dos.close();
    OptionsImport cachees;
    cachees.FacesVisibles = true;
    struct Cas {
        QString Fichier;
        std::optional<OptionsImport> Options;
        QString Message; // empty: no message
    };
    const Cas table[] = {
        {Modeles + "/casse_tronque.ply", OptionsImport{},
         "Le modèle 3D « casse_tronque.ply » n'a pas pu être lu : fichier PLY tronqué : il "
         "s'arrête avant la fin "
         "des éléments annoncés."},
        {Modeles + "/casse.gltf", OptionsImport{},
         "Le modèle 3D « casse.gltf » n'a pas pu être lu : fichier glTF illisible : son texte "
         "JSON est incorrect."},
        {dossier.filePath("absent.obj"), OptionsImport{},
         "Le modèle 3D « absent.obj » n'a pas pu être lu : le fichier n'existe pas."},
        {Modeles + "/cube.obj", std::nullopt, ""},
        {dossier.filePath("dos.obj"), cachees,
         "Le modèle 3D « dos.obj » n'a pas pu être lu : aucune face du modèle n'est tournée vers "
         "le spectateur."},
    };
    const QStringList avant = Etat();
    for (const Cas& c : table) {
        SCOPED_TRACE(c.Fichier.toStdString());
        messagerie.erreurs.clear();
        scripte.options.clear();
        Importer(c.Fichier, c.Options);
        EXPECT_EQ(messagerie.erreurs, c.Message.isEmpty() ? QStringList{} : QStringList{c.Message});
        EXPECT_EQ(Etat(), avant);
    }
}

// Gone, or dead and waiting for whoever adopted it to reap it.
bool Fini(pid_t pid) {
    std::ifstream etat("/proc/" + std::to_string(pid) + "/stat");
    std::string champ, nom, lettre;
    if (!(etat >> champ >> nom >> lettre)) return true;
    return lettre == "Z" || lettre == "X";
}

// A reading that goes on (a real reader in its child process, told to wait
// forever) shows its progress window while the main window keeps painting;
// Esc on that window kills the reader, and nothing has changed.
TEST_F(Import, EchapArreteLaLecture) {
    AjouterPointSelectionne(*f, {10, 20, 30});
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    f->LecteurModeles = [&tube](const std::filesystem::path&, const JetonArret* arret) {
        const int fd = tube[1];
        return LireDansUnProcessus(
            [fd]() -> Modele3D {
                const pid_t moi = ::getpid();
                if (::write(fd, &moi, sizeof moi) != sizeof moi) ::_exit(9);
                for (;;)
                    ::pause();
            },
            arret);
    };
    const QStringList avant = Etat();
    pid_t lecteur = -1;
    int peintures = 0;
    bool vuAvecLeLecteur = false;
    QString etape;
    // Looks while the command runs: the progress window, then Esc on it.
    QTimer regard;
    regard.setInterval(20);
    QObject::connect(&regard, &QTimer::timeout, [&] {
        f->update();
        ++peintures;
        auto* progression = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (progression == nullptr || progression->objectName() != "dlgProgression") return;
        if (lecteur < 0) {
            ASSERT_EQ(::read(tube[0], &lecteur, sizeof lecteur), static_cast<ssize_t>(sizeof lecteur));
            vuAvecLeLecteur = !Fini(lecteur);
            etape = progression->findChild<QLabel*>("lbEtape")->text();
            peintures = 0;
            return;
        }
        // A few turns of the window's loop while the reader reads.
        if (peintures < 5) return;
        regard.stop();
        QTest::keyClick(progression, Qt::Key_Escape);
    });
    regard.start();
    Importer(Modeles + "/cube.obj", OptionsImport{});
    regard.stop();
    ::close(tube[0]);
    ::close(tube[1]);

    ASSERT_GT(lecteur, 0) << "no progress window";
    EXPECT_TRUE(vuAvecLeLecteur);
    EXPECT_EQ(etape, "Lecture de « cube.obj » ...");
    EXPECT_GE(peintures, 5);
    EXPECT_TRUE(Fini(lecteur)) << "the reader is killed and reaped by the cancel";
    EXPECT_TRUE(scripte.demandes.empty()) << "no options asked after a cancel";
    EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();
    EXPECT_EQ(Etat(), avant);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The options accepted come back at the next import, also after the
// program has started again; a point cloud leaves the hidden-face choice
// it cannot use as it was.
TEST_F(Import, LesDernieresOptionsSontProposees) {
    OptionsImport choisies;
    choisies.Points = 321;
    choisies.QuartsDeTour = {1, 2, 3};
    choisies.MiroirZ = true;
    choisies.FacesVisibles = true;
    Importer(Modeles + "/cube.obj", choisies);
    Importer(Modeles + "/cube.obj", std::nullopt);
    CreerAvec(scripte);
    OptionsImport nuage = choisies;
    nuage.Points = 30;
    nuage.FacesVisibles = false;
    Importer(Modeles + "/triedre.csv", nuage);
    Importer(Modeles + "/cube.obj", std::nullopt);
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();

    OptionsImport nuageRetenu = nuage;
    nuageRetenu.FacesVisibles = true;
    const std::vector<OptionsImport> proposees{OptionsImport{}, choisies, choisies, nuageRetenu};
    ASSERT_EQ(scripte.demandes.size(), proposees.size());
    for (size_t i = 0; i < proposees.size(); ++i)
        EXPECT_EQ(scripte.demandes[i].Options, proposees[i]) << i;
}

TEST_F(Import, ExporterLesPoints) {
    EXPECT_FALSE(f->miExporterPoints->isEnabled()) << "no point to export yet";
    const std::vector<THoloObj> points{{0, 0, 0}, {100, 150, 200}};
    RemplacerPoints(*f, points);
    EXPECT_TRUE(f->miExporterPoints->isEnabled());
    const QString nom = dossier.filePath("points.ply");
    scripte.nomsEnregistrer.push_back(nom);
    f->miExporterPoints->trigger();
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();
    ASSERT_EQ(scripte.enregistrements.size(), 1u);
    EXPECT_EQ(scripte.enregistrements[0].Filtre, "Nuages de points PLY (*.ply)|*.ply");
    EXPECT_EQ(scripte.enregistrements[0].ExtensionParDefaut, "ply");
    QFile fichier(nom);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_EQ(fichier.readAll().toStdString(), TextePly(points));
    EXPECT_EQ(f->StatusBar->Texte(TF::PanneauEtape), "2 points exportés");
    // The scene and the document are untouched by an export.
    EXPECT_EQ(f->Modele().scene().Objets(), points);
    EXPECT_FALSE(f->Modele().FichierNomme);

    // A write that fails is reported; the old file stays.
    scripte.nomsEnregistrer.push_back("/dev/full");
    f->miExporterPoints->trigger();
    EXPECT_EQ(messagerie.erreurs.size(), 1);
    // The last point deleted: nothing left to export.
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(f, Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(f, Qt::Key_Delete);
    }
    EXPECT_EQ(f->Modele().scene().NbObjets(), 0);
    EXPECT_FALSE(f->miExporterPoints->isEnabled());
}

} // namespace
} // namespace zonaplot::ui::test
