// Undo and redo of the scene's edits. The history itself (the steps, what
// they restore) is the core's HistoriqueScene; Qt's undo stack orders the
// steps, names them in the "Edition" menu and tells which state was saved.
//
// An edit is recorded by taking the editor's state before and after it. A
// press in a view opens a step that its release closes, so that a right
// press and its drag, or a drag, are one step; a run of the same arrow or
// page key on the same point is merged into one step.
#include "fenetre_principale.h"

#include "barre_etat.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QUndoCommand>
#include <QUndoStack>
#include <utility>

namespace zonaplot::ui {

namespace {

// The id that QUndoStack uses to offer a merge: only key runs merge.
constexpr int IdTouche = 1;

// One step in Qt's stack. The edit is done when the step is pushed, so the
// first redo, which QUndoStack::push runs, does nothing.
class CommandeScene : public QUndoCommand {
public:
    CommandeScene(TF& fenetre, EtapeEdition etape, const QString& texte)
        : QUndoCommand(texte), fenetre_(fenetre), etape_(std::move(etape)) {}

    void undo() override {
        fenetre_.Proteger([this] { fenetre_.RestaurerEtat(historique().Defaire(etape_)); });
    }
    void redo() override {
        if (std::exchange(aFaire_, false)) return;
        fenetre_.Proteger([this] { fenetre_.RestaurerEtat(historique().Refaire(etape_)); });
    }
    int id() const override { return etape_.Genre == GenreEdition::Touche ? IdTouche : -1; }
    bool mergeWith(const QUndoCommand* autre) override {
        return historique().Fusionner(etape_, static_cast<const CommandeScene*>(autre)->etape_);
    }

private:
    HistoriqueScene& historique() { return fenetre_.Modele().historique; }

    TF& fenetre_;
    EtapeEdition etape_;
    bool aFaire_ = true;
};

// The document's name and the status text in the same step as a scene
// edit (a macro of the two). Pushed after the edit, so its first redo sets
// the new name.
class CommandeNomDocument : public QUndoCommand {
public:
    CommandeNomDocument(TF& fenetre, TF::EtatNomDocument avant, TF::EtatNomDocument apres)
        : fenetre_(fenetre), avant_(std::move(avant)), apres_(std::move(apres)) {
        // The status text said what the step did; undone, it says nothing.
        avant_.Etape.clear();
    }
    void undo() override {
        fenetre_.Proteger([this] { fenetre_.RestaurerNomDocument(avant_); });
    }
    void redo() override {
        fenetre_.Proteger([this] { fenetre_.RestaurerNomDocument(apres_); });
    }

private:
    TF& fenetre_;
    TF::EtatNomDocument avant_;
    TF::EtatNomDocument apres_;
};

QString Texte(GenreEdition genre) {
    return QString::fromStdString(TexteEdition(genre));
}

bool Combinaison(const QKeyEvent& e, Qt::KeyboardModifiers modificateurs, Qt::Key touche) {
    return e.key() == touche && (e.modifiers() & ~Qt::KeypadModifier) == modificateurs;
}

} // namespace

void TF::ConstruireMenuEdition() {
    PileAnnulation = new QUndoStack(this);
    PileAnnulation->setObjectName(QStringLiteral("PileAnnulation"));

    // Between "&Fichier" and "Ac&tions".
    miEdition = new QMenu(QStringLiteral("&Edition"), this);
    miEdition->setObjectName(QStringLiteral("miEdition"));
    menuBar()->insertMenu(miActions->menuAction(), miEdition);
    // "Annuler l'ajout du point", or "Annuler" alone and disabled.
    miAnnuler = PileAnnulation->createUndoAction(this, QStringLiteral("&Annuler"));
    miAnnuler->setObjectName(QStringLiteral("miAnnuler"));
    miRetablir = PileAnnulation->createRedoAction(this, QStringLiteral("&Rétablir"));
    miRetablir->setObjectName(QStringLiteral("miRetablir"));
    // The keys are shown in the menu but read by the window's own key
    // handler, which gets them only while no control has the focus: in a
    // field they edit the field.
    miAnnuler->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    miRetablir->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    for (QAction* a : {miAnnuler, miRetablir}) {
        a->setShortcutContext(Qt::WidgetShortcut);
        miEdition->addAction(a);
    }
    // The stack's own actions call undo() and redo() directly; the window's
    // handlers end a drag under way first.
    disconnect(miAnnuler, &QAction::triggered, nullptr, nullptr);
    disconnect(miRetablir, &QAction::triggered, nullptr, nullptr);
    Relier(miAnnuler, &QAction::triggered, &TF::miAnnulerClick);
    Relier(miRetablir, &QAction::triggered, &TF::miRetablirClick);

    connect(PileAnnulation, &QUndoStack::indexChanged, this, [this] { MettreAJourModifie(); });
    connect(PileAnnulation, &QUndoStack::cleanChanged, this, [this] { MettreAJourModifie(); });
}

bool TF::ToucheHistorique(const QKeyEvent& e) {
    if (Combinaison(e, Qt::ControlModifier, Qt::Key_Z)) {
        miAnnulerClick();
        return true;
    }
    if (Combinaison(e, Qt::ControlModifier, Qt::Key_Y) ||
        Combinaison(e, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)) {
        miRetablirClick();
        return true;
    }
    return false;
}

void TF::miAnnulerClick() {
    // Locked while a computation runs, like the menu item (the keys come
    // here without it).
    if (CalculEnCours()) return;
    TerminerGeste();
    PileAnnulation->undo();
}

void TF::miRetablirClick() {
    if (CalculEnCours()) return;
    TerminerGeste();
    PileAnnulation->redo();
}

// ---- Recording ------------------------------------------------------------

void TF::CommencerEdition() {
    if (profondeurEdition_++ == 0) avantEdition_ = Modele().editeur.Etat();
}

void TF::FinirEdition(GenreEdition genre, int touche, const QString& texte) {
    if (--profondeurEdition_ > 0) return;
    std::optional<EtapeEdition> etape =
        Modele().historique.Enregistrer(genre, avantEdition_, Modele().editeur.Etat(), touche);
    if (etape)
        PileAnnulation->push(
            new CommandeScene(*this, std::move(*etape), texte.isEmpty() ? Texte(genre) : texte));
    // An edit that came back to where it started leaves the flag as the
    // stack has it.
    MettreAJourModifie();
}

void TF::Enregistrer(GenreEdition genre, int touche, const QString& texte,
                     const std::function<void()>& edition) {
    CommencerEdition();
    try {
        edition();
    } catch (...) {
        // What the edit did before it failed is still one step.
        FinirEdition(genre, touche, texte);
        throw;
    }
    FinirEdition(genre, touche, texte);
}

void TF::EnregistrerEdition(GenreEdition genre, const std::function<void()>& edition, int touche) {
    // A key, or a field left, while a press and its drag go on belongs to
    // that step: the drag goes on after it, and its moves must stay inside
    // a step. A release that was lost is closed by the next press or undo.
    Enregistrer(genre, touche, QString(), edition);
}

void TF::CommencerGeste(GenreEdition genre) {
    TerminerGeste();
    geste_ = genre;
    CommencerEdition();
}

void TF::TerminerGeste() {
    if (const std::optional<GenreEdition> genre = std::exchange(geste_, std::nullopt))
        FinirEdition(*genre, 0, QString());
}

void TF::RemplacerPointsScene(std::vector<THoloObj> points, const QString& texte) {
    TerminerGeste();
    Enregistrer(GenreEdition::RemplacementPoints, 0, texte,
                [&] { AppliquerChangements(Modele().editeur.Remplacer(std::move(points))); });
}

void TF::RemplacerPointsEtNom(std::vector<THoloObj> points, const QString& texte,
                              const EtatNomDocument& apres) {
    TerminerGeste();
    const EtatNomDocument avant{nomDocument_, Modele().FichierNomme, nomPropose_,
                                StatusBar->Texte(PanneauEtape)};
    PileAnnulation->beginMacro(texte);
    try {
        RemplacerPointsScene(std::move(points), texte);
    } catch (...) {
        // What the edit did is its own step; the name stays.
        PileAnnulation->endMacro();
        throw;
    }
    PileAnnulation->push(new CommandeNomDocument(*this, avant, apres));
    PileAnnulation->endMacro();
    MettreAJourModifie();
}

void TF::RestaurerNomDocument(const EtatNomDocument& etat) {
    nomDocument_ = etat.Nom;
    Modele().FichierNomme = etat.Nomme;
    nomPropose_ = etat.Propose;
    StatusBar->FixerTexte(PanneauEtape, etat.Etape);
    ActualiserTitre();
}

// ---- Undo, redo, clean state ---------------------------------------------

void TF::RestaurerEtat(const EtatEdition& etat) {
    // A field that loses the focus while the controls are updated finds the
    // state already restored; whatever it does belongs to no step.
    ++profondeurEdition_;
    try {
        AppliquerChangements(Modele().editeur.Restaurer(etat));
    } catch (...) {
        --profondeurEdition_;
        throw;
    }
    --profondeurEdition_;
}

void TF::NouvelHistorique() {
    geste_.reset();
    profondeurEdition_ = 0;
    PileAnnulation->clear();
    Modele().historique.Recommencer(Modele().editeur.Etat());
    PileAnnulation->setClean();
    Modele().ReglagesModifies = false;
    MettreAJourModifie();
}

void TF::MarquerEnregistre() {
    TerminerGeste();
    PileAnnulation->setClean();
    Modele().ReglagesModifies = false;
    MettreAJourModifie();
}

void TF::MettreAJourModifie() {
    Modele().Modifie = Modele().ReglagesModifies || !PileAnnulation->isClean();
    ActualiserTitre();
}

} // namespace zonaplot::ui
