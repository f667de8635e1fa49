// "Calculer": the settings panel is disabled, the core computes the image
// while the status bar and the progress bar follow it, and the panel is
// enabled again whatever happens. The hologram window's image changes only
// when a computation completes.
#include <QAction>
#include <QKeySequence>
#include <QApplication>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "ui/affichage/fenetre_holo.h"
#include "barre_etat.h"
#include "core/calcul.h"
#include "fenetre_principale.h"

namespace zonaplot::ui {

namespace {

// What the computation shows on the windows while it runs. The rows are
// written into a picture of its own, put into the hologram window once the
// computation completes: one that fails or is stopped leaves the window with
// its image, size, place and visibility as they were.
class SuiviFenetres : public SuiviCalcul {
public:
    SuiviFenetres(TF& f, TFHolo& fholo) : f_(f), fholo_(fholo) {}
    ~SuiviFenetres() override {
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
    }
    void Patienter() override { QCoreApplication::processEvents(); }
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
    TF& f_;
    TFHolo& fholo_;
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
    SuiviFenetres suivi(*this, *FHolo);
    JetonArret jeton;
    jetonCalcul_ = &jeton;
    // "Arrêter le calcul" (and Esc) only while it runs.
    miArreterCalcul->setEnabled(true);
    struct Oublier {
        JetonArret*& jeton;
        QAction* arreter;
        ~Oublier() {
            jeton = nullptr;
            arreter->setEnabled(false);
        }
    } oublier{jetonCalcul_, miArreterCalcul};
    OptionsCalcul options;
    options.Arret = &jeton;
    try {
        CalculerHologramme(points, LireSaisieReglages(), LireSaisieCouleurs(), Modele().etat, suivi.Image(),
                           suivi, options);
    } catch (const CalculArrete&) {
        StatusBar->FixerTexte(PanneauEtape, QStringLiteral("Interrompu"));
        return false;
    }
    return true;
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
    calculEnCours_ = true;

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

    bool complet = false;
    try {
        complet = CalculerDansFenetres();
    } catch (...) {
        plReglages->setEnabled(true);
        calculEnCours_ = false;
        if (champActif != nullptr) RendreActif(champActif);
        throw;
    }
    if (complet) {
        FixerCommandesHolo(true);
        LibererFocus();
        SuivreCalculDansReconstruction();
    }
    plReglages->setEnabled(true);
    calculEnCours_ = false;
    // Stopped on request: as if the command had not run.
    if (!complet && champActif != nullptr) RendreActif(champActif);
}

} // namespace zonaplot::ui
