// The reconstruction window's numbers: the intensity under the mouse is the
// module's, the gain shown is the module's measure, the picture saved is a
// measurement file that says what it shows, and Ctrl+C copies it.
#include "core/conversions.h"
#include "core/reconstruction/gain_points.h"
#include "core/reconstruction/niveaux_imprimes.h"
#include "core/reconstruction/reconstructeur.h"
#include "core/zones.h"
#include "lecteurs_intensite.h"
#include "outils_fenetres.h"
#include "ui/reconstruction/fenetre_reconstruction.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zonaplot::ui::test {
namespace {

// Records every save request it is shown and answers it from the queued choices through Prendre;
// the last click of the save test queues nothing and expects nothing to happen.
class DialoguesImage : public DialoguesAnnules {
  public:
    // The request is kept before answering, so a test can later check the dialog's title and
    // filter even when the answer cancels.
    std::optional<ChoixEnregistrement> NomEtTypeEnregistrer(QWidget*, const DemandeFichier& demande) override {
        demandes.push_back(demande);
        return Prendre(choix);
    }
    std::deque<ChoixEnregistrement> choix;
    std::vector<DemandeFichier> demandes;
};

// The number after `avant` in `texte`, read with either separator.
double NombreApres(const QString& texte, const QString& avant) {
    // Returns NaN when `avant` is absent, and every EXPECT_NEAR on a NaN fails.
    const qsizetype i = texte.indexOf(avant);
    if (i < 0) return std::nan("");
    QString nombre;
    for (qsizetype k = i + avant.size(); k < texte.size(); ++k) {
        const QChar c = texte[k];
        if (!c.isDigit() && c != QLatin1Char(',') && c != QLatin1Char('.')) break;
        nombre += c == QLatin1Char(',') ? QLatin1Char('.') : c;
    }
    bool ok = false;
    const double v = nombre.toDouble(&ok);
    return ok ? v : std::nan("");
}

class MesuresReconstruction : public FenetresTest {
  protected:
    void SetUp() override {
        FenetresTest::SetUp();
        // The cache folder is named after the process id so that test processes running side by
        // side do not share it, and XDG_CACHE_HOME is set before CreerAvec builds the window.
        cache_ = std::filesystem::temp_directory_path() / ("zonaplot-cache-m-" + std::to_string(getpid()));
        setenv("XDG_CACHE_HOME", cache_.c_str(), 1);
        ASSERT_TRUE(dossier_.isValid());
        // The window is built with the scripted dialogs, so every "save as" it opens is answered
        // from scripte_.choix.
        CreerAvec(scripte_);
    }
    void TearDown() override {
        // The windows are torn down before the cache is removed; a removal error is kept in `ec`
        // and ignored.
        FenetresTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(cache_, ec);
        unsetenv("XDG_CACHE_HOME");
    }
    // Two points, the second (selected) at 1.25 m; the window opened and
    // shown on it.
    TFReconstruction* Ouvrir() {
        // The tests below index the picture as y * 200 + x, which holds only because the hologram
        // side typed here is 200.
        RemplacerPoints(*f, {{40, 100, 0}});
        AjouterPointSelectionne(*f, {160, 100, 100});
        Saisir(f->edCoteHolo, QStringLiteral("200"));
        Valider(f->edCoteHolo);
        Cliquer(f->btnCalculer);
        f->miReconstruction->trigger();
        TFReconstruction* w = f->FReconstruction;
        // Null when the menu opened no window; each caller checks with ASSERT_NE.
        if (w == nullptr) return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        Attendre(w);
        return w;
    }
    static void Attendre(TFReconstruction* w) {
        // Waits up to 20 s for the window to be up to date; being a fatal assertion inside a void
        // helper, a timeout ends only this helper, and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->AJour(); }, 20000));
    }
    // The module's own intensity for the window's plate at `distance`.
    std::vector<float> IntensiteDuModule(double distance) const {
        // Rebuilt apart from the window from the same printed levels, side, pitch and wavelength,
        // so the tests compare the window against the module, not the window against itself.
        const EtatHologramme& etat = f->Modele().etat;
        reconstruction::Reconstructeur r(1);
        r.Charger(reconstruction::NiveauxImprimes(f->FHolo->Image(), etat.TailleHolo),
                  {etat.TailleHolo, etat.Reglages.Pas, etat.Reglages.Lambda});
        std::vector<float> i;
        r.Intensite(distance, i);
        return i;
    }
    QPoint Centre(THoloObj p) const {
        // The centre of the point's zone, in hologram pixels, is where its light gathers at the
        // focus.
        const THoloProp z = ZoneDuPoint(p, f->Modele().etat.Reglages);
        return {z.X, z.Y};
    }
    // Every file the tests write lands inside the temporary folder, removed with the fixture.
    std::filesystem::path Chemin(const char* nom) const { return dossier_.filePath(QString::fromUtf8(nom)).toStdString(); }

    DialoguesImage scripte_;
    QTemporaryDir dossier_;
    std::filesystem::path cache_;
};

TEST_F(MesuresReconstruction, LaLectureSousLaSourisEstLIntensiteDuModule) {
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    const std::vector<float> module = IntensiteDuModule(1.25);
    const QPoint foyer = Centre({160, 100, 100});
    // The focus, a dark place and a corner, at 100 % and 200 %: the pixel
    // under the mouse, whatever the zoom.
    for (const int zoom : {1, 2}) {
        // The zoom box holds percentages as data, so 100 and 200 are looked up.
        w->cbZoom->setCurrentIndex(w->cbZoom->findData(100 * zoom));
        for (const QPoint pixel : {foyer, QPoint(5, 190), QPoint(199, 0)}) {
            SCOPED_TRACE(std::to_string(pixel.x()) + "," + std::to_string(pixel.y()) + " x" + std::to_string(zoom));
            // Sent to the picture itself: on the offscreen platform the
            // cursor's moves go to whichever window lies under them.
            const QPoint position = pixel * zoom + QPoint(zoom / 2, zoom / 2);
            // The position is the centre of the pixel's block on screen: at 200 % pixel (5, 190)
            // becomes (10, 380) + (1, 1) = (11, 381); at 100 % the offset is 0.
            QMouseEvent bouge(QEvent::MouseMove, position, w->imIntensite->mapToGlobal(position), Qt::NoButton,
                              Qt::NoButton, Qt::NoModifier);
            // sendEvent dispatches at once, so the label already holds the new readout on the next
            // line.
            QApplication::sendEvent(w->imIntensite, &bouge);
            const QString texte = w->lbMesure->text();
            EXPECT_TRUE(texte.startsWith(QStringLiteral("x %1, y %2 (").arg(pixel.x()).arg(pixel.y())))
                << texte.toStdString();
            // Either decimal separator is accepted, whichever the locale gives.
            EXPECT_TRUE(texte.contains(QStringLiteral(" à 1,25 m : intensité ")) ||
                        texte.contains(QStringLiteral(" à 1.25 m : intensité ")))
                << texte.toStdString();
            // Row-major index on a 200-pixel side: (199, 0) gives 199, (5, 190) gives 38005.
            const float attendue = module[static_cast<size_t>(pixel.y() * 200 + pixel.x())];
            const std::optional<float> lue = w->IntensiteAuPixel(pixel.x(), pixel.y());
            ASSERT_TRUE(lue.has_value());
            // Relative tolerance, with a floor of 1 for dim pixels; the text check that follows
            // allows 6e-4 because four significant digits can be off by half a unit in the fourth,
            // up to 5e-4 for a leading 1 (1.0005 shown as 1.001).
            EXPECT_NEAR(*lue, attendue, 1e-5 * std::max(1.0f, attendue));
            // Shown with four significant digits.
            EXPECT_NEAR(NombreApres(texte, QStringLiteral("intensité ")), attendue, 6e-4 * attendue + 1e-9)
                << texte.toStdString();
        }
    }
    // The focus is far brighter than a clear plate; outside the picture,
    // nothing is read.
    EXPECT_GT(*w->IntensiteAuPixel(foyer.x(), foyer.y()), 2.0f);
    // Column 200 is one past the last of a 200-pixel picture, and -1 is before the first.
    EXPECT_FALSE(w->IntensiteAuPixel(200, 0).has_value());
    EXPECT_FALSE(w->IntensiteAuPixel(-1, 3).has_value());
    EXPECT_TRUE(w->TexteMesure(200, 0).isEmpty());
    // The mouse leaves: the readout says what it does.
    QEvent quitte(QEvent::Leave);
    QApplication::sendEvent(w->imIntensite, &quitte);
    EXPECT_TRUE(w->lbMesure->text().startsWith(QStringLiteral("Survolez l'image"))) << w->lbMesure->text().toStdString();
    // Closed, the window lets its intensity go with the plate.
    w->close();
    // After close the window holds no intensity, so the save button goes grey too.
    EXPECT_FALSE(w->IntensiteAuPixel(foyer.x(), foyer.y()).has_value());
    EXPECT_FALSE(w->btnEnregistrer->isEnabled());
}

TEST_F(MesuresReconstruction, LeGainEstLaMesureDuModuleAvecLaRegleDuCalcul) {
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    const EtatHologramme& etat = f->Modele().etat;
    // Each point is rebuilt as the computation sees it: its zone centre in pixels, its depth as Z
    // * PasZ + PositionZ, and sqrt(R2Max) pixels times the pitch, so R2Max = 100 gives 10 pitches.
    const auto gainDuModule = [&](double d) {
        std::vector<reconstruction::PointVise> points;
        for (const THoloObj& p : etat.Points) {
            const THoloProp z = ZoneDuPoint(p, etat.Reglages);
            points.push_back({double(z.X), double(z.Y), p.Z * etat.Reglages.PasZ + etat.Reglages.PositionZ,
                              std::sqrt(double(z.R2Max)) * etat.Reglages.Pas});
        }
        return reconstruction::MesurerGain(IntensiteDuModule(d), 200, points, d, etat.Reglages.Lambda,
                                           etat.Reglages.Pas);
    };
    const auto attendu = gainDuModule(1.25);
    // Only the selected point is sharp at 1.25 m; the other point's depth differs.
    ASSERT_EQ(attendu.PointsNets, 1);
    QString texte = w->lbGain->text();
    EXPECT_TRUE(texte.startsWith(QString::fromUtf8("Gain (niveaux « Normalisés ») : le point net ici a un pic de ")))
        << texte.toStdString();
    // The ratio shown must agree with the module's within 1 %.
    EXPECT_NEAR(NombreApres(texte, QStringLiteral("un pic de ")), attendu.Rapport, 0.01 * attendu.Rapport)
        << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("fois le fond moyen"))) << texte.toStdString();

    // Where no point is in focus, the sentence says so.
    w->edDistance->setText(QStringLiteral("1,45"));
    // QLineEdit::setText clears the modified flag, so it is set again as a user's typing would
    // leave it before the exit handler is called directly.
    w->edDistance->setModified(true);
    w->edDistanceExit();
    Attendre(w);
    EXPECT_TRUE(w->lbGain->text().contains(QString::fromUtf8("aucun point n'est net à cette distance")))
        << w->lbGain->text().toStdString();

    // Computed again with the stretched levels: the window names the rule.
    f->miNiveauxEtires->trigger();
    Cliquer(f->btnCalculer);
    Attendre(w);
    EXPECT_TRUE(w->lbGain->text().startsWith(QString::fromUtf8("Gain (niveaux « Étirés ») : ")))
        << w->lbGain->text().toStdString();
    // Black and white.
    Cliquer(static_cast<QWidget*>(f->rbNoirBlanc));
    Cliquer(f->btnCalculer);
    Attendre(w);
    EXPECT_TRUE(w->lbGain->text().startsWith(QString::fromUtf8("Gain (noir et blanc) : ")))
        << w->lbGain->text().toStdString();
}

TEST_F(MesuresReconstruction, EnregistrerEcritLIntensiteEtSaDescription) {
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->btnEnregistrer->isEnabled());
    EXPECT_EQ(w->btnEnregistrer->text(), QStringLiteral("Enregistrer l'image ..."));
    const std::vector<float> module = IntensiteDuModule(1.25);
    // The largest intensity in the module's picture, from 0; the integer formats are checked as
    // scaled so that it maps to full scale.
    float imax = 0;
    for (const float v : module)
        imax = std::max(imax, v);

    struct Cas {
        const char* nom;      // typed in the dialog
        int type;             // picked
        const char* fichier;  // written
        int bits;
    };
    // Names typed without an extension get the one of the picked type ("huit" becomes "huit.png");
    // "reels.tif" keeps its own.
    for (const Cas& c : {Cas{"huit", 0, "huit.png", 8}, Cas{"seize", 1, "seize.png", 16},
                         Cas{"seize-tiff", 2, "seize-tiff.tif", 16}, Cas{"reels.tif", 3, "reels.tif", 32}}) {
        SCOPED_TRACE(c.fichier);
        // Queued before the click: the button's dialog takes this answer.
        scripte_.choix.push_back({QString::fromStdString(Chemin(c.nom).string()), c.type});
        Cliquer(w->btnEnregistrer);
        // A write error fails the case here, before any file is read.
        ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();
        const bool tiff = std::string(c.fichier).ends_with(".tif");
        const zonaplot::test::IntensiteLue lue =
            tiff ? zonaplot::test::LireTiffIntensite(Chemin(c.fichier)) : zonaplot::test::LirePngIntensite(Chemin(c.fichier));
        EXPECT_EQ(lue.Bits, c.bits);
        ASSERT_EQ(lue.Valeurs.size(), module.size());
        double pire = 0;
        const double plein = c.bits == 16 ? 65535 : 255;
        for (size_t k = 0; k < module.size(); ++k)
            pire = std::max(pire, c.bits == 32 ? std::fabs(lue.Valeurs[k] - module[k]) / std::max(1.0f, module[k])
                                               : std::fabs(lue.Valeurs[k] - plein * module[k] / imax));
        EXPECT_LE(pire, c.bits == 32 ? 1e-5 : 0.5 + 1e-3);
        // TIFF carries its description as "key=value" lines in ImageDescription; PNG carries each
        // key as its own text entry.
        const std::string description = tiff ? lue.Textes.at("ImageDescription") : std::string();
        for (const char* cle : {"Distance (m)", "Longueur d'onde (m)", "Cote (pixels)", "Pas (m)"}) {
            if (tiff)
                EXPECT_NE(description.find(cle + std::string("=")), std::string::npos) << cle;
            else
                EXPECT_TRUE(lue.Textes.count(cle)) << cle;
        }
        EXPECT_NE((tiff ? description : lue.Textes.at("Distance (m)")).find("1.25"), std::string::npos);
    }
    // The dialog is the program's own, with its remembered folder (by its
    // title) and the file types in order.
    ASSERT_EQ(scripte_.demandes.size(), 4u);
    EXPECT_EQ(scripte_.demandes[0].Titre, QStringLiteral("Enregistrer l'image reconstruite"));
    // The filter string splits on '|' into 8 pieces.
    EXPECT_EQ(scripte_.demandes[0].Filtre.split('|').size(), 8);
    // Cancelled: nothing happens.
    Cliquer(w->btnEnregistrer);
    // With no choice queued the dialog cancels, and no error follows.
    EXPECT_TRUE(messagerie.erreurs.isEmpty());
}

TEST_F(MesuresReconstruction, CiblesHostilesMessageFrancaisEtAucunFichier) {
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> cibles;
    // A folder no one may write into (a read-only file system, root too).
    cibles.push_back({"/proc/zonaplot-essai.png", "/proc"});
    // Root ignores mode bits, so the closed folder would not stop it; that case is made only for
    // other users.
    if (geteuid() != 0) {
        std::filesystem::create_directory(Chemin("ferme"));
        // Read and search only: nothing can be created inside.
        chmod(Chemin("ferme").c_str(), 0555);
        cibles.push_back({Chemin("ferme") / "x.png", Chemin("ferme")});
    }
    // A dangling link into a folder that does not exist.
    std::filesystem::create_directory(Chemin("liens"));
    // A link to a file in a folder that does not exist; the last check of the test ensures that
    // the save did not create that folder by following it.
    std::filesystem::create_symlink(Chemin("absent") / "x.png", Chemin("liens") / "lien.png");
    cibles.push_back({Chemin("liens") / "lien.png", Chemin("liens")});
    // A folder's name.
    std::filesystem::create_directory(Chemin("dossier.png"));
    // A folder whose name ends in .png, so the target path names a folder, not a file.
    cibles.push_back({Chemin("dossier.png"), Chemin("dossier.png")});
    for (const auto& [cible, dossier] : cibles) {
        SCOPED_TRACE(cible.string());
        // No file and no temporary left (/proc's own entries come and go
        // with the processes: the target alone is looked for there).
        const bool compter = dossier != "/proc";
        // The entry count before the click is compared afterwards, so a temporary file left beside
        // the target is caught.
        const auto avant = compter ? std::distance(std::filesystem::directory_iterator(dossier), {}) : 0;
        messagerie.erreurs.clear();
        // Type 1 is the 16-bit PNG of the save test.
        scripte_.choix.push_back({QString::fromStdString(cible.string()), 1});
        Cliquer(w->btnEnregistrer);
        // Each failed save must report exactly one error, the French "cannot create" message.
        ASSERT_EQ(messagerie.erreurs.size(), 1);
        EXPECT_TRUE(messagerie.erreurs[0].startsWith(QString::fromUtf8("Impossible de créer le fichier ")))
            << messagerie.erreurs[0].toStdString();
        if (compter) {
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dossier), {}), avant);
        }
        // Whatever failed, the target must not have become a regular file.
        EXPECT_FALSE(std::filesystem::is_regular_file(cible));
    }
    EXPECT_FALSE(std::filesystem::exists(Chemin("absent")));
    // Write permission is given back to the closed folder; under root the folder was never made,
    // and the unchecked chmod just fails.
    chmod(Chemin("ferme").c_str(), 0755);
}

TEST_F(MesuresReconstruction, CopierMetLImageAfficheeDansLePressePapiers) {
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    // Cleared first, so an image left from before cannot pass the check.
    QGuiApplication::clipboard()->clear();
    w->activateWindow();
    // Ctrl+C reaches the active window only, so activation is awaited before the key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier);
    const QImage copiee = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copiee.isNull());
    // Compared in 8-bit grey, the format ImageAffichee is compared in.
    EXPECT_EQ(copiee.convertToFormat(QImage::Format_Grayscale8), w->ImageAffichee());
    // The button, after another contrast.
    QGuiApplication::clipboard()->clear();
    // Another contrast changes the displayed picture; the wait lets it be recomputed before
    // copying with the button.
    w->cbContraste->setCurrentIndex(2);
    Attendre(w);
    Cliquer(w->btnCopier);
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_Grayscale8),
              w->ImageAffichee());
    EXPECT_TRUE(messagerie.erreurs.isEmpty());
}

} // namespace
} // namespace zonaplot::ui::test
