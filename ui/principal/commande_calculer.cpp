// "Calculer": the settings panel is disabled, the core computes the image into
// the hologram window while the status bar and the progress bar follow it, and
// the panel is enabled again whatever happens.
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "ui/affichage/fenetre_holo.h"
#include "barre_etat.h"
#include "core/calcul.h"
#include "fenetre_principale.h"

namespace zonaplot::ui {

namespace {

// What the computation shows on the windows while it runs.
class SuiviFenetres : public SuiviCalcul {
public:
    SuiviFenetres(TF& f, TFHolo& fholo) : f_(f), fholo_(fholo) {}

    void Etape(const std::string& texte) override {
        f_.StatusBar->FixerTexte(TF::PanneauEtape, QString::fromStdString(texte));
    }
    void DebutProgression(int32_t maximum) override { f_.ProgressBar->setMaximum(maximum); }
    void LigneTerminee() override {
        f_.ProgressBar->setValue(f_.ProgressBar->value() + 1);
        // The windows repaint and the menus answer between rows.
        QCoreApplication::processEvents();
    }
    void ProgressionAZero() override { f_.ProgressBar->setValue(0); }
    void AvantEcriture(int32_t taille) override {
        fholo_.hide();
        fholo_.FixerTailleClient(taille, taille);
        if (fholo_.x() < 0) fholo_.move(10, fholo_.y());
        if (fholo_.y() < 0) fholo_.move(fholo_.x(), 10);
    }
    void Termine() override {
        QApplication::beep();
        fholo_.ImageModifiee();
        fholo_.show();
        fholo_.raise();
    }

private:
    TF& f_;
    TFHolo& fholo_;
};

} // namespace

void TF::CalculerDansFenetres() {
    // A copy: the scene may be edited while the rows let events through.
    const std::vector<THoloObj> points = Modele().scene().Objets();
    SuiviFenetres suivi(*this, *FHolo);
    CalculerHologramme(points, LireSaisieReglages(), LireSaisieCouleurs(), Modele().etat,
                       FHolo->Image(), suivi);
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

    try {
        CalculerDansFenetres();
    } catch (...) {
        plReglages->setEnabled(true);
        calculEnCours_ = false;
        if (champActif != nullptr) RendreActif(champActif);
        throw;
    }
    FixerCommandesHolo(true);
    LibererFocus();
    plReglages->setEnabled(true);
    calculEnCours_ = false;
}

} // namespace zonaplot::ui
