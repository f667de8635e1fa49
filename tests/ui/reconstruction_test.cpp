// The "Reconstruction" window: opened from "Actions" once a hologram has
// been computed, on the selected point's depth; its picture follows the
// distance, refused distances change nothing, the latest request wins.
#include "core/reconstruction/distance.h"
#include "core/zones.h"
#include "outils_fenetres.h"
#include "ui/principal/barre_etat.h"
#include "ui/reconstruction/fenetre_reconstruction.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPrinter>
#include <QRadioButton>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace zonaplot::ui::test {
namespace {

class Reconstruction : public FenetresTest {
  protected:
    // The plans FFTW measures go to a cache of the test's own.
    void SetUp() override {
        FenetresTest::SetUp();
        cache_ =
            std::filesystem::temp_directory_path() / ("zonaplot-cache-" + std::to_string(getpid()));
        setenv("XDG_CACHE_HOME", cache_.c_str(), 1);
    }
    void TearDown() override {
        FenetresTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(cache_, ec);
        unsetenv("XDG_CACHE_HOME");
    }
    std::filesystem::path cache_;

    // Two points, the second (selected) halfway in depth: 1.25 m.
    void CalculerDeuxPoints(const char* cote = "200") {
        RemplacerPoints(*f, {{40, 100, 0}});
        AjouterPointSelectionne(*f, {160, 100, 100});
        Saisir(f->edCoteHolo, cote);
        Valider(f->edCoteHolo);
        Cliquer(f->btnCalculer);
        ASSERT_TRUE(f->miReconstruction->isEnabled());
    }
    TFReconstruction* Ouvrir() {
        f->miReconstruction->trigger();
        EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join("\n").toStdString();
        TFReconstruction* w = f->FReconstruction;
        EXPECT_NE(w, nullptr);
        if (w != nullptr) Attendre(w);
        return w;
    }
    static void Attendre(TFReconstruction* w) {
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->AJour(); }, 20000));
    }
    // The brightest pixel of the picture shown.
    static QPoint Pic(const QImage& image) {
        QPoint pic;
        int meilleur = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const int v = image.constScanLine(y)[x]; v > meilleur) {
                    meilleur = v;
                    pic = {x, y};
                }
        return pic;
    }
    QPoint Centre(THoloObj p) const {
        const THoloProp z = ZoneDuPoint(p, f->Modele().etat.Reglages);
        return {z.X, z.Y};
    }
};

TEST_F(Reconstruction, CommandeActiveSeulementAvecUnHologramme) {
    EXPECT_FALSE(f->miReconstruction->isEnabled());
    EXPECT_EQ(f->miReconstruction->text(), QStringLiteral("&Reconstruction"));
    EXPECT_TRUE(f->miActions->actions().contains(f->miReconstruction));
    CalculerDeuxPoints();
    f->miNouveau->trigger();
    EXPECT_FALSE(f->miReconstruction->isEnabled());
    // Reached anyway (a shortcut, a stale menu): a message, no window.
    f->Proteger([this] { f->miReconstructionClick(); });
    EXPECT_EQ(f->FReconstruction, nullptr);
    ASSERT_EQ(messagerie.erreurs.size(), 1);
    EXPECT_TRUE(
        messagerie.erreurs[0].contains(QStringLiteral("Aucun hologramme n'a encore été calculé")));
}

TEST_F(Reconstruction, OuverteSurLePointChoisiQuiEstNetASonCentre) {
    CalculerDeuxPoints();
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_DOUBLE_EQ(w->Distance(), 1.25);
    EXPECT_EQ(w->edDistance->text().replace(',', '.'), QStringLiteral("1.25"));
    // The spot the selected point's zone gives, not the whole plate's
    // diffraction limit (lambda d / (N p), 2.5 times narrower).
    {
        const ReglagesHolo& r = f->Modele().etat.Reglages;
        const THoloProp zone = ZoneDuPoint({160, 100, 100}, r);
        const auto foyer = reconstruction::FoyerDUneZone(r.Lambda, 1.25, std::sqrt(zone.R2Max) * r.Pas);
        const QString infos = QString(w->lbInfos->text()).replace(',', '.');
        EXPECT_TRUE(infos.contains(QString::fromStdString(
            "tache de " + reconstruction::TexteLongueur(foyer.Tache) + " (")))
            << infos.toStdString();
        EXPECT_TRUE(infos.contains(QString::fromStdString(
            "de " + reconstruction::TexteLongueur(foyer.NetDebut) + " à " +
            reconstruction::TexteLongueur(foyer.NetFin) + " (profondeur de champ)")))
            << infos.toStdString();
        EXPECT_GT(foyer.Tache, r.Lambda * 1.25 / (200 * r.Pas));
    }
    // Marks at the two depths: the slider's ends, 1 m and 1.25 m of 1 to 1.5 m.
    EXPECT_EQ(w->slDistance->Marques(), (std::vector<int>{0, 500}));
    EXPECT_EQ(w->slDistance->value(), 500);
    const QImage& image = w->ImageAffichee();
    ASSERT_EQ(image.width(), 200);
    const QPoint pic = Pic(image), centre = Centre({160, 100, 100});
    EXPECT_LE(std::abs(pic.x() - centre.x()), 1);
    EXPECT_LE(std::abs(pic.y() - centre.y()), 1);

    // The slider at its start: 1 m, the other point in focus.
    w->slDistance->setValue(0);
    Attendre(w);
    EXPECT_DOUBLE_EQ(w->DistanceAffichee(), 1.0);
    const QPoint autre = Pic(w->ImageAffichee()), centreAutre = Centre({40, 100, 0});
    EXPECT_LE(std::abs(autre.x() - centreAutre.x()), 1);
    EXPECT_LE(std::abs(autre.y() - centreAutre.y()), 1);
    EXPECT_EQ(w->edDistance->text(), QStringLiteral("1"));
}

TEST_F(Reconstruction, UnNouveauCalculSuitDansLaFenetreOuverte) {
    CalculerDeuxPoints();
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    w->slDistance->setValue(0);
    Attendre(w);
    ASSERT_DOUBLE_EQ(w->DistanceAffichee(), 1.0);

    // The point at 1 m moves; computed again, the window shows the new
    // plate at the distance it showed, the marks at the new depths.
    RemplacerPoints(*f, {{80, 60, 0}, {160, 100, 100}});
    // Typed into while the other window has the focus: set directly.
    f->edCoteHolo->setText("240");
    f->btnCalculer->click();
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join("\n").toStdString();
    Attendre(w);
    EXPECT_DOUBLE_EQ(w->DistanceAffichee(), 1.0);
    ASSERT_EQ(w->ImageAffichee().width(), 240);
    const QPoint pic = Pic(w->ImageAffichee()), centre = Centre({80, 60, 0});
    EXPECT_LE(std::abs(pic.x() - centre.x()), 1);
    EXPECT_LE(std::abs(pic.y() - centre.y()), 1);

    // A closed window stays closed.
    w->close();
    f->btnCalculer->click();
    EXPECT_FALSE(w->isVisible());
    // Opened again (its worker was let go on closing), it computes anew.
    ASSERT_EQ(Ouvrir(), w);
    EXPECT_EQ(w->ImageAffichee().width(), 240);
    EXPECT_DOUBLE_EQ(w->DistanceAffichee(), w->Distance());
}

TEST_F(Reconstruction, DistanceSaisieAvecPointOuVirguleEtRefus) {
    CalculerDeuxPoints();
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    Saisir(w->edDistance, "1,4");
    Valider(w->edDistance);
    Attendre(w);
    EXPECT_DOUBLE_EQ(w->DistanceAffichee(), 1.4);
    EXPECT_EQ(w->slDistance->value(), 800);
    EXPECT_TRUE(w->lbMessage->text().isEmpty());
    const QImage avant = w->ImageAffichee();
    struct Cas {
        const char* texte;
        const char* extrait;
    };
    for (const Cas c : {Cas{"0", "positive et non nulle"}, Cas{"-2", "positive et non nulle"},
                        Cas{"abc", "n'est pas une distance"}, Cas{"1e9", "dépasse"}}) {
        Saisir(w->edDistance, c.texte);
        Valider(w->edDistance);
        EXPECT_TRUE(w->lbMessage->text().contains(QString::fromUtf8(c.extrait)))
            << w->lbMessage->text().toStdString();
        EXPECT_DOUBLE_EQ(w->Distance(), 1.4) << c.texte;
        EXPECT_EQ(w->edDistance->text().replace(',', '.'), QStringLiteral("1.4"));
        EXPECT_EQ(w->slDistance->value(), 800);
        Attendre(w);
        EXPECT_EQ(w->ImageAffichee(), avant);
    }
    // A distance beyond the cube but allowed by the plate: the slider stays
    // at its end.
    Saisir(w->edDistance, "2.5");
    Valider(w->edDistance);
    Attendre(w);
    EXPECT_DOUBLE_EQ(w->DistanceAffichee(), 2.5);
    EXPECT_EQ(w->slDistance->value(), 1000);
}

// Closing the main window with an entry typed but not validated in the
// distance field: the windows go, the field loses its focus as they do, and
// its handler must not run on a window already half gone (a freed plate, a
// deleted slider; the sanitizers' build stops there).
TEST_F(Reconstruction, FermetureAvecUneDistanceSaisieNonValidee) {
    for (const char* texte : {"1,3", "1.45", "abc", ""}) {
        SCOPED_TRACE(texte);
        CreerAvec(dialogues);
        CalculerDeuxPoints();
        TFReconstruction* w = Ouvrir();
        ASSERT_NE(w, nullptr);
        Saisir(w->edDistance, texte);
        ASSERT_TRUE(w->edDistance->isModified());
        QPointer<QLineEdit> champ(w->edDistance);
        f->close();
        // Still in the field: the program's end takes it from there.
        ASSERT_TRUE(champ->hasFocus());
        fenetres = Fenetres();
        QCoreApplication::processEvents();
        EXPECT_TRUE(champ.isNull());
        EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join("\n").toStdString();
    }
}

TEST_F(Reconstruction, LaDerniereDemandeGagne) {
    CalculerDeuxPoints();
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    QSignalSpy recues(w, &TFReconstruction::ImageRecue);
    // Fifty moves while the window's thread is busy: the worker takes the
    // latest when it is free and skips the rest.
    for (int v = 0; v <= 1000; v += 20)
        w->slDistance->setValue(v);
    Attendre(w);
    EXPECT_DOUBLE_EQ(w->DistanceAffichee(), 1.5);
    EXPECT_DOUBLE_EQ(w->Distance(), 1.5);
    EXPECT_LT(recues.count(), 50);
    EXPECT_GE(recues.count(), 1);
}

// Once the picture is there and nothing else is asked, the plans of this
// grid are measured (by a process of the window's) and kept in the cache.
TEST_F(Reconstruction, LesPlansMesuresVontAuCache) {
    // A side of its own: the plans of 200 pixels may be known already.
    CalculerDeuxPoints("190");
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    const auto fichier = cache_ / "zonaplot" / "fftw3f-sagesse.txt";
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(fichier); }, 20000));
    // The window still answers, with the same light (the measured plans
    // round differently: a grey level at most).
    const QImage avant = w->ImageAffichee();
    w->slDistance->setValue(0);
    Attendre(w);
    w->slDistance->setValue(500);
    Attendre(w);
    const QImage apres = w->ImageAffichee();
    ASSERT_EQ(apres.size(), avant.size());
    for (int y = 0; y < avant.height(); ++y)
        for (int x = 0; x < avant.width(); ++x)
            ASSERT_LE(std::abs(apres.constScanLine(y)[x] - avant.constScanLine(y)[x]), 1)
                << x << ", " << y;
}

// A measure that takes long (a grid of 3000) is stopped when the window
// closes: the close does not wait for it, and nothing reaches the cache.
TEST_F(Reconstruction, FermerArreteLaMesureSansLAttendre) {
    CalculerDeuxPoints("1500");
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->MesureEnCours(); }, 20000));
    // The window still answers while it measures.
    w->slDistance->setValue(0);
    Attendre(w);
    w->close();
    EXPECT_FALSE(w->MesureEnCours());
    QTest::qWait(500);
    EXPECT_FALSE(std::filesystem::exists(cache_ / "zonaplot" / "fftw3f-sagesse.txt"));
    // Shown again, the window measures again what was stopped.
    f->miReconstruction->trigger();
    Attendre(w);
    EXPECT_TRUE(QTest::qWaitFor([w] { return w->MesureEnCours(); }, 20000));
    w->close();
    EXPECT_FALSE(w->MesureEnCours());
}

TEST_F(Reconstruction, ContrasteEtZoom) {
    CalculerDeuxPoints();
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    const QImage lineaire = w->ImageAffichee();
    w->cbContraste->setCurrentIndex(2); // "Logarithmique"
    Attendre(w);
    const QImage log = w->ImageAffichee();
    EXPECT_NE(log, lineaire);
    // Same light, only brighter where it is faint.
    long plusClairs = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            ASSERT_GE(log.constScanLine(y)[x], lineaire.constScanLine(y)[x]);
            plusClairs += log.constScanLine(y)[x] > lineaire.constScanLine(y)[x];
        }
    EXPECT_GT(plusClairs, 200 * 200 / 2);
    auto* vue = w->findChild<QWidget*>(QStringLiteral("imIntensite"));
    ASSERT_NE(vue, nullptr);
    w->cbZoom->setCurrentIndex(w->cbZoom->findData(400));
    EXPECT_EQ(vue->size(), QSize(800, 800));
    w->cbZoom->setCurrentIndex(w->cbZoom->findData(50));
    EXPECT_EQ(vue->size(), QSize(100, 100));
}

// The window fits the screen's free area, and takes what the picture at
// 100 % asks of it: the whole picture, or the screen's whole height.
TEST_F(Reconstruction, LaFenetreTientDansLEcranEtMontreLImageEntiereSiElleLePeut) {
    const QRect zone = QGuiApplication::primaryScreen()->availableGeometry();
    CalculerDeuxPoints("600");
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
    const QRect cadre = w->frameGeometry();
    EXPECT_TRUE(zone.contains(cadre))
        << cadre.width() << "x" << cadre.height() << " in " << zone.width() << "x" << zone.height();
    EXPECT_FALSE(w->saImage->horizontalScrollBar()->isVisible()) << "as wide as the picture";
    const bool entiere = !w->saImage->verticalScrollBar()->isVisible();
    EXPECT_TRUE(entiere || cadre.height() >= zone.height() - 1)
        << cadre.height() << " high in " << zone.height();
}

// At every zoom the point of the picture at the middle of the view stays
// there (the first picture comes centred); Ctrl + wheel zooms about the
// point under the mouse; "Ajuster" shows the whole picture and follows the
// view's size.
TEST_F(Reconstruction, ZoomAutourDuCentreDeLaSourisEtAjuste) {
    CalculerDeuxPoints("200");
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    auto* vue = w->findChild<QWidget*>(QStringLiteral("imIntensite"));
    ASSERT_NE(vue, nullptr);
    QWidget* cadre = w->saImage->viewport();
    // The picture's point (as a fraction of its side) at a point of the view.
    const auto sous = [&](QPoint p) {
        return QPointF(double(p.x() - vue->x()) / vue->width(), double(p.y() - vue->y()) / vue->height());
    };
    const auto proche = [](QPointF a, QPointF b, double ecart) {
        return std::abs(a.x() - b.x()) <= ecart && std::abs(a.y() - b.y()) <= ecart;
    };
    const QPoint milieu = cadre->rect().center();

    w->cbZoom->setCurrentIndex(w->cbZoom->findData(400));
    ASSERT_GT(vue->width(), cadre->width()) << "larger than the view";
    ASSERT_GT(vue->height(), cadre->height());
    EXPECT_TRUE(proche(sous(milieu), {0.5, 0.5}, 0.01)) << sous(milieu).x() << ", " << sous(milieu).y();

    // Scrolled elsewhere, that point stays in the middle from zoom to zoom.
    w->saImage->horizontalScrollBar()->setValue(100);
    w->saImage->verticalScrollBar()->setValue(350);
    const QPointF vise = sous(milieu);
    for (const int pourcent : {800, 400}) {
        SCOPED_TRACE(pourcent);
        w->cbZoom->setCurrentIndex(w->cbZoom->findData(pourcent));
        EXPECT_TRUE(proche(sous(milieu), vise, 0.01)) << sous(milieu).x() << ", " << sous(milieu).y();
    }
    // Smaller than the view, it is centred.
    w->cbZoom->setCurrentIndex(w->cbZoom->findData(100));
    ASSERT_LT(vue->width(), cadre->width());
    EXPECT_TRUE(proche(sous(milieu), {0.5, 0.5}, 0.01));
    w->cbZoom->setCurrentIndex(w->cbZoom->findData(400));
    w->saImage->horizontalScrollBar()->setValue(100);
    w->saImage->verticalScrollBar()->setValue(350);

    // A new picture (another distance) keeps the place.
    const QPointF avant = sous(milieu);
    w->cbContraste->setCurrentIndex(2);
    Attendre(w);
    EXPECT_TRUE(proche(sous(milieu), avant, 0.001));

    // Ctrl + wheel: one notch up, then two down, about the mouse.
    const QPoint souris = milieu + QPoint(cadre->width() / 4, -cadre->height() / 5);
    const struct {
        int angle;
        int pourcent;
    } molettes[] = {{120, 800}, {-120, 400}, {-120, 200}};
    for (const auto& m : molettes) {
        SCOPED_TRACE(m.pourcent);
        const QPointF vise = sous(souris);
        QWheelEvent molette(souris, cadre->mapToGlobal(souris), QPoint(), QPoint(0, m.angle), Qt::NoButton,
                            Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(cadre, &molette);
        EXPECT_EQ(w->cbZoom->currentData().toInt(), m.pourcent);
        EXPECT_EQ(vue->width(), 200 * m.pourcent / 100);
        if (vue->width() > cadre->width()) {
            EXPECT_TRUE(proche(sous(souris), vise, 0.01)) << sous(souris).x() << ", " << sous(souris).y();
        }
    }

    // "Ajuster": the whole picture, as large as the view allows.
    w->cbZoom->setCurrentIndex(w->cbZoom->findText(QStringLiteral("Ajuster")));
    for (const QSize taille : {w->size(), w->size() - QSize(150, 60)}) {
        w->resize(taille);
        QCoreApplication::processEvents();
        const QSize place = w->saImage->maximumViewportSize();
        EXPECT_LE(vue->width(), place.width());
        EXPECT_LE(vue->height(), place.height());
        EXPECT_GE(std::max(vue->width() - place.width(), vue->height() - place.height()), -1)
            << "touches the view's edge";
        EXPECT_FALSE(w->saImage->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(w->saImage->verticalScrollBar()->isVisible());
    }
}

// One colour at both ends of the ramp prints a uniform plate: that is what
// the window shows (black for a black ramp), without a complaint.
TEST_F(Reconstruction, UneRampeDUneSeuleCouleurMontreSaPlaqueUniforme) {
    f->cbCouleur2->setCurrentIndex(0); // "Noir" to "Noir"
    CalculerDeuxPoints();
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->APlaque());
    EXPECT_TRUE(w->lbMessage->text().isEmpty()) << w->lbMessage->text().toStdString();
    const QImage& image = w->ImageAffichee();
    ASSERT_FALSE(image.isNull());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.constScanLine(y)[x], 0) << x << ", " << y;
}

// Whatever keeps the window from using a completed hologram (no side) is
// said in the window: the computation
// itself went well, the panel and the commands come back, and the next
// hologram it can use is shown again.
TEST_F(Reconstruction, UnHologrammeInutilisableNeBloquePasLeCalcul) {
    struct Cas {
        const char* nom;
        std::function<void(Reconstruction&, TF&)> regler;
        const char* extrait;
    };
    const std::vector<Cas> cas = {
        {"CoteNul",
         [](Reconstruction& t, TF& f) {
             t.Cliquer(f.rbNoirBlanc);
             f.edCoteHolo->setText("0");
         },
         "Aucun hologramme complet"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        CreerAvec(dialogues);
        CalculerDeuxPoints();
        TFReconstruction* w = Ouvrir();
        ASSERT_NE(w, nullptr);
        c.regler(*this, *f);
        f->btnCalculer->click();
        EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join("\n").toStdString();
        EXPECT_FALSE(f->CalculEnCours());
        EXPECT_TRUE(f->plReglages->isEnabled());
        for (QWidget* bouton : {static_cast<QWidget*>(f->btnCalculer), static_cast<QWidget*>(f->btnMontrer),
                                static_cast<QWidget*>(f->btnImprimer)})
            EXPECT_TRUE(bouton->isEnabled()) << bouton->objectName().toStdString();
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->APlaque());
        EXPECT_TRUE(w->lbMessage->text().contains(QString::fromUtf8(c.extrait)))
            << w->lbMessage->text().toStdString();
        EXPECT_FALSE(w->edDistance->isEnabled());

        // A hologram it can use again: shown, the reason gone.
        f->rb256niv->click();
        f->cbCouleur2->setCurrentIndex(1);
        f->edCoteHolo->setText("200");
        f->btnCalculer->click();
        ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join("\n").toStdString();
        Attendre(w);
        EXPECT_TRUE(w->APlaque());
        EXPECT_TRUE(w->lbMessage->text().isEmpty()) << w->lbMessage->text().toStdString();
        EXPECT_TRUE(w->edDistance->isEnabled());
        EXPECT_EQ(w->ImageAffichee().width(), 200);
        messagerie.erreurs.clear();
    }
}

// The printer set-up writes the page to a PDF file.
class DialoguesImpressionPdf : public DialoguesScriptes {
public:
    bool ConfigurerImprimante(QWidget*, QPrinter& imprimante) override {
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        imprimante.setOutputFileName(fichier);
        return true;
    }
    QString fichier;
};

// "Imprimer" computing the hologram again in black and white: the open
// window follows the new one as after "Calculer".
TEST_F(Reconstruction, LeCalculDeLImpressionEstSuivi) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    DialoguesImpressionPdf pdf;
    pdf.fichier = dossier.filePath(QStringLiteral("page.pdf"));
    CreerAvec(pdf);
    CalculerDeuxPoints();
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ImageAffichee().width(), 200);
    f->edCoteHolo->setText("240");
    f->btnImprimer->click();
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join("\n").toStdString();
    ASSERT_TRUE(f->Modele().etat.Couleurs.HoloNoirBlanc);
    Attendre(w);
    EXPECT_EQ(w->ImageAffichee().width(), 240);
    EXPECT_TRUE(f->miReconstruction->isEnabled());
}

// Another document in the scene: the hologram shown is the one before's.
// Its commands wait for the next computation, the reconstruction window
// says it has no hologram for this document, the hologram window left open
// says whose it is, and the status text of the document before goes.
TEST_F(Reconstruction, UneAutreSceneLaisseLHologrammeDeLAutreDocument) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    class DialoguesTout : public DialoguesScriptes {
    public:
        std::optional<OptionsImport> OptionsImportModele(QWidget*, const DemandeImport&) override {
            return OptionsImport{};
        }
    } scripte;
    struct Cas {
        const char* nom;
        std::function<void(TF&)> remplacer;
        const char* etape;  // what the status bar says after it
    };
    const QString hol = dossier.filePath("autre.hol");
    const QString loh = dossier.filePath("autre.loh");
    {
        QFile f(loh);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x50\x60\x10\x70\x70\x70", 6));
    }
    const std::vector<Cas> cas = {
        {"Nouveau", [](TF& f) { f.miNouveau->trigger(); }, ""},
        {"OuvrirDocument",
         [&](TF& f) {
             scripte.nomsOuvrir.push_back(hol);
             f.miOuvrir->trigger();
         },
         "Ouvert"},
        {"OuvrirListe",
         [&](TF& f) {
             scripte.nomsOuvrir.push_back(loh);
             f.miOuvrir->trigger();
         },
         "Ouvert"},
        {"Importer",
         [&](TF& f) {
             scripte.nomsOuvrir.push_back(QStringLiteral(ZONAPLOT_MODELES "/cube.glb"));
             f.miImporterModele->trigger();
         },
         "Importé :"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        CreerAvec(scripte);
        RemplacerPoints(*f, {{20, 30, 40}});
        f->EcrireFichier(hol);
        CalculerDeuxPoints();
        TFReconstruction* w = Ouvrir();
        ASSERT_NE(w, nullptr);
        // Exported points: the status bar tells of it.
        scripte.nomsEnregistrer.push_back(dossier.filePath("points.ply"));
        f->miExporterPoints->trigger();
        ASSERT_TRUE(f->StatusBar->Texte(TF::PanneauEtape).contains(QString::fromUtf8("exportés")));
        const QString titre = fenetres.FHolo->windowTitle();

        c.remplacer(*f);
        ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join("\n").toStdString();
        for (QObject* commande : std::initializer_list<QObject*>{f->btnMontrer, f->miMontrer, f->miEnregHolo,
                                                                 f->miReconstruction})
            EXPECT_FALSE(commande->property("enabled").toBool()) << commande->objectName().toStdString();
        const QString etape = f->StatusBar->Texte(TF::PanneauEtape);
        if (*c.etape == '\0') {
            EXPECT_TRUE(etape.isEmpty()) << etape.toStdString();
        } else {
            EXPECT_TRUE(etape.contains(QString::fromUtf8(c.etape))) << etape.toStdString();
        }
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->APlaque());
        EXPECT_TRUE(w->ImageAffichee().isNull());
        EXPECT_TRUE(w->lbMessage->text().contains(QString::fromUtf8("Aucun hologramme"))) << w->lbMessage->text().toStdString();
        EXPECT_TRUE(fenetres.FHolo->isVisible()) << "left open";
        EXPECT_NE(fenetres.FHolo->windowTitle(), titre);
        EXPECT_TRUE(fenetres.FHolo->windowTitle().contains(QString::fromUtf8("précédent")));

        // Computed for this document: all follow again.
        if (!f->btnCalculer->isEnabled()) RemplacerPoints(*f, {{100, 100, 50}});
        f->btnCalculer->click();
        ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join("\n").toStdString();
        Attendre(w);
        EXPECT_TRUE(w->APlaque());
        EXPECT_TRUE(w->lbMessage->text().isEmpty()) << w->lbMessage->text().toStdString();
        EXPECT_EQ(fenetres.FHolo->windowTitle(), titre);
        EXPECT_TRUE(f->miMontrer->isEnabled());
    }
}

// The red line tells of the last refusal; a change the window accepts
// afterwards takes it away.
TEST_F(Reconstruction, LeMessageRougeSEnVaApresUnChangementAccepte) {
    CalculerDeuxPoints();
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    struct Cas {
        const char* nom;
        std::function<void(Reconstruction&, TFReconstruction&)> changer;
    };
    const std::vector<Cas> cas = {
        {"Contraste", [](Reconstruction&, TFReconstruction& w) { QTest::keyClick(w.cbContraste, Qt::Key_Down); }},
        {"Zoom", [](Reconstruction&, TFReconstruction& w) { QTest::keyClick(w.cbZoom, Qt::Key_Up); }},
        {"Distance",
         [](Reconstruction& t, TFReconstruction& w) {
             t.Saisir(w.edDistance, "1.3");
             t.Valider(w.edDistance);
         }},
        {"Reglette", [](Reconstruction&, TFReconstruction& w) { QTest::keyClick(w.slDistance, Qt::Key_Right); }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Saisir(w->edDistance, "abc");
        Valider(w->edDistance);
        ASSERT_FALSE(w->lbMessage->text().isEmpty());
        c.changer(*this, *w);
        EXPECT_TRUE(w->lbMessage->text().isEmpty()) << w->lbMessage->text().toStdString();
        Attendre(w);
    }
}

} // namespace
} // namespace zonaplot::ui::test
