// What the window says: a refused or impossible value names its field, its
// value and the values allowed; counts agree with their number; the status
// bar shows its whole text; an empty scene exports nothing; every file
// dialog says in its title what it opens or saves, and lists folders in
// French.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <set>

#include "outils_fenetres.h"
#include "ui/principal/barre_etat.h"

namespace zonaplot::ui::test {
namespace {

class Messages : public FenetresTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        CreerAvec(scripte);
    }
    QString Nom(const QString& nom) const { return dossier.filePath(nom); }
    DialoguesScriptes scripte;
    QTemporaryDir dossier;
};

// "Calculer" refuses a field's text with the field's name, as leaving the
// field does; a value that converts but cannot be computed keeps the
// fault's own sentence first and then names the field, its value and the
// values allowed.
TEST_F(Messages, CalculerNommeLeChampEtLaPlageDeLaValeurFautive) {
    struct Cas {
        const char* champ;
        const char* texte;
        const char* message;
    };
    const Cas table[] = {
        {"edResImp", "x", "« x » n'est pas une valeur entière correcte. « Résolution (ppp) » attend un nombre entier."},
        {"edLambda", "abc",
         "« abc » n'est pas une valeur décimale correcte. « Lambda laser (nm) » attend un nombre décimal, avec une "
         "virgule ou un point."},
        {"edCoteHolo", "0",
         "Division par zéro en virgule flottante. « Taille holo (pix) » vaut 0 ; il faut un entier d'au moins 1 "
         "(pixels de côté)."},
        {"edResImp", "0",
         "Division par zéro en virgule flottante. « Résolution (ppp) » vaut 0 ; il faut un entier d'au moins 1 "
         "(points par pouce)."},
        {"edEchPZ", "-1",
         "Opération en virgule flottante incorrecte. « Position Z (m) » vaut -1 ; il faut une distance positive, "
         "pour que chaque point soit devant l'hologramme."},
    };
    RemplacerPoints(*f, {{0, 0, 0}, {200, 200, 200}});
    for (const Cas& cas : table) {
        SCOPED_TRACE(cas.champ);
        QLineEdit* champ = Champ(cas.champ);
        const QString avant = champ->text();
        champ->setText(QString::fromUtf8(cas.texte));
        messagerie.erreurs.clear();
        Cliquer(f->btnCalculer);
        ASSERT_EQ(messagerie.erreurs.size(), 1);
        EXPECT_EQ(messagerie.erreurs[0].toStdString(), cas.message);
        EXPECT_TRUE(f->plReglages->isEnabled());
        champ->setText(avant);
    }
}

TEST_F(Messages, UnPointAuSingulier) {
    RemplacerPoints(*f, {{100, 100, 100}});
    EXPECT_EQ(f->sbSupprimer->text(), "   Supprimer (1 pt)");
    RemplacerPoints(*f, {{100, 100, 100}, {1, 2, 3}});
    EXPECT_EQ(f->sbSupprimer->text(), "   Supprimer (2 pts)");
}

// The longest texts the stage panel shows are read whole, beside the
// progress bar, never under it.
TEST_F(Messages, LaBarreDEtatMontreTouteLaPhrase) {
    auto* panneau = f->StatusBar->findChild<QLabel*>(QStringLiteral("StatusBarPanel7"));
    ASSERT_NE(panneau, nullptr);
    for (const char* texte : {"Importé : modele.stl", "20000 points importés", "65535 points exportés", "Terminé (12,3\u00A0s)", "Calcul"}) {
        f->StatusBar->FixerTexte(TF::PanneauEtape, QString::fromUtf8(texte));
        const int voulue = panneau->fontMetrics().horizontalAdvance(panneau->text());
        EXPECT_LE(voulue, panneau->contentsRect().width()) << texte;
        const QRect dansClient(panneau->mapTo(f->Client, QPoint(0, 0)), panneau->size());
        EXPECT_FALSE(dansClient.intersects(f->ProgressBar->geometry())) << texte;
        EXPECT_LE(dansClient.right(), f->Client->width() - 1) << texte;
    }
}

// An empty list or document can be computed but has no points to export:
// the command is disabled, and reached anyway it writes nothing.
TEST_F(Messages, UneSceneVideNExporteRien) {
    QFile vide(Nom("vide.loh"));
    ASSERT_TRUE(vide.open(QIODevice::WriteOnly));
    vide.close();
    scripte.nomsOuvrir.push_back(Nom("vide.loh"));
    f->miOuvrir->trigger();
    ASSERT_TRUE(f->btnCalculer->isEnabled());
    EXPECT_FALSE(f->miExporterPoints->isEnabled());
    scripte.nomsEnregistrer.push_back(Nom("nuage.ply"));
    f->miExporterPointsClick();
    EXPECT_TRUE(scripte.enregistrements.empty()) << "no dialog";
    EXPECT_FALSE(QFile::exists(Nom("nuage.ply")));
    // With points it is enabled again.
    AjouterPointSelectionne(*f, {100, 100, 100});
    EXPECT_TRUE(f->miExporterPoints->isEnabled());
}

// Each file dialog says what it opens or saves: the titles all differ.
TEST_F(Messages, ChaqueDialogueDeFichierASonTitre) {
    RemplacerPoints(*f, {{100, 100, 100}});
    Cliquer(f->btnCalculer);
    ASSERT_TRUE(messagerie.erreurs.isEmpty());
    for (QAction* commande : {f->miOuvrir, f->miImporterModele, f->miEnregistrerSous, f->miEnregHolo,
                              f->miExporterPoints})
        commande->trigger();
    std::set<QString> titres;
    for (const auto& demandes : {scripte.ouvertures, scripte.enregistrements})
        for (const DemandeFichier& d : demandes) {
            EXPECT_FALSE(d.Titre.isEmpty());
            titres.insert(d.Titre);
        }
    EXPECT_EQ(titres.size(), 5u);
}

// The real dialog shows the title, and its list names a folder's type in
// French.
TEST(DialogueDeFichier, TitreEtDossiersEnFrancais) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    ASSERT_TRUE(QDir(dossier.path()).mkdir(QStringLiteral("scenes")));
    QString titre, type;
    QTimer::singleShot(0, [&] {
        auto* dialogue = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialogue == nullptr) return;
        titre = dialogue->windowTitle();
        auto* liste = dialogue->findChild<QTreeView*>(QStringLiteral("treeView"));
        if (liste != nullptr && liste->model() != nullptr) {
            // The folder's list fills in the background.
            [[maybe_unused]] const bool vu = QTest::qWaitFor(
                [&] {
                    const QModelIndexList trouves = liste->model()->match(
                        liste->rootIndex().isValid() ? liste->model()->index(0, 0, liste->rootIndex())
                                                     : QModelIndex(),
                        Qt::DisplayRole, QStringLiteral("scenes"), 1, Qt::MatchExactly);
                    if (trouves.isEmpty()) return false;
                    type = trouves[0].siblingAtColumn(2).data().toString();
                    return true;
                },
                5000);
        }
        dialogue->reject();
    });
    QTimer::singleShot(8000, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    DialoguesQt dialogues;
    dialogues.NomOuvrir(nullptr, DemandeFichier{QStringLiteral("Fichiers hologrammes (*.hol)|*.hol"), QString(),
                                                dossier.filePath(QStringLiteral("a.hol")),
                                                QStringLiteral("Ouvrir un document")});
    EXPECT_EQ(titre, "Ouvrir un document");
    EXPECT_EQ(type, "Dossier");
}

} // namespace
} // namespace zonaplot::ui::test
