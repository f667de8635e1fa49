// Long work shows that the program is busy: the busy cursor from its start to
// its end, whatever way it ends, a progress window once it lasts, and the
// windows' loop running meanwhile.
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "import/erreur_import.h"
#include "import/lecture_modele.h"
#include "outils_fenetres.h"
#include "ui/principal/barre_etat.h"

namespace zonaplot::ui::test {
namespace {

const QString Modeles = QStringLiteral(ZONAPLOT_MODELES);

class DialoguesAttente : public DialoguesScriptes {
  public:
    std::optional<OptionsImport> OptionsImportModele(QWidget*, const DemandeImport&) override {
        ++optionsDemandees;
        return OptionsImport{};
    }
    int optionsDemandees = 0;
};

// What was seen while the work ran, from the windows' own loop.
struct Regard {
    bool curseurOccupe = false;
    bool fenetreVue = false;
    bool annulerVisible = false;
    QString titre;
    QString texte;
    int tours = 0;
};

class Attente : public FenetresTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        OublierReglagesRetenus();
        CreerAvec(scripte);
        // Looks every 20 ms, from the loop that the work leaves running.
        horloge.setInterval(20);
        QObject::connect(&horloge, &QTimer::timeout, f, [this] {
            ++regard.tours;
            const QCursor* c = QApplication::overrideCursor();
            if (c != nullptr && c->shape() == Qt::BusyCursor) regard.curseurOccupe = true;
            auto* fenetre = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (fenetre == nullptr || fenetre->objectName() != "dlgProgression") return;
            regard.fenetreVue = true;
            regard.titre = fenetre->windowTitle();
            // The first step's text (a quick sampling may follow).
            if (regard.texte.isEmpty()) regard.texte = fenetre->findChild<QLabel*>("lbEtape")->text();
            regard.annulerVisible = fenetre->findChild<QPushButton*>("btnAnnuler")->isVisible();
            if (pendant) pendant();
        });
        horloge.start();
    }
    void TearDown() override {
        horloge.stop();
        FenetresTest::TearDown();
    }
    static bool CurseurRendu() { return QApplication::overrideCursor() == nullptr; }

    QTemporaryDir dossier;
    DialoguesAttente scripte;
    QTimer horloge;
    Regard regard;
    std::function<void()> pendant;
};

// A model that takes long to read, then read or refused: busy all along,
// the progress window with "Annuler", and the cursor back after.
TEST_F(Attente, UnImportLongMontreLeCurseurOccupeEtLaProgression) {
    for (const bool echec : {false, true}) {
        SCOPED_TRACE(echec ? "refused" : "read");
        regard = Regard{};
        messagerie.erreurs.clear();
        f->LecteurModeles = [echec](const std::filesystem::path& chemin, const JetonArret* arret) {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            if (echec) throw ErreurImport(chemin.string(), "illisible");
            return LireModele3D(chemin, arret);
        };
        scripte.nomsOuvrir.push_back(Modeles + "/cube.obj");
        f->miImporterModele->trigger();
        EXPECT_TRUE(regard.curseurOccupe);
        EXPECT_TRUE(regard.fenetreVue);
        EXPECT_TRUE(regard.annulerVisible);
        EXPECT_EQ(regard.texte, QString::fromUtf8("Lecture de « cube.obj » ..."));
        EXPECT_GE(regard.tours, 10) << "the loop ran while the model was read";
        EXPECT_TRUE(CurseurRendu());
        EXPECT_EQ(messagerie.erreurs.size(), echec ? 1 : 0);
        // Read, the model is named; refused, the import before stays.
        EXPECT_EQ(f->StatusBar->Texte(TF::PanneauEtape), QString::fromUtf8("Importé : cube.obj"));
    }
}

// The hologram written to a pipe that is read slowly: a long export, busy
// all along, with a progress window that offers no "Annuler" (the file is
// written whole or not at all); an export that fails gives the cursor back.
TEST_F(Attente, UnExportLongMontreLeCurseurOccupeEtLaProgression) {
    RemplacerPoints(*f, {{100, 100, 100}});
    Cliquer(f->btnCalculer);
    ASSERT_TRUE(f->miEnregHolo->isEnabled());

    // The same bitmap into a file, for its length.
    scripte.nomsEnregistrer.push_back(dossier.filePath("reference.bmp"));
    f->miEnregHolo->trigger();
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();
    const auto longueur = static_cast<size_t>(QFileInfo(dossier.filePath("reference.bmp")).size());
    ASSERT_GT(longueur, size_t{65536}) << "more than a pipe holds";
    regard = Regard{};

    const QString tube = dossier.filePath("tube.bmp");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
    // Open for reading first, so that the writer finds a reader; nothing is
    // read until the progress window has been seen.
    const int lecteur = ::open(QFile::encodeName(tube).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(lecteur, 0);
    std::atomic<size_t> lus{0};
    std::thread vidange;
    pendant = [&] {
        if (vidange.joinable()) return;
        vidange = std::thread([&] {
            ::fcntl(lecteur, F_SETFL, ::fcntl(lecteur, F_GETFL) & ~O_NONBLOCK);
            char tampon[65536];
            for (;;) {
                const ssize_t n = ::read(lecteur, tampon, sizeof tampon);
                if (n <= 0) break;
                lus += static_cast<size_t>(n);
            }
        });
    };
    scripte.nomsEnregistrer.push_back(tube);
    f->miEnregHolo->trigger();
    if (vidange.joinable()) vidange.join();
    ::close(lecteur);
    EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join('\n').toStdString();
    EXPECT_TRUE(regard.curseurOccupe);
    EXPECT_TRUE(regard.fenetreVue);
    EXPECT_FALSE(regard.annulerVisible);
    EXPECT_EQ(regard.titre, QStringLiteral("Enregistrement de l'hologramme"));
    EXPECT_EQ(lus.load(), longueur) << "the whole bitmap went through";
    EXPECT_TRUE(CurseurRendu());

    // Into a folder that does not exist: the error, and the cursor back.
    pendant = nullptr;
    regard = Regard{};
    scripte.nomsEnregistrer.push_back(dossier.filePath("absent/holo.png"));
    f->miEnregHolo->trigger();
    EXPECT_EQ(messagerie.erreurs.size(), 1);
    EXPECT_TRUE(CurseurRendu());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace zonaplot::ui::test
