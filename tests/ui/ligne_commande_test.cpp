// A file named on the command line (as the desktop gives it) is opened as
// "&Ouvrir ..." opens a picked file: same state afterwards, same errors.
#include "files/document_hol.h"
#include "outils_fenetres.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace zonaplot::ui::test {
namespace {

// Opens one named file, as a picked one.
class DialoguesUnFichier : public DialoguesAnnules {
  public:
    std::optional<QString> NomOuvrir(QWidget*, const DemandeFichier&) override { return nom; }
    QString nom;
};

// What opening sets, readable in a failure.
QStringList Etat(const TF& f) {
    QStringList e;
    for (const THoloObj& p : f.Modele().scene().Objets())
        e << QString("(%1 %2 %3)").arg(p.X).arg(p.Y).arg(p.Z);
    e << "nom=" + f.NomDocument() << QString("FichierNomme=%1").arg(f.Modele().FichierNomme)
      << QString("Modifie=%1").arg(f.Modele().Modifie) << "sbSupprimer=" + f.sbSupprimer->text()
      << QString("miEnregistrer=%1").arg(f.miEnregistrer->isEnabled())
      << QString("btnCalculer=%1").arg(f.btnCalculer->isEnabled())
      << "edCoteHolo=" + f.edCoteHolo->text() << "edEpsilon=" + f.edEpsilon->text()
      << QString("cbPhiPi=%1").arg(f.cbPhiPi->isChecked())
      << QString("rbPix=%1").arg(f.rbPix->isChecked())
      << QString("gbEpsilon=%1").arg(f.gbEpsilon->isEnabled());
    return e;
}

class LigneDeCommande : public FenetresTest {
  public:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        // The desktop may give a name relative to the current folder.
        ASSERT_TRUE(QDir::setCurrent(dossier.path()));
        FenetresTest::SetUp();
    }
    void TearDown() override {
        FenetresTest::TearDown();
        QDir::setCurrent(ancien);
    }
    void Ecrire(const char* nom, const std::vector<uint8_t>& octets) {
        QFile fichier(dossier.filePath(nom));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(reinterpret_cast<const char*>(octets.data()),
                      static_cast<qint64>(octets.size()));
    }
    // The same file opened by the menu in a program of its own.
    QStringList ParLeMenu(const QString& nom, QStringList& erreurs) {
        MessagerieEnregistree m;
        DialoguesUnFichier d;
        d.nom = dossier.filePath(nom);
        Fenetres autres = CreerFenetres(m, d, FabriqueLimitee(CoteMaxTest));
        autres.F->miOuvrir->trigger();
        erreurs = m.erreurs;
        return Etat(*autres.F);
    }

    QTemporaryDir dossier;
    const QString ancien = QDir::currentPath();
};

// Inverser couleurs, Rayon (pix), emission not limited: reading it changes
// check boxes and the mode.
DocumentHol Scene() {
    DocumentHol d;
    d.Options = 0x14;
    d.CoteHolo = 222;
    d.TailleObjet = 44;
    // Moved in from strings: assigning the literals trips a false -Wrestrict
    // warning of GCC 12's inlined string code.
    d.TailleZ = std::string("0.5");
    d.PositionZ = std::string("1");
    d.Etendue = std::string("33");
    d.Points = {{1, 2, 3}, {200, 100, 0}};
    return d;
}

TEST_F(LigneDeCommande, OuvreLeFichierCommeLeMenu) {
    const DocumentHol d = Scene();
    Ecrire("scene.hol", CoderDocument(d));
    Ecrire("liste.loh", {10, 20, 30});
    Ecrire("abime.hol", {'X', '1', 0, 0, 0, 0, 0, 0, 0});
    const char* noms[] = {"scene.hol", "liste.loh", "abime.hol", "absent.hol"};
    for (const char* nom : noms) {
        SCOPED_TRACE(nom);
        SetUp();
        messagerie.erreurs.clear();
        QStringList erreursMenu;
        const QStringList attendu = ParLeMenu(nom, erreursMenu);
        OuvrirFichiersDemandes(*f, {QString::fromLatin1(nom)});
        EXPECT_EQ(Etat(*f).join('\n').toStdString(), attendu.join('\n').toStdString());
        EXPECT_EQ(f->NomDocument(), dossier.filePath(nom)) << "made absolute";
        EXPECT_EQ(messagerie.erreurs.join('|').toStdString(), erreursMenu.join('|').toStdString());
        TearDown();
    }
    // The document itself was read.
    SetUp();
    messagerie.erreurs.clear();
    OuvrirFichiersDemandes(*f, {dossier.filePath("scene.hol")});
    EXPECT_EQ(f->Modele().scene().Objets(), d.Points);
    EXPECT_TRUE(f->Modele().FichierNomme);
    EXPECT_EQ(f->edCoteHolo->text(), "222");
    EXPECT_TRUE(messagerie.erreurs.isEmpty());
}

TEST_F(LigneDeCommande, UnFichierIllisibleEstSignaleSansRienChanger) {
    const QStringList avant = Etat(*f);
    OuvrirFichiersDemandes(*f, {QStringLiteral("absent.hol")});
    EXPECT_EQ(messagerie.erreurs.join('|').toStdString(),
              "Il s'est produit une erreur fichier. Le fichier « " + dossier.filePath("absent.hol").toStdString() +
                  " » n'existe pas.");
    QStringList apres = Etat(*f);
    // Only the document's name changes, as after a failed "&Ouvrir ...".
    apres.replaceInStrings("nom=" + dossier.filePath("absent.hol"), "nom=");
    EXPECT_EQ(apres.join('\n').toStdString(), avant.join('\n').toStdString());
}

TEST_F(LigneDeCommande, SansArgumentRienNeSOuvre) {
    const QStringList avant = Etat(*f);
    OuvrirFichiersDemandes(*f, {});
    EXPECT_EQ(Etat(*f).join('\n').toStdString(), avant.join('\n').toStdString());
    EXPECT_TRUE(messagerie.erreurs.isEmpty());
}

} // namespace
} // namespace zonaplot::ui::test
