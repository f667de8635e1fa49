// Scene editing: the views' mouse events, the selection panel and deletion.
// The editing itself is the editor's; the window forwards its events to it
// and shows what changed.
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "barre_etat.h"
#include "core/conversions.h"
#include "fenetre_principale.h"
#include "vue_ortho.h"

namespace zonaplot::ui {

namespace {

std::optional<BoutonSouris> BoutonEditeur(Qt::MouseButton bouton) {
    switch (bouton) {
    case Qt::LeftButton: return BoutonSouris::Gauche;
    case Qt::MiddleButton: return BoutonSouris::Milieu;
    case Qt::RightButton: return BoutonSouris::Droit;
    default: return std::nullopt; // extra buttons do not edit
    }
}

void Ecrire(QLineEdit* champ, const std::optional<std::string>& texte) {
    if (texte) champ->setText(QString::fromStdString(*texte));
}

void Ecrire(TBarreEtat* barre, int panneau, const std::optional<std::string>& texte) {
    if (texte) barre->FixerTexte(panneau, QString::fromStdString(*texte));
}

} // namespace

void TF::ConnecterEdition() {
    for (TVueOrtho* vue : {ImageXY, ImageZY}) {
        const bool face = vue == ImageXY;
        connect(vue, &TVueOrtho::Deplacement, this, [this, face](QPoint p, Qt::MouseButtons boutons) {
            Proteger([&] {
                // The view keeps the mouse from a press to its release, so a
                // drag with no button held lost its release (an error box
                // opened by the press took it): the drag is over.
                if (boutons == Qt::NoButton) ImageMouseUp();
                face ? ImageXYMouseMove(p.x(), p.y()) : ImageZYMouseMove(p.x(), p.y());
            });
        });
        connect(vue, &TVueOrtho::Appui, this, [this, face](Qt::MouseButton bouton, QPoint) {
            Proteger([&] { face ? ImageXYMouseDown(bouton) : ImageZYMouseDown(bouton); });
        });
        connect(vue, &TVueOrtho::Relachement, this,
                [this](Qt::MouseButton, QPoint) { Proteger([this] { ImageMouseUp(); }); });
    }
    connect(sbSupprimer, &QPushButton::clicked, this, [this] { Proteger([this] { sbSupprimerClick(); }); });
    for (QLineEdit* champ : {edSelX, edSelY, edSelZ})
        FixerSortieChamp(champ, [this](QLineEdit* c) { edSelExit(c); });
}

// ---- The views' mouse ----------------------------------------------------

void TF::ImageXYMouseMove(int x, int y) { AppliquerChangements(Modele().editeur.BougerSouris(Vue::XY, x, y)); }

void TF::ImageZYMouseMove(int x, int y) { AppliquerChangements(Modele().editeur.BougerSouris(Vue::ZY, x, y)); }

void TF::ImageXYMouseDown(Qt::MouseButton bouton) {
    ImageMouseDown(Vue::XY, bouton);
    // After the press has acted: a value typed in a selection field is
    // applied only now, on the texts the press has just written.
    LibererFocus();
}

void TF::ImageZYMouseDown(Qt::MouseButton bouton) {
    // A drag whose release was lost is over; the value typed below is a step
    // of its own.
    TerminerGeste();
    // Before the press acts: a value typed in a selection field is applied to
    // the selected point first. A value that is not a whole number is
    // reported as the field is left, and that error ends the press.
    const bool refusee = SaisieSelectionRefusee();
    LibererFocus();
    if (!refusee) ImageMouseDown(Vue::ZY, bouton);
}

bool TF::SaisieSelectionRefusee() const {
    if (!Modele().scene().ASelection()) return false;
    for (const QLineEdit* champ : {edSelX, edSelY, edSelZ}) {
        int32_t valeur;
        if (champ->hasFocus()) return !EssayerEntier(champ->text().toStdString(), valeur);
    }
    return false;
}

void TF::ImageMouseDown(Vue vue, Qt::MouseButton bouton) {
    if (const auto b = BoutonEditeur(bouton)) {
        // The press, its drag and what happens until the release are one
        // step (a value typed in the front view's case too).
        CommencerGeste(*b == BoutonSouris::Droit ? GenreEdition::Ajout : GenreEdition::Glissement);
        AppliquerChangements(Modele().editeur.AppuyerSouris(vue, *b));
    }
}

void TF::ImageMouseUp() {
    Modele().editeur.RelacherSouris();
    TerminerGeste();
}

// ---- Selection panel -----------------------------------------------------

void TF::edSelExit(QLineEdit* champ) {
    const ChampSelection quel = champ == edSelX ? ChampSelection::X
                                : champ == edSelY ? ChampSelection::Y
                                                  : ChampSelection::Z;
    // A text that is not a whole number throws before anything changes; the
    // error goes to the window's error handler.
    EnregistrerEdition(GenreEdition::Saisie, [&] {
        AppliquerChangements(Modele().editeur.QuitterChamp(quel, champ->text().toStdString()));
    });
}

void TF::sbSupprimerClick() {
    if (!Modele().scene().ASelection()) return;
    EnregistrerEdition(GenreEdition::Suppression, [this] {
        Changements ch = Modele().editeur.Supprimer();
        const std::optional<std::string> legende = std::move(ch.Legende);
        ch.Legende.reset();
        AppliquerChangements(ch);
        // A selection field that had the focus is left now, on the texts
        // just written (or with no point left, to no effect).
        LibererFocus();
        if (legende) sbSupprimer->setText(QString::fromStdString(*legende));
    });
}

// ---- Showing the changes -------------------------------------------------

void TF::AppliquerChangements(const Changements& ch) {
    // Enabled before the fields are filled, disabled after they are emptied:
    // a field that loses the focus with its panel then finds no point.
    if (ch.Selection == true) FixerSelectionActive(true);
    if (ch.Commandes == true) FixerCommandesScene(true);
    Ecrire(edSelX, ch.Champs.X);
    Ecrire(edSelY, ch.Champs.Y);
    Ecrire(edSelZ, ch.Champs.Z);
    Ecrire(edSelZf, ch.Champs.Zf);
    if (ch.Selection == false) FixerSelectionActive(false);
    if (ch.Commandes == false) FixerCommandesScene(false);
    if (ch.Legende) sbSupprimer->setText(QString::fromStdString(*ch.Legende));
    Ecrire(StatusBar, 1, ch.CurseurX);
    Ecrire(StatusBar, 3, ch.CurseurY);
    Ecrire(StatusBar, 5, ch.CurseurZ);
    if (ch.Vues) RafraichirVues();
    if (ch.Points) {
        Modele().Modifie = true;
        ActualiserTitre();
    }
}

} // namespace zonaplot::ui
