// The import options dialog: its preview draws the points that the options
// shown give, follows every change made with the keyboard and the mouse,
// is computed off the window's thread (the dialog answers meanwhile) and
// never shows a result of options that have changed since.
#include "import/conversion.h"
#include "import/lecture_modele.h"
#include "ui/import/dialogue_import.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <numeric>

namespace zonaplot::ui::test {
namespace {

const std::filesystem::path Modeles = ZONAPLOT_MODELES;

// What a view should show: a black pixel where some point falls, white
// elsewhere, inside a one-pixel frame.
QStringList Differences(const QLabel* vue, const std::vector<THoloObj>& points, bool deFace) {
    const QImage image = vue->pixmap().toImage();
    std::vector<bool> noir(201 * 201, false);
    for (const THoloObj& p : points)
        noir[static_cast<size_t>(p.Y) * 201 + (deFace ? p.X : p.Z)] = true;
    QStringList ecarts;
    for (int y = 0; y < 201; ++y)
        for (int x = 0; x < 201; ++x) {
            const bool attendu = noir[static_cast<size_t>(y) * 201 + static_cast<size_t>(x)];
            const QRgb couleur = image.pixel(x + 1, y + 1);
            if (couleur != (attendu ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) && ecarts.size() < 5)
                ecarts << QString("(%1,%2)").arg(x).arg(y);
        }
    return ecarts;
}

DemandeImport Demande(const Modele3D& modele) {
    DemandeImport d;
    d.NomModele = QStringLiteral("modele");
    d.Maillage = modele.EstMaillage();
    d.PositionsDuModele = [&modele](const OptionsImport& o) { return PositionsDuModele(modele, o); };
    return d;
}

bool ApercuDe(const TDialogueImport& dialogue, const OptionsImport& options) {
    return QTest::qWaitFor([&] { return dialogue.OptionsApercu() == options; }, 10000);
}

// Each change, made as a user makes it, redraws both views with the points
// that an import with the options then shown gives.
TEST(DialogueImport, LApercuSuitLesOptions) {
    const Modele3D modele = LireModele3D(Modeles / "sphere.stl");
    TDialogueImport dialogue(Demande(modele), nullptr);
    dialogue.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogue));
    struct Etape {
        const char* Nom;
        std::function<void()> Geste;
    };
    const Etape etapes[] = {
        {"à l'ouverture", [] {}},
        {"90° autour de Y",
         [&] {
             dialogue.cbRotationY->setFocus();
             QTest::keyClick(dialogue.cbRotationY, Qt::Key_Down);
         }},
        {"miroir Z", [&] { QTest::mouseClick(dialogue.cbMiroirZ, Qt::LeftButton, {}, QPoint(4, 4)); }},
        {"faces cachées", [&] { QTest::mouseClick(dialogue.cbFacesCachees, Qt::LeftButton, {}, QPoint(4, 4)); }},
        {"180° autour de X",
         [&] {
             dialogue.cbRotationX->setFocus();
             QTest::keyClick(dialogue.cbRotationX, Qt::Key_Down);
             QTest::keyClick(dialogue.cbRotationX, Qt::Key_Down);
         }},
        {"300 points",
         [&] {
             dialogue.edPoints->setFocus();
             dialogue.edPoints->selectAll();
             QTest::keyClicks(dialogue.edPoints, "300");
         }},
    };
    std::vector<std::pair<QImage, QImage>> vues;
    for (const Etape& e : etapes) {
        SCOPED_TRACE(e.Nom);
        e.Geste();
        const OptionsImport options = dialogue.Options();
        ASSERT_TRUE(ApercuDe(dialogue, options));
        const ResultatImport attendu = ConvertirModele(modele, options);
        EXPECT_EQ(Differences(dialogue.ImageApercuXY, attendu.Points, true), QStringList{});
        EXPECT_EQ(Differences(dialogue.ImageApercuZY, attendu.Points, false), QStringList{});
        EXPECT_EQ(dialogue.lbPointsModele->text(),
                  QStringLiteral("Le modèle donne %1 points.").arg(NombreEnFrancais(attendu.PositionsDisponibles)));
        vues.emplace_back(dialogue.ImageApercuXY->pixmap().toImage(), dialogue.ImageApercuZY->pixmap().toImage());
    }
    // Every step changed what is drawn.
    for (size_t i = 1; i < vues.size(); ++i)
        EXPECT_NE(vues[i], vues[i - 1]) << i;
    EXPECT_EQ(dialogue.Options().Points, 300);
    EXPECT_EQ(dialogue.Options().QuartsDeTour, (std::array<int, 3>{2, 1, 0}));
}

// The model's size and bounding box, in its own coordinates.
TEST(DialogueImport, LeModeleDecrit) {
    struct Cas {
        bool Maillage;
        size_t Sommets, Triangles;
        std::array<double, 3> Min, Max;
        QString Texte;
    };
    const Cas table[] = {
        {true, 8, 12, {-1, -1, -1}, {1, 1, 1},
         "Maillage de 12 triangles (8 sommets).\nBoîte englobante : X de -1 à 1, Y de -1 à 1, Z de -1 à 1."},
        {false, 1, 0, {0.5, 2, 1e6}, {0.5, 2.25, 1234567.5},
         "Nuage de 1 point.\nBoîte englobante : X de 0,5 à 0,5, Y de 2 à 2,25, Z de 1\u202F000\u202F000 à "
         "1\u202F234\u202F568."},
        {false, 12345, 0, {0, 0, 0}, {1, 1, 1},
         "Nuage de 12\u202F345 points.\nBoîte englobante : X de 0 à 1, Y de 0 à 1, Z de 0 à 1."},
    };
    for (const Cas& c : table) {
        DemandeImport d;
        d.Maillage = c.Maillage;
        d.Sommets = c.Sommets;
        d.Triangles = c.Triangles;
        d.Min = c.Min;
        d.Max = c.Max;
        TDialogueImport dialogue(d, nullptr);
        EXPECT_EQ(dialogue.lbModele->text(), c.Texte) << dialogue.lbModele->text().toStdString();
    }
}

// A count that a test lets through when it chooses.
class Portes {
  public:
    std::vector<uint32_t> Compter(const OptionsImport& o) {
        std::unique_lock verrou(m_);
        appels.push_back(o);
        const size_t numero = appels.size();
        changement_.notify_all();
        changement_.wait(verrou, [&] { return ouvertes_ >= numero; });
        // Positions that tell the calls apart: as many as the call's number.
        std::vector<uint32_t> positions(numero);
        std::iota(positions.begin(), positions.end(), 0u);
        return positions;
    }
    void Ouvrir(size_t n = 1) {
        std::lock_guard verrou(m_);
        ouvertes_ += n;
        changement_.notify_all();
    }
    bool Appele(size_t n) {
        std::unique_lock verrou(m_);
        return changement_.wait_for(verrou, std::chrono::seconds(10), [&] { return appels.size() >= n; });
    }
    std::vector<OptionsImport> Appels() {
        std::lock_guard verrou(m_);
        return appels;
    }

  private:
    std::mutex m_;
    std::condition_variable changement_;
    size_t ouvertes_ = 0;
    std::vector<OptionsImport> appels;
};

// While a long count runs, the dialog answers; the requests made meanwhile
// are folded into the latest, and the result of options no longer shown is
// never drawn.
TEST(DialogueImport, UnCalculLongNeBloquePasLeDialogue) {
    Portes portes;
    DemandeImport d;
    d.Maillage = true;
    d.PositionsDuModele = [&portes](const OptionsImport& o) { return portes.Compter(o); };
    TDialogueImport dialogue(d, nullptr);
    // However the test ends, the dialog's worker is let through.
    struct Liberer {
        Portes& p;
        ~Liberer() { p.Ouvrir(1000); }
    } liberer{portes};
    dialogue.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogue));
    ASSERT_TRUE(portes.Appele(1));
    // The first count is held: the dialog still takes keys and clicks.
    dialogue.cbRotationZ->setFocus();
    QTest::keyClick(dialogue.cbRotationZ, Qt::Key_Down);
    QTest::keyClick(dialogue.cbRotationZ, Qt::Key_Down);
    QTest::mouseClick(dialogue.cbMiroirZ, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(dialogue.cbRotationZ->currentIndex(), 2);
    EXPECT_TRUE(dialogue.cbMiroirZ->isChecked());
    EXPECT_EQ(dialogue.lbPointsModele->text(), "Calcul de l'aperçu ...");
    const OptionsImport derniere = dialogue.Options();

    // The first count ends: its result is for options no longer shown.
    portes.Ouvrir();
    ASSERT_TRUE(portes.Appele(2));
    QTest::qWait(100);
    EXPECT_FALSE(dialogue.OptionsApercu().has_value());
    EXPECT_EQ(dialogue.lbPointsModele->text(), "Calcul de l'aperçu ...");

    portes.Ouvrir();
    ASSERT_TRUE(ApercuDe(dialogue, derniere));
    EXPECT_EQ(dialogue.lbPointsModele->text(), "Le modèle donne 2 points.");
    // Three changes, two counts: the first and the latest options.
    const std::vector<OptionsImport> appels = portes.Appels();
    ASSERT_EQ(appels.size(), 2u);
    EXPECT_EQ(appels[0], OptionsImport{});
    EXPECT_EQ(appels[1], derniere);

    // Only the number of points: the positions are thinned again, not
    // counted again.
    dialogue.edPoints->setFocus();
    dialogue.edPoints->selectAll();
    QTest::keyClicks(dialogue.edPoints, "1");
    OptionsImport un = derniere;
    un.Points = 1;
    ASSERT_TRUE(ApercuDe(dialogue, un));
    EXPECT_EQ(portes.Appels().size(), 2u);
}

// Esc while a count runs: the dialog goes at once, and the call returns
// once the count has ended, the windows' loop turning meanwhile (the
// worker never outlives the model it reads).
TEST(DialogueImport, FermerPendantUnCalculNeFigePas) {
    Portes portes;
    DemandeImport d;
    d.Maillage = true;
    d.PositionsDuModele = [&portes](const OptionsImport& o) { return portes.Compter(o); };
    TDialogueImport dialogue(d, nullptr);
    struct Liberer {
        Portes& p;
        ~Liberer() { p.Ouvrir(1000); }
    } liberer{portes};
    dialogue.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogue));
    ASSERT_TRUE(portes.Appele(1));
    int tours = 0;
    bool ouvert = false;
    bool cacheAvantLaFin = false;
    QTimer horloge;
    QObject::connect(&horloge, &QTimer::timeout, [&] {
        if (++tours < 10) return;
        cacheAvantLaFin = !dialogue.isVisible();
        ouvert = true;
        horloge.stop();
        portes.Ouvrir();
    });
    horloge.start(10);
    QTest::keyClick(&dialogue, Qt::Key_Escape);
    EXPECT_TRUE(ouvert) << "returned before the count ended";
    EXPECT_GE(tours, 10);
    EXPECT_TRUE(cacheAvantLaFin);
    EXPECT_EQ(dialogue.result(), QDialog::Rejected);
    EXPECT_EQ(portes.Appels().size(), 1u);
}

} // namespace
} // namespace zonaplot::ui::test
