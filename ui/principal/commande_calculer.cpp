// "Calculer": the settings panel is disabled, the core computes the image
// while the status bar and the progress bar follow it, and the panel is
// enabled again whatever happens. The hologram window's image changes only
// when a computation completes.
#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <utility>

#include "ui/affichage/fenetre_holo.h"
#include "ui/reconstruction/fenetre_reconstruction.h"
#include "barre_etat.h"
#include "core/calcul.h"
#include "fenetre_principale.h"

namespace zonaplot::ui {

namespace {

// Shown in the stage panel while a modal window of the program (a question,
// an error box) holds the computation's rows back.
const QString TexteEnPause = QStringLiteral("En pause");

// What the computation shows on the windows while it runs. The rows are
// written into a picture of its own, put into the hologram window once the
// computation completes: one that fails or is stopped leaves the window with
// its image, size, place and visibility as they were.
class SuiviFenetres : public SuiviCalcul {
public:
    SuiviFenetres(TF& f, TFHolo& fholo) : f_(f), fholo_(fholo) {
        // A modal window opened from a row's events runs its own loop inside
        // that row: the rows wait for it. The timer runs in that loop too and
        // says so in the status bar until the window is gone.
        veille_.setInterval(100);
        QObject::connect(&veille_, &QTimer::timeout, &veille_, [this] {
            // Held back: a modal window is open and no row has ended since the
            // last look (a window that does not block lets the rows go on).
            FixerPause(QApplication::activeModalWidget() != nullptr && lignes_ == lignesVues_);
            lignesVues_ = lignes_;
        });
        veille_.start();
    }
    ~SuiviFenetres() override {
        veille_.stop();
        // Whatever way the computation ended, the bar is left empty.
        f_.ProgressBar->setValue(0);
        if (fenetreCachee_ && !termine_) {
            fholo_.FixerTailleClient(tailleAvant_.width(), tailleAvant_.height());
            fholo_.move(positionAvant_);
            fholo_.setVisible(visibleAvant_);
        }
    }

    ImageHolo& Image() { return image_; }

    void Etape(const std::string& texte) override {
        enPause_ = false;
        f_.StatusBar->FixerTexte(TF::PanneauEtape, QString::fromStdString(texte));
    }
    void DebutProgression(int32_t maximum) override {
        // Both bounds: a maximum below the minimum would lower the minimum
        // for good, and a (0, 0) range is the busy indicator.
        f_.ProgressBar->setRange(0, std::max(maximum, 1));
        f_.ProgressBar->setValue(0);
    }
    void LigneTerminee() override {
        f_.ProgressBar->setValue(f_.ProgressBar->value() + 1);
        // The windows repaint and the menus answer between rows.
        QCoreApplication::processEvents();
        // Back in the computation: it goes on.
        ++lignes_;
        FixerPause(false);
    }
    void Patienter() override {
        QCoreApplication::processEvents();
        ++lignes_;
        FixerPause(false);
    }
    void ProgressionAZero() override { f_.ProgressBar->setValue(0); }
    void AvantEcriture(int32_t taille) override {
        tailleAvant_ = fholo_.TailleClient();
        positionAvant_ = fholo_.pos();
        visibleAvant_ = fholo_.isVisible();
        fenetreCachee_ = true;
        fholo_.hide();
        fholo_.FixerTailleClient(taille, taille);
        if (fholo_.x() < 0) fholo_.move(10, fholo_.y());
        if (fholo_.y() < 0) fholo_.move(fholo_.x(), 10);
        // Only the part of the square that the window's image holds.
        const int cote = std::max(taille, 0);
        image_ = ImageHolo(std::min(cote, fholo_.Image().Largeur()), std::min(cote, fholo_.Image().Hauteur()));
    }
    void Termine() override {
        termine_ = true;
        ImageHolo& cible = fholo_.Image();
        for (int y = 0; y < image_.Hauteur(); ++y)
            std::memcpy(cible.Ligne(y), image_.Ligne(y), static_cast<size_t>(image_.Largeur()) * sizeof(Couleur));
        QApplication::beep();
        fholo_.ImageModifiee();
        fholo_.show();
        fholo_.raise();
    }

private:
    void FixerPause(bool pause) {
        if (pause == enPause_) return;
        if (pause) {
            texteAvantPause_ = f_.StatusBar->Texte(TF::PanneauEtape);
            f_.StatusBar->FixerTexte(TF::PanneauEtape, TexteEnPause);
        } else {
            f_.StatusBar->FixerTexte(TF::PanneauEtape, texteAvantPause_);
        }
        enPause_ = pause;
    }

    TF& f_;
    TFHolo& fholo_;
    QTimer veille_;
    bool enPause_ = false;
    uint64_t lignes_ = 0;
    uint64_t lignesVues_ = 0;
    QString texteAvantPause_;
    ImageHolo image_;
    QSize tailleAvant_;
    QPoint positionAvant_;
    bool visibleAvant_ = false;
    bool fenetreCachee_ = false;
    bool termine_ = false;
};

} // namespace

bool TF::CalculerDansFenetres() {
    // A copy: the scene may be edited while the rows let events through.
    const std::vector<THoloObj> points = Modele().scene().Objets();
    const QString document = nomDocument_;
    JetonArret jeton;
    jetonCalcul_ = &jeton;
    calculEnCours_ = true;
    // "Arrêter le calcul" (and Esc) only while it runs; the commands that
    // must wait for its end are locked until then, whatever way it ends.
    miArreterCalcul->setEnabled(true);
    CommandesHorsCalcul->setEnabled(false);
    struct Oublier {
        TF& f;
        ~Oublier() {
            f.jetonCalcul_ = nullptr;
            f.calculEnCours_ = false;
            f.miArreterCalcul->setEnabled(false);
            f.CommandesHorsCalcul->setEnabled(true);
        }
    } oublier{*this};
    SuiviFenetres suivi(*this, *FHolo);
    OptionsCalcul options;
    options.Arret = &jeton;
    try {
        CalculerHologramme(points, LireSaisieReglages(), LireSaisieCouleurs(), Modele().etat, suivi.Image(),
                           suivi, options);
    } catch (const CalculArrete&) {
        StatusBar->FixerTexte(PanneauEtape, QStringLiteral("Interrompu"));
        return false;
    } catch (...) {
        // The stage reached means nothing once the error box has said why.
        StatusBar->FixerTexte(PanneauEtape, QString::fromUtf8("Échec"));
        throw;
    }
    nomDocumentHolo_ = document;
    // The window tells the level of a pixel from the ramps it was drawn with.
    FHolo->FixerCouleurs(Modele().etat.Couleurs);
    return true;
}

void TF::CalculTermine() {
    FixerCommandesHolo(true);
    if (FHolo != nullptr && !titreHolo_.isEmpty()) FHolo->setWindowTitle(std::exchange(titreHolo_, QString()));
    SuivreCalculDansReconstruction();
}

void TF::OublierHologramme() {
    const bool hologramme = miMontrer->isEnabled();
    FixerCommandesHolo(false);
    // "Terminé", "Interrompu", "N points exportés": of the document before.
    StatusBar->FixerTexte(PanneauEtape, QString());
    // Left open as it was, but not passed off as this document's.
    if (FHolo != nullptr && hologramme && titreHolo_.isEmpty()) {
        titreHolo_ = FHolo->windowTitle();
        FHolo->setWindowTitle(titreHolo_ + QString::fromUtf8(" – document précédent"));
    }
    if (FReconstruction != nullptr)
        FReconstruction->Vider(QString::fromUtf8(
            "Aucun hologramme n'a été calculé pour ce document : lancez « Calculer »."));
}

void TF::ArreterCalcul() {
    if (jetonCalcul_ != nullptr) jetonCalcul_->Demander();
}

void TF::ConnecterArret() {
    // Esc reaches it from any window of the program (not past a modal
    // dialog); while no computation runs the action is disabled and Esc
    // keeps its usual meaning.
    miArreterCalcul->setShortcut(QKeySequence(Qt::Key_Escape));
    miArreterCalcul->setShortcutContext(Qt::ApplicationShortcut);
    miArreterCalcul->setEnabled(false);
    Relier(miArreterCalcul, &QAction::triggered, &TF::ArreterCalcul);
}

void TF::btnCalculerClick() {
    // One computation at a time: the image is never a mix of two of them.
    if (calculEnCours_ || FHolo == nullptr) return;

    // Disabling the panel would move the focus out of it and run the field's
    // check; the field is left quietly instead, and given back on failure.
    QPointer<QWidget> champActif = focusWidget();
    if (champActif != nullptr && plReglages->isAncestorOf(champActif)) {
        const bool avant = focusSansControle_;
        focusSansControle_ = true;
        setFocus(Qt::OtherFocusReason);
        focusSansControle_ = avant;
    } else {
        champActif = nullptr;
    }
    plReglages->setEnabled(false);
    // Whatever way the command ends, the panel comes back.
    struct RendrePanneau {
        QWidget* panneau;
        ~RendrePanneau() { panneau->setEnabled(true); }
    } rendre{plReglages};

    bool complet = false;
    try {
        complet = CalculerDansFenetres();
    } catch (...) {
        plReglages->setEnabled(true);
        if (champActif != nullptr) RendreActif(champActif);
        throw;
    }
    if (complet) {
        CalculTermine();
        LibererFocus();
    }
    plReglages->setEnabled(true);
    // Stopped on request: as if the command had not run.
    if (!complet && champActif != nullptr) RendreActif(champActif);
}

} // namespace zonaplot::ui
