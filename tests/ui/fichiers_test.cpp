// The "&Fichier" commands in the window: opening a document or a point list,
// saving, saving as, and exporting the hologram image, driven through
// scripted file dialogs in a temporary folder.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <deque>
#include <ostream>
#include <vector>

#include "files/bmp.h"
#include "files/document_hol.h"
#include "outils_fenetres.h"

namespace zonaplot::ui::test {
namespace {

using Octets = std::vector<uint8_t>;

// What the document holds of the settings controls, readable in a failure.
QStringList ReglagesDuDocument(const TF& f) {
    // Returns eleven entries in a fixed order, from edCoteHolo to rbTminL. EtatFenetre::De starts
    // its list with these, so a round-trip test can compare this list against the first eleven
    // entries of a snapshot.
    return {"edCoteHolo=" + f.edCoteHolo->text(), "edEchXY=" + f.edEchXY->text(),
            "edEchTZ=" + f.edEchTZ->text(),       "edEchPZ=" + f.edEchPZ->text(),
            "edEpsilon=" + f.edEpsilon->text(),   QString("cbFondBl=%1").arg(f.cbFondBl->isChecked()),
            QString("cbPhiPi=%1").arg(f.cbPhiPi->isChecked()),
            QString("cbEpsilon=%1").arg(f.cbEpsilon->isChecked()),
            QString("rbPix=%1").arg(f.rbPix->isChecked()),
            QString("rbVar=%1").arg(f.rbVar->isChecked()),
            QString("rbTminL=%1").arg(f.rbTminL->isChecked())};
}

// Everything an opening may change, for "nothing changed" checks.
struct EtatFenetre {
    // Points of the scene in their order, so a reordering also counts as a change.
    std::vector<THoloObj> points;
    // Index of the selected point, -1 when none is selected.
    int32_t selection;
    // Pixel copies of the front (XY) and side (ZY) views, taken so that a later redraw cannot
    // change the snapshot.
    std::vector<Couleur> xy, zy;
    // The document settings first, then the controls that a document does not store.
    QStringList controles;
    // Values remembered for each extent mode, compared field by field in VerifierEgal.
    MemoireModes modes;

    // Takes a snapshot of everything an opening may change. A test takes one before and one after
    // a failed opening and passes both to VerifierEgal.
    static EtatFenetre De(const TF& f) {
        EtatFenetre e;
        const Scene& scene = f.Modele().scene();
        e.points = scene.Objets();
        e.selection = scene.IndexSelection();
        // Copies Cote×Cote pixels starting at the view's data pointer, so the snapshot owns its
        // pixels rather than pointing into the live view.
        const auto copier = [](const VueRaster& v) {
            return std::vector<Couleur>(v.Donnees(), v.Donnees() + VueRaster::Cote * VueRaster::Cote);
        };
        e.xy = copier(f.Modele().editeur.ImageXY());
        e.zy = copier(f.Modele().editeur.ImageZY());
        e.controles = ReglagesDuDocument(f);
        // Adds the controls that a failed opening must also leave alone: wavelength, print
        // settings, the selection fields and group, and whether Calculer and Enregistrer are
        // enabled.
        e.controles << "edLambda=" + f.edLambda->text() << "edResImp=" + f.edResImp->text()
                    << "edDecalX=" + f.edDecalX->text() << "edDecalY=" + f.edDecalY->text()
                    << QString("rbNoirBlanc=%1").arg(f.rbNoirBlanc->isChecked())
                    << "sbSupprimer=" + f.sbSupprimer->text()
                    << QString("gbSelection=%1").arg(f.gbSelection->isEnabled())
                    << QString("gbEpsilon=%1").arg(f.gbEpsilon->isEnabled())
                    << "edSelX=" + f.edSelX->text() << "edSelZf=" + f.edSelZf->text()
                    << QString("btnCalculer=%1").arg(f.btnCalculer->isEnabled())
                    << QString("miEnregistrer=%1").arg(f.miEnregistrer->isEnabled());
        e.modes = f.Modele().modes;
        return e;
    }
};

// Compares each part of the snapshot separately, so a failure names the part that changed.
void VerifierEgal(const EtatFenetre& attendu, const EtatFenetre& obtenu) {
    EXPECT_EQ(obtenu.points, attendu.points);
    EXPECT_EQ(obtenu.selection, attendu.selection);
    // EXPECT_TRUE on == reports only the view's name when it fails, not the whole pixel vector.
    EXPECT_TRUE(obtenu.xy == attendu.xy) << "front view";
    EXPECT_TRUE(obtenu.zy == attendu.zy) << "side view";
    // The lists are joined into one text per snapshot, so a failure prints readable lines that can
    // be compared.
    EXPECT_EQ(obtenu.controles.join('\n').toStdString(), attendu.controles.join('\n').toStdString());
    EXPECT_EQ(obtenu.modes.Var, attendu.modes.Var);
    EXPECT_EQ(obtenu.modes.Pix, attendu.modes.Pix);
    EXPECT_EQ(obtenu.modes.TminL, attendu.modes.TminL);
}

// Fixture that creates the window for each test, inside a temporary folder. It hands the window a
// DialoguesScriptes that answers file dialogs from queued names and records each dialog it shows.
class Fichiers : public FenetresTest {
protected:
    void SetUp() override {
        // The window is created only once the temporary folder exists, because every file name a
        // test uses points into it.
        ASSERT_TRUE(dossier.isValid());
        CreerAvec(scripte);
    }

    // Absolute path of a file inside the temporary folder.
    QString Nom(const QString& nom) const { return dossier.filePath(nom); }
    // The name must be queued before the trigger, because the dialog takes it while the command
    // runs. When nothing is queued, the dialog counts as cancelled, as the cancelled Ctrl+S and
    // Enregistrer sous cases below rely on.
    void Ouvrir(const QString& nom) {
        scripte.nomsOuvrir.push_back(nom);
        f->miOuvrir->trigger();
    }
    // Queues the answer for the save dialog, then runs Enregistrer sous in the same order as
    // Ouvrir.
    void EnregistrerSous(const QString& nom) {
        scripte.nomsEnregistrer.push_back(nom);
        f->miEnregistrerSous->trigger();
    }
    // The shortcut, as the user presses it: does nothing while disabled.
    void CtrlS() { QTest::keyClick(f, Qt::Key_S, Qt::ControlModifier); }

    // Returns an empty vector when the file cannot be opened. A missing file therefore compares
    // equal to an empty one.
    static Octets Lire(const QString& nom) {
        QFile fichier(nom);
        if (!fichier.open(QIODevice::ReadOnly)) return {};
        const QByteArray b = fichier.readAll();
        return Octets(b.begin(), b.end());
    }
    // A failed open stops only this helper: the gtest fatal assertion returns from the function it
    // is in, not from the test.
    static void Ecrire(const QString& nom, const Octets& octets) {
        QFile fichier(nom);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(reinterpret_cast<const char*>(octets.data()), static_cast<qint64>(octets.size()));
    }
    // Decodes the saved bytes, so a test can check single fields such as TailleObjet or Points.
    static DocumentHol LireDoc(const QString& nom) {
        const Octets o = Lire(nom);
        return DecoderDocument(o);
    }
    // Builds a document with fixed settings (side 200, object size 50, "0.5", "1"). Only the
    // option bits, the extent and the points vary from case to case.
    static Octets Document(uint8_t options, const std::string& etendue,
                           const std::vector<THoloObj>& points = {{10, 20, 30}}) {
        DocumentHol d;
        d.Options = options;
        d.CoteHolo = 200;
        d.TailleObjet = 50;
        d.TailleZ = "0.5";
        d.PositionZ = "1";
        d.Etendue = etendue;
        d.Points = points;
        return CoderDocument(d);
    }

    // The answers of the last messages, each checked once.
    QStringList Erreurs() {
        // The list is taken and then cleared, so the next call returns only messages shown after
        // this one.
        QStringList e = messagerie.erreurs;
        messagerie.erreurs.clear();
        return e;
    }

    // Removed with its contents when the fixture is destroyed, so files do not carry over from one
    // test to the next.
    QTemporaryDir dossier;
    // Shared with the window: tests push names into it and read the ouvertures and enregistrements
    // it recorded.
    DialoguesScriptes scripte;
};

// Includes 0 and 200 on each axis, so both edges of the views are drawn and stored.
const std::vector<THoloObj> Points = {{100, 100, 100}, {0, 200, 37}, {200, 0, 200}, {3, 4, 5}};

TEST_F(Fichiers, ListeVidePuisEnregistrerSousEcritLeDocumentDeDepart) {
    // An empty point list opens without error and leaves the scene with no points.
    Ecrire(Nom("vide.loh"), {});
    Ouvrir(Nom("vide.loh"));
    ASSERT_TRUE(Erreurs().isEmpty());
    ASSERT_EQ(scripte.ouvertures.size(), 1u);
    EXPECT_EQ(scripte.ouvertures[0].Filtre,
              "Fichiers hologrammes (*.hol)|*.hol|Fichiers Liste Objets Hologramme (*.loh)|*.loh");
    EXPECT_TRUE(scripte.ouvertures[0].ExtensionParDefaut.isEmpty());
    EXPECT_EQ(f->sbSupprimer->text(), "   Supprimer (0 pts)");
    EXPECT_TRUE(f->btnCalculer->isEnabled());
    EXPECT_TRUE(f->btnImprimer->isEnabled());
    EXPECT_FALSE(f->Modele().FichierNomme) << "a point list is not a document";

    EnregistrerSous(Nom("depart.hol"));
    ASSERT_TRUE(Erreurs().isEmpty());
    ASSERT_EQ(scripte.enregistrements.size(), 1u);
    EXPECT_EQ(scripte.enregistrements[0].Filtre, "Fichiers hologrammes (*.hol)|*.hol");
    EXPECT_EQ(scripte.enregistrements[0].ExtensionParDefaut, "hol");
    // A point list leaves the document unnamed, but its path is still offered as the starting
    // name.
    EXPECT_EQ(scripte.enregistrements[0].NomInitial, Nom("vide.loh")) << "the document's name is offered";
    // The decimal text "0.5" is written with the window's separator, so the expected bytes take it
    // from Separateur rather than hard-coding it.
    const uint8_t sep = static_cast<uint8_t>(f->Separateur());
    // Bytes 3 and 4 hold the hologram side, low byte first, the way CoteSur16Bits reads them back.
    const Octets attendu = {0x48, 0x31, 0x0A, 0x2C, 0x01, 0x3C, 0x00, 0x00, 0x00, 0x03, '0', sep,
                            '5',  0x01, '1',  0x01, '6',  0x00, 0x00};
    EXPECT_EQ(Lire(Nom("depart.hol")), attendu);
    EXPECT_TRUE(f->Modele().FichierNomme);
    EXPECT_EQ(f->NomDocument(), Nom("depart.hol"));
    EXPECT_TRUE(f->AucunControleActif());
}

TEST_F(Fichiers, EnregistrerPuisOuvrirRendLaMemeSceneLesMemesReglagesEtVues) {
    RemplacerPoints(*f, Points);
    Saisir(f->edCoteHolo, "250");
    Valider(f->edCoteHolo);
    Saisir(f->edEchXY, "75");
    Valider(f->edEchXY);
    // Typed with the window's own separator, so the value parses the same whatever the locale.
    Saisir(f->edEchTZ, QString("0%125").arg(f->Separateur()));
    Valider(f->edEchTZ);
    Saisir(f->edEchPZ, "2");
    Valider(f->edEchPZ);
    Cliquer(f->rbTminL);
    // Switching to TminL shows the value remembered for that mode, which is checked before it is
    // overwritten.
    ASSERT_EQ(f->edEpsilon->text(), "2");
    Saisir(f->edEpsilon, "3");
    Valider(f->edEpsilon);
    Cliquer(f->cbPhiPi);
    Cliquer(f->rbNoirBlanc);
    Cliquer(f->cbFondBl);
    ASSERT_TRUE(f->cbFondBl->isChecked());
    // Snapshot taken after every setting is validated, so the saved document and the snapshot hold
    // the same values.
    const EtatFenetre avant = EtatFenetre::De(*f);

    EnregistrerSous(Nom("scene.hol"));
    ASSERT_TRUE(Erreurs().isEmpty());

    // Everything the document holds is changed, and what it does not hold.
    f->miNouveau->trigger();
    Cliquer(f->rb256niv);
    Cliquer(f->rbPix);
    Saisir(f->edEpsilon, "99");
    Valider(f->edEpsilon);
    Cliquer(f->cbEpsilon);
    Cliquer(f->cbPhiPi);
    Saisir(f->edCoteHolo, "111");
    Valider(f->edCoteHolo);
    Saisir(f->edLambda, "500");
    Valider(f->edLambda);
    // Set directly on the model, because the opening must clear it whatever the controls show.
    f->Modele().etat.Couleurs.HoloNoirBlanc = true;
    // Unchecking cbEpsilon through its click disabled the group. The opening must enable it again
    // through the same click handler.
    ASSERT_FALSE(f->gbEpsilon->isEnabled());

    Ouvrir(Nom("scene.hol"));
    ASSERT_TRUE(Erreurs().isEmpty());
    EXPECT_EQ(f->Modele().scene().Objets(), Points);
    // Only the first eleven entries of the snapshot are the ones the document stores.
    EXPECT_EQ(ReglagesDuDocument(*f), avant.controles.mid(0, 11));
    const EtatFenetre apres = EtatFenetre::De(*f);
    EXPECT_TRUE(apres.xy == avant.xy);
    EXPECT_TRUE(apres.zy == avant.zy);
    EXPECT_TRUE(f->gbEpsilon->isEnabled()) << "the check box's click ran";
    // Fond blanc stays disabled because 256 niveaux, which is not stored, is still chosen.
    EXPECT_FALSE(f->cbFondBl->isEnabled()) << "256 niv. is not in the document and stays";
    EXPECT_EQ(f->edLambda->text(), "500");
    EXPECT_TRUE(f->rb256niv->isChecked());

    EXPECT_TRUE(f->Modele().FichierNomme);
    EXPECT_EQ(f->NomDocument(), Nom("scene.hol"));
    EXPECT_FALSE(f->Modele().etat.Couleurs.HoloNoirBlanc);
    EXPECT_EQ(f->sbSupprimer->text(), "   Supprimer (4 pts)");
    // Each command that needs a scene with a document is checked by name, so a failure names the
    // action.
    for (QAction* a : {f->miCalculer, f->miImprimer, f->miEnregistrer, f->miEnregistrerSous})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(f->btnCalculer->isEnabled());
    EXPECT_TRUE(f->btnImprimer->isEnabled());
    EXPECT_FALSE(f->btnMontrer->isEnabled()) << "the hologram window is not touched";
    EXPECT_FALSE(f->gbSelection->isEnabled());
    EXPECT_FALSE(f->sbSupprimer->isEnabled());
    EXPECT_EQ(f->Modele().scene().IndexSelection(), -1);
    EXPECT_TRUE(f->AucunControleActif());
    ASSERT_EQ(scripte.ouvertures.size(), 1u);
    EXPECT_EQ(scripte.ouvertures[0].NomInitial, Nom("scene.hol")) << "the saved name is offered";

    // The opened document is named: Ctrl+S rewrites it without asking.
    Saisir(f->edEchXY, "33");
    Valider(f->edEchXY);
    CtrlS();
    // Still one recorded dialog, the one from the first Enregistrer sous.
    EXPECT_EQ(scripte.enregistrements.size(), 1u);
    EXPECT_EQ(LireDoc(Nom("scene.hol")).TailleObjet, 33);
    EXPECT_EQ(LireDoc(Nom("scene.hol")).Points, Points);
}

TEST_F(Fichiers, OuvrirEffaceLaSelectionEtLesChamps) {
    // Two points with option bits 0x0A and extent "6". The old selected point and the selection
    // fields must both go.
    Ecrire(Nom("deux.hol"), Document(0x0A, "6", {{1, 2, 3}, {4, 5, 6}}));
    AjouterPointSelectionne(*f, {150, 150, 150});
    f->edSelX->setText("50");
    Ouvrir(Nom("deux.hol"));
    ASSERT_TRUE(Erreurs().isEmpty());
    EXPECT_EQ(f->Modele().scene().NbObjets(), 2);
    EXPECT_EQ(f->Modele().scene().IndexSelection(), -1);
    EXPECT_TRUE(f->edSelX->text().isEmpty());
    EXPECT_TRUE(f->edSelZf->text().isEmpty());
    // The removed point at x=150, y=150 must no longer be drawn in the front view.
    EXPECT_EQ(f->Modele().editeur.ImageXY().Pixel(150, 150), Blanc) << "the old point is gone";
    // The point {1,2,3} is drawn in the front view at x=1, y=2.
    EXPECT_EQ(f->Modele().editeur.ImageXY().Pixel(1, 2), Noir);
    // The point {4,5,6} is drawn in the side view at z=6, y=5.
    EXPECT_EQ(f->Modele().editeur.ImageZY().Pixel(6, 5), Noir);
}

TEST_F(Fichiers, EnregistrerApresEnregistrerSousReecritSansDemander) {
    std::vector<THoloObj> dix;
    // Ten distinct points {i, 2i, 3i}, so a list saved with only five differs from the first one.
    for (uint8_t i = 0; i < 10; ++i) dix.push_back({i, static_cast<uint8_t>(2 * i), static_cast<uint8_t>(3 * i)});
    RemplacerPoints(*f, dix);
    // Before any save, Enregistrer is either disabled or the document is unnamed, so Ctrl+S could
    // not write silently.
    EXPECT_FALSE(f->miEnregistrer->isEnabled() && f->Modele().FichierNomme);
    EnregistrerSous(Nom("doc.hol"));
    ASSERT_TRUE(Erreurs().isEmpty());
    EXPECT_TRUE(f->miEnregistrer->isEnabled());

    const std::vector<THoloObj> cinq(dix.begin(), dix.begin() + 5);
    RemplacerPoints(*f, cinq);
    Saisir(f->edEchXY, "42");
    Valider(f->edEchXY);
    CtrlS();
    ASSERT_TRUE(Erreurs().isEmpty());
    EXPECT_EQ(scripte.enregistrements.size(), 1u) << "no dialog for a named document";
    const DocumentHol lu = LireDoc(Nom("doc.hol"));
    EXPECT_EQ(lu.Points, cinq);
    EXPECT_EQ(lu.TailleObjet, 42);

    // The menu command behaves like the shortcut: no dialog, and the same file contents.
    f->miEnregistrer->trigger();
    EXPECT_EQ(scripte.enregistrements.size(), 1u);
    EXPECT_EQ(LireDoc(Nom("doc.hol")).Points, cinq);
}

TEST_F(Fichiers, ApresUneListeObjetsCtrlSDemandeUnNom) {
    Saisir(f->edCoteHolo, "123");
    Valider(f->edCoteHolo);
    // Seven bytes make two whole points of three bytes each. The seventh byte, 99, is dropped.
    const Octets liste = {10, 20, 30, 40, 50, 60, 99};
    Ecrire(Nom("liste.loh"), liste);
    Ouvrir(Nom("liste.loh"));
    ASSERT_TRUE(Erreurs().isEmpty());
    EXPECT_EQ(f->Modele().scene().Objets(), (std::vector<THoloObj>{{10, 20, 30}, {40, 50, 60}}));
    // The side typed before the opening stays, because a list stores no settings.
    EXPECT_EQ(f->edCoteHolo->text(), "123") << "a point list holds no settings";
    EXPECT_EQ(f->sbSupprimer->text(), "   Supprimer (2 pts)");
    EXPECT_FALSE(f->Modele().FichierNomme);
    EXPECT_TRUE(f->miEnregistrer->isEnabled());

    // No name is queued, so the save dialog is cancelled.
    CtrlS(); // cancelled
    ASSERT_EQ(scripte.enregistrements.size(), 1u);
    EXPECT_EQ(scripte.enregistrements[0].NomInitial, Nom("liste.loh"));
    // The list file is offered as the name but is never rewritten in list form.
    EXPECT_EQ(Lire(Nom("liste.loh")), liste) << "never written over";
    EXPECT_FALSE(f->Modele().FichierNomme);

    // This time a name is queued before the shortcut, so the same path through the dialog saves a
    // document.
    scripte.nomsEnregistrer.push_back(Nom("liste.hol"));
    CtrlS();
    ASSERT_TRUE(Erreurs().isEmpty());
    EXPECT_EQ(scripte.enregistrements.size(), 2u);
    const DocumentHol lu = LireDoc(Nom("liste.hol"));
    EXPECT_EQ(lu.Points, f->Modele().scene().Objets());
    // The side typed before the list was opened is saved with the list's points.
    EXPECT_EQ(lu.CoteHolo, 123);
    EXPECT_TRUE(f->Modele().FichierNomme);
}

TEST_F(Fichiers, UnModeDifferentFaitLEchangeDesValeurs) {
    // Start: "Nb lambdas" with 6, remembering 80 and 2.
    Ecrire(Nom("rayon.hol"), Document(BitsOptions::Limiter | BitsOptions::RayonPix, "33"));
    Ouvrir(Nom("rayon.hol"));
    ASSERT_TRUE(Erreurs().isEmpty());
    EXPECT_TRUE(f->rbPix->isChecked());
    EXPECT_FALSE(f->rbVar->isChecked());
    EXPECT_EQ(f->edEpsilon->text(), "33") << "the stored extent replaces the exchanged one";
    // The extent that Nb lambdas showed before the opening is filed under Var. "C" marks the mode
    // now shown.
    EXPECT_EQ(f->Modele().modes.Var, "6") << "the old mode's value is filed";
    EXPECT_EQ(f->Modele().modes.Pix, "C");
    EXPECT_EQ(f->Modele().modes.TminL, "2");

    // The filed value comes back with a user's click.
    Cliquer(f->rbVar);
    // The click shows the filed value, 6, again and files the stored 33 under Pix.
    EXPECT_EQ(f->edEpsilon->text(), "6");
    EXPECT_EQ(f->Modele().modes.Pix, "33");

    // The mode already current: nothing is filed.
    Ecrire(Nom("meme.hol"), Document(BitsOptions::Limiter | BitsOptions::NbLambdas, "7"));
    Ouvrir(Nom("meme.hol"));
    EXPECT_EQ(f->edEpsilon->text(), "7");
    EXPECT_EQ(f->Modele().modes.Var, "C");
    EXPECT_EQ(f->Modele().modes.Pix, "33");
    EXPECT_EQ(f->Modele().modes.TminL, "2");

    // "Limiter émission" off: its click disables the group and "Fond blanc".
    Cliquer(f->rbNoirBlanc);
    ASSERT_TRUE(f->cbFondBl->isEnabled());
    // Without the Limiter bit, the opening unchecks cbEpsilon. Its click disables the group and
    // Fond blanc, while FondBlanc stays checked.
    Ecrire(Nom("illimite.hol"), Document(BitsOptions::NbLambdas | BitsOptions::FondBlanc, "7"));
    Ouvrir(Nom("illimite.hol"));
    EXPECT_FALSE(f->cbEpsilon->isChecked());
    EXPECT_FALSE(f->gbEpsilon->isEnabled());
    EXPECT_FALSE(f->cbFondBl->isEnabled());
    EXPECT_TRUE(f->cbFondBl->isChecked());
    EXPECT_TRUE(f->AucunControleActif());
}

// One combination of mode bits, and the button each should leave checked.
struct CasBitsMode {
    const char* nom;
    uint8_t bits;
    bool pix, var, tmin;
};

// gtest prints the case's name instead of its bytes.
void PrintTo(const CasBitsMode& cas, std::ostream* os) { *os << cas.nom; }

class BitsDeMode : public Fichiers, public ::testing::WithParamInterface<CasBitsMode> {};

// The bits are applied in the order pix (4), var (2), tmin (1), and the last set bit decides. For
// example, 0x05 checks TminL and 0x06 checks Var.
TEST_P(BitsDeMode, LeDernierBoutonAllumeGagne) {
    const CasBitsMode& cas = GetParam();
    Ecrire(Nom("modes.hol"), Document(static_cast<uint8_t>(BitsOptions::Limiter | cas.bits), "5"));
    Ouvrir(Nom("modes.hol"));
    ASSERT_TRUE(Erreurs().isEmpty());
    EXPECT_EQ(f->rbPix->isChecked(), cas.pix);
    EXPECT_EQ(f->rbVar->isChecked(), cas.var);
    EXPECT_EQ(f->rbTminL->isChecked(), cas.tmin);
    // The stored extent is shown whichever button ends up checked, including when none is.
    EXPECT_EQ(f->edEpsilon->text(), "5");
    // The checked button is the one that holds the marker.
    const MemoireModes& m = f->Modele().modes;
    // With no mode bit set, no button is checked, so the marker is not checked.
    if (cas.pix || cas.var || cas.tmin) {
        EXPECT_EQ(m.Pix == "C", cas.pix);
        EXPECT_EQ(m.Var == "C", cas.var);
        EXPECT_EQ(m.TminL == "C", cas.tmin);
    }
    // Saved again, the document keeps the same mode bits.
    EnregistrerSous(Nom("encore.hol"));
    // The saved low three bits follow the checked button. For example, 0x07 opens as TminL and is
    // saved again as 1.
    EXPECT_EQ(LireDoc(Nom("encore.hol")).Options & 0x07, (cas.pix ? 4 : 0) | (cas.var ? 2 : 0) | (cas.tmin ? 1 : 0));
}

// Each case is named by its nom field, so a failure names the combination.
INSTANTIATE_TEST_SUITE_P(
    Documents, BitsDeMode,
    ::testing::Values(CasBitsMode{"Aucun", 0x00, false, false, false},
                      CasBitsMode{"RayonEtTaille", 0x05, false, false, true},
                      CasBitsMode{"RayonEtLambdas", 0x06, false, true, false},
                      CasBitsMode{"Tous", 0x07, false, false, true},
                      CasBitsMode{"TailleSeule", 0x01, false, false, true}),
    [](const auto& info) { return std::string(info.param.nom); });

// One damaged or missing file, and the cause that its error message must contain.
struct CasAbime {
    const char* nom;
    const char* fichier;
    // The bytes to write; no file at all when empty and `absent`.
    Octets (*octets)();
    bool absent;
    // What the message says of the file, after its name.
    const char* cause;
};

// Cut after twelve bytes, so the file stops before the end of the document.
Octets Tronque() {
    Octets o = CoderDocument(DocumentHol{0x0A, 300, 60, "0.5", "1", "6", {{1, 2, 3}}});
    o.resize(12);
    return o;
}
// The last byte is removed, so the second point keeps two of its three bytes.
Octets DernierPointIncomplet() {
    Octets o = CoderDocument(DocumentHol{0x0A, 300, 60, "0.5", "1", "6", {{1, 2, 3}, {4, 5, 6}}});
    o.pop_back();
    return o;
}
// The same header as a valid document, except that the first byte is 'X'.
Octets MauvaisEnTete() { return {'X', '1', 0x0A, 0x2C, 0x01, 0x3C, 0, 0, 0, 0, 0, 0, 0, 0}; }
// Six bytes would be two points if read as a list.
Octets ListeEnMajuscules() { return {1, 2, 3, 4, 5, 6}; }

void PrintTo(const CasAbime& cas, std::ostream* os) { *os << cas.fichier; }

class FichierAbime : public Fichiers, public ::testing::WithParamInterface<CasAbime> {};

// Each damaged opening must leave the window as it was and show one message.
TEST_P(FichierAbime, NeChangeRienEtAfficheLeMessage) {
    const CasAbime& cas = GetParam();
    // The Absent case writes nothing, so the opening finds no file.
    if (!cas.absent) Ecrire(Nom(cas.fichier), cas.octets());
    RemplacerPoints(*f, Points);
    // Saved first, so the document is named and the failed opening has a name to drop.
    EnregistrerSous(Nom("avant.hol"));
    const Octets avantFichier = Lire(Nom("avant.hol"));
    // The window is changed after the save, so any later rewrite of avant.hol would show in its
    // bytes.
    AjouterPointSelectionne(*f, {120, 80, 60});
    Cliquer(f->rbPix);
    Saisir(f->edEchTZ, "2");
    Valider(f->edEchTZ);
    ASSERT_TRUE(Erreurs().isEmpty());
    ASSERT_TRUE(f->Modele().FichierNomme);
    const EtatFenetre avant = EtatFenetre::De(*f);

    Ouvrir(Nom(cas.fichier));
    // The usual sentence first, then the file and what is wrong with it.
    EXPECT_EQ(Erreurs(), QStringList{QString::fromUtf8("Il s'est produit une erreur fichier. Le fichier « %1 » %2.")
                                         .arg(Nom(cas.fichier), QString::fromUtf8(cas.cause))});
    // Nothing in the window changed: points, selection, views, controls and mode memory.
    VerifierEgal(avant, EtatFenetre::De(*f));
    // The document is left unnamed, while NomDocument holds the path that failed.
    EXPECT_FALSE(f->Modele().FichierNomme);
    EXPECT_EQ(f->NomDocument(), Nom(cas.fichier)) << "the picked name is the document's";

    // "&Enregistrer" never writes over the file that failed, nor the old one.
    CtrlS();
    // The first dialog was Enregistrer sous "avant.hol". The second is the one Ctrl+S opened.
    ASSERT_EQ(scripte.enregistrements.size(), 2u) << "asks for a name";
    EXPECT_EQ(scripte.enregistrements[1].NomInitial, Nom(cas.fichier));
    EXPECT_EQ(Lire(Nom("avant.hol")), avantFichier);
    if (!cas.absent) {
        // cas.octets() builds the same bytes again, so the damaged file is compared unchanged.
        EXPECT_EQ(Lire(Nom(cas.fichier)), cas.octets());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fichiers, FichierAbime,
    ::testing::Values(
        CasAbime{"Tronque", "tronque.hol", Tronque, false, "est incomplet : il s'arrête avant la fin du document"},
        CasAbime{"DernierPointIncomplet", "incomplet.hol", DernierPointIncomplet, false,
                 "est incomplet : il s'arrête avant la fin du document"},
        CasAbime{"MauvaisEnTete", "entete.hol", MauvaisEnTete, false,
                 "n'est pas un document Zonaplot : il ne commence pas par « H1 »"},
        // Read as a document: six bytes end inside its header.
        CasAbime{"ListeEnMajuscules", "liste.LOH", ListeEnMajuscules, false,
                 "est incomplet : il s'arrête avant la fin du document"},
        CasAbime{"Absent", "absent.hol", nullptr, true, "n'existe pas"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Fichiers, LeBmpExporteEgaleLImageDeFHoloPixelPourPixel) {
    RemplacerPoints(*f, Points);
    // A side of 120 gives a small hologram whose pixels can all be compared one by one.
    Saisir(f->edCoteHolo, "120");
    Valider(f->edCoteHolo);
    Cliquer(f->btnCalculer);
    ASSERT_TRUE(Erreurs().isEmpty());
    ASSERT_TRUE(f->miEnregHolo->isEnabled());
    // Changes after the computation are not in the file.
    RemplacerPoints(*f, {{1, 1, 1}});

    // Another extension still gets a bitmap.
    scripte.nomsEnregistrer.push_back(Nom("holo.png"));
    f->miEnregHolo->trigger();
    ASSERT_TRUE(Erreurs().isEmpty());
    // This is the first dialog of the test, since nothing was saved before.
    ASSERT_EQ(scripte.enregistrements.size(), 1u);
    // The bitmap first, the type taken unless another is picked.
    EXPECT_EQ(scripte.enregistrements[0].Filtre,
              "Images bitmaps (*.bmp)|*.bmp|Images PNG (*.png)|*.png|Images TIFF (*.tif *.tiff)|*.tif;*.tiff|"
              "Documents PDF (*.pdf)|*.pdf");
    EXPECT_EQ(scripte.enregistrements[0].ExtensionParDefaut, "bmp");

    // Read back as a BMP whatever the extension, and compared with the image in FHolo.
    const ImageHolo lu = LireBmp(Nom("holo.png").toStdString());
    const ImageHolo& image = fenetres.FHolo->Image();
    ASSERT_EQ(lu.Largeur(), 120);
    ASSERT_EQ(lu.Hauteur(), 120);
    int differences = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            if (lu.Pixel(x, y) != image.Pixel(x, y)) ++differences;
    EXPECT_EQ(differences, 0);
    // The image is not all one colour: the comparison means something.
    bool varie = false;
    // Searches row 60 for a pixel different from its first pixel, so an image of one colour does
    // not pass unnoticed.
    for (int x = 1; x < 120 && !varie; ++x) varie = image.Pixel(x, 60) != image.Pixel(0, 60);
    EXPECT_TRUE(varie);
    EXPECT_FALSE(f->Modele().FichierNomme) << "no command state changes";

    // A file that cannot be created is reported.
    scripte.nomsEnregistrer.push_back(Nom("absent/holo.bmp"));
    f->miEnregHolo->trigger();
    const QStringList erreurs = Erreurs();
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_TRUE(erreurs[0].startsWith("Impossible de créer le fichier ")) << erreurs[0].toStdString();

    // With a document name, the bitmap's offered name never is the document's.
    EnregistrerSous(Nom("scene.hol"));
    f->miEnregHolo->trigger();
    EXPECT_EQ(scripte.enregistrements.back().NomInitial, Nom("scene.bmp"));
}

TEST_F(Fichiers, LeBmpExporteALeCoteCalculeQuelleQueSoitLaTailleDeLaFenetre) {
    RemplacerPoints(*f, Points);
    Saisir(f->edCoteHolo, "120");
    Valider(f->edCoteHolo);
    Cliquer(f->btnCalculer);
    ASSERT_TRUE(Erreurs().isEmpty());
    // A window that did not get the size asked for (a window manager may
    // refuse it), wider than high or higher than wide.
    for (const QSize client : {QSize(200, 90), QSize(90, 200)}) {
        fenetres.FHolo->FixerTailleClient(client.width(), client.height());
        const QString nom = Nom(QString("holo-%1x%2.bmp").arg(client.width()).arg(client.height()));
        scripte.nomsEnregistrer.push_back(nom);
        f->miEnregHolo->trigger();
        ASSERT_TRUE(Erreurs().isEmpty());
        const ImageHolo lu = LireBmp(nom.toStdString());
        ASSERT_EQ(lu.Largeur(), 120);
        ASSERT_EQ(lu.Hauteur(), 120);
        int differences = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x) differences += lu.Pixel(x, y) != fenetres.FHolo->Image().Pixel(x, y);
        EXPECT_EQ(differences, 0);
    }
}

TEST_F(Fichiers, ApresNouveauEnregistrerEstInactifJusquAUnPoint) {
    RemplacerPoints(*f, Points);
    EnregistrerSous(Nom("doc.hol"));
    const Octets doc = Lire(Nom("doc.hol"));
    // Nouveau clears the scene, so both save commands become disabled.
    f->miNouveau->trigger();
    EXPECT_FALSE(f->miEnregistrer->isEnabled());
    EXPECT_FALSE(f->miEnregistrerSous->isEnabled());
    CtrlS();
    // The shortcut is disabled along with its action, so no dialog is recorded.
    EXPECT_EQ(scripte.enregistrements.size(), 1u) << "the disabled shortcut does nothing";

    // One point enables Enregistrer again. Nouveau dropped the name, so Ctrl+S asks for one, with
    // nothing queued.
    AjouterPointSelectionne(*f, {100, 100, 100});
    EXPECT_TRUE(f->miEnregistrer->isEnabled());
    CtrlS();
    EXPECT_EQ(scripte.enregistrements.size(), 2u) << "asks for a name after Nouveau";
    // The cancelled dialog leaves the earlier file's bytes unchanged.
    EXPECT_EQ(Lire(Nom("doc.hol")), doc);
}

// A typed side, and the 16-bit value the file must hold for it.
struct CasCote {
    const char* texte;
    uint16_t stocke;
};

void PrintTo(const CasCote& cas, std::ostream* os) { *os << cas.texte; }

class CoteSur16Bits : public Fichiers, public ::testing::WithParamInterface<CasCote> {};

TEST_P(CoteSur16Bits, StockeLesSeizeBitsBasEtLesRelit) {
    const CasCote& cas = GetParam();
    RemplacerPoints(*f, Points);
    // Typed and saved before the field is left.
    Saisir(f->edCoteHolo, cas.texte);
    EnregistrerSous(Nom("cote.hol"));
    ASSERT_TRUE(Erreurs().isEmpty());
    const Octets o = Lire(Nom("cote.hol"));
    // The side is read from bytes 3 and 4, so the file must be at least that long.
    ASSERT_GE(o.size(), 9u);
    // Low byte first. For example, 70000 = 65536 + 4464 keeps 4464, -1 keeps 65535, and 65536
    // keeps 0.
    EXPECT_EQ(o[3] | (o[4] << 8), cas.stocke);
    Ouvrir(Nom("cote.hol"));
    // Reopening shows the stored 16-bit value, not the text that was typed.
    EXPECT_EQ(f->edCoteHolo->text(), QString::number(cas.stocke));
}

INSTANTIATE_TEST_SUITE_P(Textes, CoteSur16Bits,
                         ::testing::Values(CasCote{"70000", 4464}, CasCote{"-1", 65535}, CasCote{"65536", 0}));

TEST_F(Fichiers, UnEnregistrementImpossibleEstSignaleEtNeNommeRien) {
    RemplacerPoints(*f, Points);
    // The folder "absent" does not exist, so creating the file fails and the document stays
    // unnamed.
    EnregistrerSous(Nom("absent/doc.hol"));
    QStringList erreurs = Erreurs();
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_TRUE(erreurs[0].startsWith("Impossible de créer le fichier ")) << erreurs[0].toStdString();
    EXPECT_FALSE(f->Modele().FichierNomme);
    EXPECT_TRUE(f->NomDocument().isEmpty());

    EnregistrerSous(Nom("doc.hol"));
    ASSERT_TRUE(Erreurs().isEmpty());
    const Octets doc = Lire(Nom("doc.hol"));

    // A side that is not an integer: reported, the file is not touched.
    RemplacerPoints(*f, {{7, 7, 7}});
    // Not validated, so the error comes from the save itself, which must then write nothing.
    Saisir(f->edCoteHolo, "abc");
    f->miEnregistrer->trigger();
    EXPECT_EQ(Erreurs(), QStringList{QString::fromUtf8("« abc » n'est pas une valeur entière correcte. « Taille holo (pix) » "
                                                       "attend un nombre entier.")});
    EXPECT_EQ(Lire(Nom("doc.hol")), doc);
    // The field with the bad text keeps the focus, so the user can correct it.
    EXPECT_TRUE(f->edCoteHolo->hasFocus()) << "the focus is not released";

    // Save as elsewhere fails the same way: the name stays the old one.
    EnregistrerSous(Nom("autre.hol"));
    // Enregistrer sous to a new name fails on the same text, and it neither creates the file nor
    // renames the document.
    EXPECT_EQ(Erreurs().size(), 1);
    EXPECT_FALSE(QFile::exists(Nom("autre.hol")));
    EXPECT_EQ(f->NomDocument(), Nom("doc.hol"));
    EXPECT_TRUE(f->Modele().FichierNomme);

    // Cancelled: nothing changes.
    f->miEnregistrerSous->trigger();
    EXPECT_EQ(f->NomDocument(), Nom("doc.hol"));
    EXPECT_TRUE(Erreurs().isEmpty());

    // More points than a document holds: refused rather than wrapped.
    Saisir(f->edCoteHolo, "300");
    Valider(f->edCoteHolo);
    // 65536 points, one more than the 65535 allowed in the error below.
    RemplacerPoints(*f, std::vector<THoloObj>(65536, THoloObj{1, 2, 3}));
    CtrlS();
    EXPECT_EQ(Erreurs(), QStringList{"La scène compte 65536 points ; un document en contient au plus 65535."});
    EXPECT_EQ(Lire(Nom("doc.hol")), doc);
}

TEST_F(Fichiers, LesTextesGardentChaqueOctet) {
    // Fields in order: options, side, object size, TailleZ, PositionZ, extent, points.
    DocumentHol d{0x0A, 300, 60, "1234567890", {}, {}, {{5, 6, 7}}};
    // PositionZ gets each byte from 0x80 to 0xFF, 128 characters, and must come back byte for
    // byte.
    for (int c = 0x80; c <= 0xFF; ++c) d.PositionZ += static_cast<char>(c);
    // The extent gets each printable ASCII character from space to '~'.
    for (int c = 0x20; c < 0x7F; ++c) d.Etendue += static_cast<char>(c);
    Ecrire(Nom("textes.hol"), CoderDocument(d));
    Ouvrir(Nom("textes.hol"));
    ASSERT_TRUE(Erreurs().isEmpty());
    EXPECT_EQ(f->edEchTZ->text(), "1234567890") << "longer than one can type, kept whole";
    // One character per stored byte, so the 128 high bytes all reach the field.
    EXPECT_EQ(f->edEchPZ->text().size(), 128);

    EnregistrerSous(Nom("copie.hol"));
    const DocumentHol lu = LireDoc(Nom("copie.hol"));
    EXPECT_EQ(lu.TailleZ, d.TailleZ);
    EXPECT_EQ(lu.PositionZ, d.PositionZ);
    EXPECT_EQ(lu.Etendue, d.Etendue);

    // Once the user has shortened it, the field takes no more than it was
    // designed for.
    Saisir(f->edEchTZ, "1234567");
    EXPECT_EQ(f->edEchTZ->text(), "123456");
}

} // namespace
} // namespace zonaplot::ui::test
