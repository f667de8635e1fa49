#include "progression.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zonaplot::ui {

namespace {

// What the work's thread and the window's share.
struct Partage {
    std::mutex m;
    std::condition_variable fin;
    bool termine = false;
    std::exception_ptr erreur;
};

class TDialogueProgression : public QDialog {
  public:
    TDialogueProgression(QWidget* parent, const QString& texte, JetonArret& arret, const OptionsProgression& options)
        : QDialog(parent), arret_(arret), annulable_(options.Annulable) {
        setObjectName(QStringLiteral("dlgProgression"));
        setWindowTitle(options.Titre);
        setWindowModality(Qt::ApplicationModal);
        setMinimumWidth(360);
        lbEtape = new QLabel(texte, this);
        lbEtape->setObjectName(QStringLiteral("lbEtape"));
        lbDuree = new QLabel(this);
        lbDuree->setObjectName(QStringLiteral("lbDuree"));
        // Neither Assimp, the sampling nor the writers tell how far they
        // have gone: a busy bar, and the time spent.
        pbProgression = new QProgressBar(this);
        pbProgression->setObjectName(QStringLiteral("pbProgression"));
        pbProgression->setRange(0, 0);
        btnAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
        btnAnnuler->setObjectName(QStringLiteral("btnAnnuler"));
        connect(btnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
        auto* colonne = new QVBoxLayout(this);
        colonne->addWidget(lbEtape);
        colonne->addWidget(pbProgression);
        colonne->addWidget(lbDuree);
        colonne->addWidget(btnAnnuler, 0, Qt::AlignRight);
        btnAnnuler->setVisible(annulable_);
        chrono_.start();
        auto* horloge = new QTimer(this);
        connect(horloge, &QTimer::timeout, this, [this] { MontrerDuree(); });
        horloge->start(500);
        MontrerDuree();
    }

    bool Annule() const { return arret_.Demande(); }

    // Esc, "Annuler" and the window's close button all come here.
    void reject() override {
        if (!annulable_ || arret_.Demande()) return;
        arret_.Demander();
        lbEtape->setText(QStringLiteral("Annulation ..."));
        btnAnnuler->setEnabled(false);
    }

  private:
    void MontrerDuree() {
        const qint64 secondes = chrono_.elapsed() / 1000;
        lbDuree->setText(secondes < 1 ? QString()
                                      : QStringLiteral("%1 s écoulée%2").arg(secondes).arg(secondes > 1 ? "s" : ""));
    }

    JetonArret& arret_;
    const bool annulable_;
    QElapsedTimer chrono_;
    QLabel* lbEtape = nullptr;
    QLabel* lbDuree = nullptr;
    QProgressBar* pbProgression = nullptr;
    QPushButton* btnAnnuler = nullptr;
};

} // namespace

bool ExecuterAvecProgression(QWidget* parent, const QString& texte,
                             const std::function<void(const JetonArret&)>& travail,
                             const OptionsProgression& options) {
    // Busy from the start: the first moments pass without a window. The
    // arrow stays (Qt's busy cursor), for "Annuler".
    QApplication::setOverrideCursor(Qt::BusyCursor);
    struct RendreCurseur {
        ~RendreCurseur() { QApplication::restoreOverrideCursor(); }
    } rendre;
    JetonArret arret;
    Partage partage;
    QEventLoop boucle;
    std::thread fil([&] {
        try {
            travail(arret);
        } catch (...) {
            partage.erreur = std::current_exception();
        }
        {
            std::lock_guard verrou(partage.m);
            partage.termine = true;
        }
        partage.fin.notify_one();
        // Queued: the loop, if it runs, ends in the window's thread.
        QMetaObject::invokeMethod(&boucle, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // A short piece of work (a small model) is waited for without a window.
    bool termine;
    {
        std::unique_lock verrou(partage.m);
        termine = partage.fin.wait_for(verrou, std::chrono::milliseconds(DelaiAvantProgressionMs),
                                       [&] { return partage.termine; });
    }
    bool annule = false;
    if (!termine) {
        TDialogueProgression dialogue(parent, texte, arret, options);
        dialogue.show();
        for (;;) {
            {
                std::lock_guard verrou(partage.m);
                if (partage.termine) break;
            }
            boucle.exec();
        }
        annule = dialogue.Annule();
    }
    fil.join();
    // The quit posted by the thread may not have been seen by the loop.
    QCoreApplication::removePostedEvents(&boucle);
    if (annule) return false;
    if (partage.erreur) std::rethrow_exception(partage.erreur);
    return true;
}

} // namespace zonaplot::ui
