// What each file dialog of the program lists in a folder holding one file of
// every kind: the request a command makes goes through the real dialog's
// set-up, and Qt's own widget dialog (its file system model, its pattern
// parsing) says which names it shows for each file type.
#include "outils_fenetres.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>

namespace zonaplot::ui::test {
namespace {

// One file of each kind the program reads or writes (one in capitals, as
// some systems name them), others, and a folder.
const QStringList Fichiers = {
    "a.ply", "b.obj",  "c.stl", "d.off", "e.gltf",         "f.glb", "g.xyz",
    "h.txt", "i.csv",  "j.hol", "R.PLY", "k.loh",          "l.bmp", "m.png",
    "n.tif", "o.tiff", "p.pdf", "q.doc", "sans-extension",
};
const QString Dossier = QStringLiteral("sous-dossier");

// The names the dialog's list shows in `dossier` with the type `type`
// chosen, in the order of its rows, as they are once the folder is read.
QStringList NomsListes(QFileDialog& dialogue, const QString& dossier, int type) {
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    auto* modele = dialogue.findChild<QFileSystemModel*>();
    auto* liste = dialogue.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    EXPECT_NE(modele, nullptr);
    EXPECT_NE(liste, nullptr);
    if (modele == nullptr || liste == nullptr) return {};
    QSignalSpy charge(modele, &QFileSystemModel::directoryLoaded);
    dialogue.setDirectory(dossier);
    const QStringList types = dialogue.nameFilters();
    EXPECT_LT(type, types.size());
    if (type < types.size()) dialogue.selectNameFilter(types[type]);
    if (charge.isEmpty()) {
        EXPECT_TRUE(charge.wait(5000)) << "the folder was not read";
    }
    QCoreApplication::processEvents();
    QStringList noms;
    const QModelIndex racine = liste->rootIndex();
    for (int ligne = 0; ligne < modele->rowCount(racine); ++ligne) {
        const QModelIndex i = modele->index(ligne, 0, racine);
        // A name that the filter refuses may stay as a greyed row on some
        // platforms: only the rows that can be chosen count.
        if (modele->flags(i) & Qt::ItemIsEnabled) noms << i.data().toString();
    }
    noms.sort();
    return noms;
}

class FiltresDialogues : public FenetresTest {
  public:
    void SetUp() override {
        FenetresTest::SetUp();
        ASSERT_TRUE(dossier.isValid());
        for (const QString& nom : Fichiers) {
            QFile fichier(dossier.filePath(nom));
            ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(dossier.path()).mkdir(Dossier));
        CreerAvec(scripte);
    }

    QTemporaryDir dossier;
    DialoguesScriptes scripte;
};

// The request that a command makes of its file dialog (cancelled here).
struct Commande {
    const char* nom;
    std::function<DemandeFichier(FiltresDialogues&)> demande;
    enum { Ouvrir, Enregistrer, EnregistrerAvecType } genre;
};

struct CasType {
    const char* commande;
    int type;
    QStringList fichiers; // listed besides the folder
};

TEST_F(FiltresDialogues, ChaqueTypeListeSesFichiers) {
    const auto derniere = [](const std::vector<DemandeFichier>& demandes) {
        EXPECT_FALSE(demandes.empty());
        return demandes.empty() ? DemandeFichier{} : demandes.back();
    };
    const Commande commandes[] = {
        {"Ouvrir",
         [&](FiltresDialogues& t) {
             t.f->miOuvrir->trigger();
             return derniere(t.scripte.ouvertures);
         },
         Commande::Ouvrir},
        {"Importer",
         [&](FiltresDialogues& t) {
             t.f->miImporterModele->trigger();
             return derniere(t.scripte.ouvertures);
         },
         Commande::Ouvrir},
        {"EnregistrerSous",
         [&](FiltresDialogues& t) {
             t.f->miEnregistrerSous->trigger();
             return derniere(t.scripte.enregistrements);
         },
         Commande::Enregistrer},
        {"ExporterPoints",
         [&](FiltresDialogues& t) {
             t.f->miExporterPoints->trigger();
             return derniere(t.scripte.enregistrements);
         },
         Commande::Enregistrer},
        {"EnregistrerHologramme",
         [&](FiltresDialogues& t) {
             t.f->miEnregHolo->trigger();
             return derniere(t.scripte.enregistrements);
         },
         Commande::EnregistrerAvecType},
    };
    const QStringList modeles = {"a.ply",  "R.PLY", "b.obj", "c.stl", "d.off",
                                 "e.gltf", "f.glb", "g.xyz", "h.txt", "i.csv"};
    const CasType cas[] = {
        {"Ouvrir", 0, {"j.hol"}},
        {"Ouvrir", 1, {"k.loh"}},
        // Every model by default, then one kind of model per type.
        {"Importer", 0, modeles},
        {"Importer", 1, {"a.ply", "R.PLY"}},
        {"Importer", 2, {"b.obj"}},
        {"Importer", 3, {"c.stl"}},
        {"Importer", 4, {"d.off"}},
        {"Importer", 5, {"e.gltf", "f.glb"}},
        {"Importer", 6, {"g.xyz", "h.txt", "i.csv"}},
        {"EnregistrerSous", 0, {"j.hol"}},
        {"ExporterPoints", 0, {"a.ply", "R.PLY"}},
        {"EnregistrerHologramme", 0, {"l.bmp"}},
        {"EnregistrerHologramme", 1, {"m.png"}},
        {"EnregistrerHologramme", 2, {"n.tif", "o.tiff"}},
        {"EnregistrerHologramme", 3, {"p.pdf"}},
    };

    // The commands that save need a scene; the hologram needs a computation.
    RemplacerPoints(*f, {{100, 100, 100}, {20, 30, 40}});
    Saisir(f->edCoteHolo, "40");
    Valider(f->edCoteHolo);
    Cliquer(f->btnCalculer);
    ASSERT_TRUE(f->miEnregHolo->isEnabled());
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();

    for (const Commande& c : commandes) {
        const DemandeFichier demande = c.demande(*this);
        for (const CasType& t : cas) {
            if (QString::fromLatin1(t.commande) != QString::fromLatin1(c.nom)) continue;
            SCOPED_TRACE(std::string(c.nom) + ", type " + std::to_string(t.type));
            QFileDialog dialogue;
            if (c.genre == Commande::EnregistrerAvecType)
                PreparerDialogueEnregistrement(dialogue, demande);
            else
                PreparerDialogueFichier(dialogue, demande,
                                        c.genre == Commande::Ouvrir ? SensFichier::Ouvrir
                                                                    : SensFichier::Enregistrer);
            QStringList attendus = t.fichiers;
            attendus << Dossier;
            attendus.sort();
            EXPECT_EQ(NomsListes(dialogue, dossier.path(), t.type).join(' ').toStdString(),
                      attendus.join(' ').toStdString());
        }
    }
    EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();
}

// Whatever the label carries between its parentheses, Qt's own parsing of
// the type finds every pattern of the second half.
TEST(FiltreQt, LeDialogueTrouveChaqueMotif) {
    const char* const cas[] = {
        "Images TIFF (*.tif *.tiff)|*.tif;*.tiff",
        "Scènes (*.gltf;*.glb)|*.gltf;*.glb",
        "Sans motif|*.a;*.b",
        "A (*.a)|*.a|B (*.b)|*.b",
    };
    for (const char* filtre : cas) {
        const QString c = QString::fromUtf8(filtre);
        SCOPED_TRACE(filtre);
        QFileDialog dialogue;
        dialogue.setOption(QFileDialog::DontUseNativeDialog);
        dialogue.setNameFilter(FiltreQt(c));
        dialogue.selectNameFilter(dialogue.nameFilters().constFirst());
        auto* modele = dialogue.findChild<QFileSystemModel*>();
        ASSERT_NE(modele, nullptr);
        EXPECT_EQ(modele->nameFilters().join(' ').toStdString(),
                  c.section('|', 1, 1).split(';').join(' ').toStdString());
        // The label's words stay as they were.
        EXPECT_TRUE(dialogue.nameFilters().constFirst().startsWith(
            c.section('|', 0, 0).section(" (", 0, 0)));
    }
}

} // namespace
} // namespace zonaplot::ui::test
