#pragma once
// The main window F: the two views and the selection above, the settings
// panel below, the status bar, the menus and the commands' enabled states.
// Its handlers are spread over several files by concern; this header is the
// one place that lists them.
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/application/messagerie.h"
#include "ui/application/protection.h"
#include "core/arret_calcul.h"
#include "core/niveaux.h"
#include "import/modele_3d.h"
#include "modele_principal.h"
#include "dialogues.h"

class QAbstractButton;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QUndoStack;

namespace zonaplot::ui {

class Dialogues;
class TAboutBox;
class TBarreEtat;
class TFHolo;
class TFReconstruction;
struct Plaque;
struct SourceReconstruction;
class TFTexte;
class TVueOrtho;

class TF : public QMainWindow {
    Q_OBJECT
public:
    // Last panel of the status bar: the stage of the computation.
    static constexpr int PanneauEtape = 7;

    TF(Messagerie& messagerie, Dialogues& dialogues);
    ~TF() override;

    // The two other windows, created after this one.
    void Relier(TFHolo& fholo, TAboutBox& aboutBox);
    TFHolo* FHolo = nullptr;
    TAboutBox* AboutBox = nullptr;

    ModelePrincipal& Modele() { return *modele_; }
    const ModelePrincipal& Modele() const { return *modele_; }
    Messagerie& messagerie() { return messagerie_; }
    Dialogues& dialogues() { return dialogues_; }

    // The user's decimal separator, used by every decimal field.
    char Separateur() const { return separateur_; }
    // The settings as the controls hold them now.
    SaisieReglages LireSaisieReglages() const;
    // The two depth fields, as the selection panel shows a depth in metres.
    SaisieProfondeur LireSaisieProfondeur() const;
    SaisieCouleurs LireSaisieCouleurs() const;

    // Focus: "release" leaves no control with the focus, so that keys reach
    // FormKeyDown; "make active" gives a control the focus back.
    void LibererFocus();
    void RendreActif(QWidget* controle);
    bool AucunControleActif() const;

    // Command states, each group in the order the editing commands use.
    void FixerCommandesScene(bool actives);  // Calculer, Imprimer, Enregistrer, Sous, Exporter les points
    void FixerCommandesHolo(bool actives);   // Montrer, Holo
    void FixerSelectionActive(bool active);  // gbSelection, sbSupprimer
    void AfficherNbObjets();                 // caption of sbSupprimer
    void ViderChampsSelection();
    void RafraichirVues();

    // Sets a check box or a radio button as a user's click would: its click
    // handler runs when the state changes. A radio button can be turned off
    // too, which runs nothing.
    static void CocherCommeUnClic(QAbstractButton* bouton, bool coche);

    // A computation is running (its rows let events through). Meanwhile the
    // commands that would replace the scene, use the image being written or
    // open a dialog that would hold the rows back are disabled (the group
    // below); the views, the selection fields and "&Quitter" stay live.
    bool CalculEnCours() const { return calculEnCours_; }
    QActionGroup* CommandesHorsCalcul = nullptr;
    // Asks the running computation, if any, to stop at its next row; it then
    // leaves the image and the state of the last completed one.
    void ArreterCalcul();

    // Runs a handler; an error it does not catch goes to the error handler.
    template <class Commande>
    void Proteger(Commande&& commande) {
        ui::Proteger(messagerie_, this, std::forward<Commande>(commande));
    }

    // Connects a control's signal to a handler of this window, run through
    // Proteger.
    template <class Emetteur, class Signal>
    void Relier(Emetteur* emetteur, Signal signal, void (TF::*handler)()) {
        connect(emetteur, signal, this, [this, handler] { Proteger([&] { (this->*handler)(); }); });
    }

    // Handlers of this window.
    void FormCreate();
    void FormActivate();
    void FormDeactivate();
    void FormDestroy();
    void FormKeyDown(const QKeyEvent& touche);
    void rbMouseUp();
    void btnMontrerClick();
    void miNouveauClick();
    void miQuitterClick();
    void btnCalculerClick();
    // Settings panel.
    void edXEnter(QObject* emetteur);
    void edXKeyDown(QLineEdit* champ, int touche);
    void edIntExit(QLineEdit* champ);
    void edEchZExit(QLineEdit* champ);
    void edCoteHoloExit();
    void edEpsilonExit();
    // Why the field's text is refused (the message names the field and what
    // it expects), or nothing when it is accepted.
    std::optional<std::string> RefusChamp(const QLineEdit* champ) const;
    // The field's name in messages.
    std::string NomChamp(const QLineEdit* champ) const;
    void rbEpsClick();
    void cbEpsilonClick();
    void rbCouleurClick();

    // ---- The levels of 256-level images (Actions > Niveaux). The rule and
    // k the next computation reads; k is the last one accepted, offered
    // again when the clipped rule is chosen anew.
    ReglesNiveaux Niveaux() const { return niveaux_; }
    int Sigmas() const { return sigmas_; }
    void ConstruireMenuNiveaux();
    void ConnecterNiveaux();
    void miNiveauxClick(QAction* article);

    // ---- Scene editing: the views' mouse, the keys, the selection panel.
    // The views report positions in view pixels; a press acts at the cursor
    // as the last move left it.
    void ImageXYMouseDown(Qt::MouseButton bouton);
    void ImageZYMouseDown(Qt::MouseButton bouton);
    void ImageXYMouseMove(int x, int y);
    void ImageZYMouseMove(int x, int y);
    void ImageMouseUp();
    // Leaving edSelX, edSelY or edSelZ applies its value to the selected point.
    void edSelExit(QLineEdit* champ);
    void sbSupprimerClick();
    // Brings the controls in line with what an edit of the scene changed:
    // command states, selection panel, caption, cursor panels, views.
    void AppliquerChangements(const Changements& changements);

    // ---- Document commands: open, save, save as, save the hologram.
    // "&Ouvrir ...": a document (.hol) or a point list (.loh), read in full
    // before anything changes.
    void miOuvrirClick();
    // What "&Ouvrir ..." does once the name is picked; a file named on the
    // command line is opened by it too.
    void OuvrirFichier(const QString& nom);
    // "&Enregistrer": rewrites the document while it has a name, else asks
    // for one as "Enregistrer &sous ..." does.
    void miEnregistrerClick();
    void miEnregistrerSousClick();
    // "Enregistrer &hologramme ...": FHolo's image as a bitmap file.
    void miEnregHoloClick();
    // Writes the scene and the settings controls as a document named `nom`;
    // the side and the size are converted before the file is touched, and
    // the old file stays intact when the write fails.
    void EcrireFichier(const QString& nom);
    // The document's file name: the last one picked to open or saved under.
    const QString& NomDocument() const { return nomDocument_; }
    // Before a command drops the scene: while it has unsaved changes, asks
    // whether to save them first. True when the command may go on (saved,
    // or the user chose not to); false after Annuler or a save that did not
    // happen.
    bool ProposerEnregistrement();
    // The caption names the document and carries the modified marker
    // (titre_document.cpp); run whenever the name or the flag may change.
    void ActualiserTitre();
    // "Enregistré : nom.hol" in the status bar: `action` done on the file
    // `nom` (the document's own name when empty).
    void AnnoncerDocument(const QString& action, const QString& nom = QString());

    // ---- Reconstruction: the light the printed hologram would give.
    // Enabled with "&Montrer holo"; opens TFReconstruction on the image of
    // the last computation.
    void miReconstructionClick();
    // After a completed computation, an open reconstruction window shows the
    // new hologram at the distance it showed; a hologram it cannot use is
    // said in the window itself, never as a failure of the computation.
    void SuivreCalculDansReconstruction();
    // A computation completed, whichever command ran it: the hologram
    // commands are enabled and the windows that show it follow.
    void CalculTermine();
    // The scene was replaced by another document ("&Nouveau", a file opened,
    // a model imported): the hologram shown belongs to the one before, so
    // its commands are disabled until the next computation, a window still
    // showing it says so, and the stage text of that document goes.
    void OublierHologramme();
    // Gives FReconstruction the last computation's plate; at `distance`, or
    // without one at the selected point's depth.
    void ChargerReconstruction(std::optional<double> distance);
    TFReconstruction* FReconstruction = nullptr;
    // What the reconstruction's measurements need of the last computation:
    // where its points focus, its resolution, document and levels' rule.
    void DecrireMesures(Plaque& plaque, SourceReconstruction& source) const;
    // ---- 3D models in, the points out as a PLY cloud (ui/import/).
    // "Importer un modèle 3D ...": the model's points replace the scene.
    void miImporterModeleClick();
    // "Exporter les points ...": the scene as an ASCII PLY point cloud.
    void miExporterPointsClick();
    // Reads the model files that "Importer un modèle 3D ..." opens, on a
    // thread of its own; LireModele3D unless set (tests put slower ones).
    std::function<Modele3D(const std::filesystem::path&, const JetonArret*)> LecteurModeles;
    // The scene becomes `points` as a new, unnamed document with unsaved
    // changes, in one step of the history; the views and the commands as
    // after "&Ouvrir ...". "Enregistrer &sous ..." then offers the name of
    // the model file `nomModele` with ".hol"; the status bar says `etape`
    // ("N points importés" when empty). Undone, the document's name and
    // the status text come back as they were before.
    void RemplacerParPointsImportes(std::vector<THoloObj> points, const QString& nomModele = QString(),
                                    const QString& etape = QString());
    // ---- Undo and redo of the scene's edits (historique.cpp).
    // Runs `edition`, an edit of the scene, as one step of the history
    // (nothing when the points stay as they were). Edits run inside another
    // one, or while a press and its drag go on, belong to that one.
    void EnregistrerEdition(GenreEdition genre, const std::function<void()>& edition, int touche = 0);
    // The scene's points become `points`, drawn on white views with no
    // selection and the commands enabled, as one step named `texte` in
    // "Annuler ..." / "Rétablir ..." ("l'ouverture de la liste de points").
    void RemplacerPointsScene(std::vector<THoloObj> points, const QString& texte);
    // The document's name, the name "Enregistrer &sous ..." offers while it
    // has none, and the status text of the last step: what an import
    // changes besides the scene.
    struct EtatNomDocument {
        QString Nom;
        bool Nomme = false;
        QString Propose;
        QString Etape;
    };
    // RemplacerPointsScene and the name and status text becoming `apres`,
    // as one step; its undo brings the name back and clears the text.
    void RemplacerPointsEtNom(std::vector<THoloObj> points, const QString& texte,
                              const EtatNomDocument& apres);
    void RestaurerNomDocument(const EtatNomDocument& etat);
    // "&Nouveau" or a document opened: the history starts again from the
    // scene as it is, with no unsaved changes.
    void NouvelHistorique();
    // The document was saved or read: the scene as it is now, and the
    // settings, have no unsaved changes.
    void MarquerEnregistre();
    void miAnnulerClick();
    void miRetablirClick();
    // Shows a state of the editor that the history gives back.
    void RestaurerEtat(const EtatEdition& etat);
    QUndoStack* PileAnnulation = nullptr;

    // ---- Recent documents in "&Fichier" (documents_recents.cpp).
    // Puts `nom`, just opened or saved, at the top of the list.
    void RetenirDocument(const QString& nom);
    // A document of the list, picked in the menu.
    void OuvrirRecent(const QString& nom);
    // The list as QSettings holds it, shown in the menu.
    void AfficherRecents();

    // ---- Zoom of the views (zoom_vues.cpp). Each cube position shows as a
    // square of ZoomVues() screen pixels; both views, their panel and the
    // window grow with it, the settings panel stays centred below.
    int ZoomVues() const;
    void FixerZoomVues(int zoom);
    QMenu* miAffichage = nullptr;
    QActionGroup* ZoomsVues = nullptr;  // the checkable "Zoom des vues" items, x1 first
    QAction* miAgrandirVues = nullptr;
    QAction* miReduireVues = nullptr;
    // "Barre d'état de l'hologramme": the hologram window's status line
    // (pixel and level under the mouse, zoom, "Fermer"); kept between
    // sessions.
    QAction* miBarreHolo = nullptr;

    // ---- Files dropped on the window (depot_fichiers.cpp): a document or
    // a point list is opened, a 3D model imported, as their menu commands
    // do once the name is picked.
    // What a dropped file would do; nothing for a file of no known kind.
    enum class GenreDepot { Aucun, Ouvrir, Importer };
    static GenreDepot GenreFichierDepose(const QString& nom);
    void DeposerFichier(const QString& nom);
    // "Importer un modèle 3D ..." once the model's name is known.
    void ImporterModele(const QString& nom);

    // ---- Settings kept between sessions (reglages_retenus.cpp).
    // The remembered settings and the window's place, at start.
    void RestaurerReglagesRetenus();
    // Writes them and the windows' places, when the program ends.
    void RetenirReglages();
    // Puts a window where it was last time, if it was anywhere; true then.
    bool RestaurerPlace(QWidget* fenetre);
    // "Réglages par défaut": the settings no document holds come back to
    // their designed values, and are no longer remembered.
    void miReglagesDefautClick();
    // The settings file could not be written: said once in the status bar.
    void SignalerReglagesNonEcrits();
    QAction* miReglagesDefaut = nullptr;

    // ---- Printing, help and the about box.
    void btnImprimerClick();
    // "Rubriques d'aide": the help text in a window of the program, read
    // afresh each time; a text that cannot be read is reported.
    void miRubrAideClick();
    void miAproposClick();
    TFTexte* FAide = nullptr;
    // The help file; empty for Aide.txt beside the program.
    QString FichierAide;

    // Runs `sortie` when the user leaves `champ` (besides the revert text
    // convention that every edit field of the window shares).
    void FixerSortieChamp(QLineEdit* champ, std::function<void(QLineEdit*)> sortie);

    // Controls, named as the user-facing layout names them.
    QWidget* Client = nullptr;
    QFrame* plSaisieHolo = nullptr;
    TVueOrtho* ImageXY = nullptr;
    TVueOrtho* ImageZY = nullptr;
    QFrame* bvSupprimer = nullptr;
    QPushButton* sbSupprimer = nullptr;
    QGroupBox* gbSelection = nullptr;
    QLineEdit* edSelX = nullptr;
    QLineEdit* edSelY = nullptr;
    QLineEdit* edSelZ = nullptr;
    QLineEdit* edSelZf = nullptr;

    QFrame* plReglages = nullptr;
    QGroupBox* gbCouleur = nullptr;
    QRadioButton* rbNoirBlanc = nullptr;
    QRadioButton* rb256niv = nullptr;
    QComboBox* cbCouleur1 = nullptr;
    QComboBox* cbCouleur2 = nullptr;
    QGroupBox* gbMateriel = nullptr;
    QLineEdit* edLambda = nullptr;
    QLineEdit* edResImp = nullptr;
    QGroupBox* gbEchelleZ = nullptr;
    QLineEdit* edEchTZ = nullptr;
    QLineEdit* edEchPZ = nullptr;
    QLineEdit* edEchXY = nullptr;
    QLineEdit* edCoteHolo = nullptr;
    QCheckBox* cbEpsilon = nullptr;
    QGroupBox* gbEpsilon = nullptr;
    QRadioButton* rbPix = nullptr;
    QRadioButton* rbVar = nullptr;
    QRadioButton* rbTminL = nullptr;
    QLabel* lbEpsilon = nullptr;
    QLineEdit* edEpsilon = nullptr;
    QGroupBox* gbOptions = nullptr;
    QCheckBox* cbFondBl = nullptr;
    QCheckBox* cbPhiPi = nullptr;
    QGroupBox* gbDecalImpr = nullptr;
    QLineEdit* edDecalX = nullptr;
    QLineEdit* edDecalY = nullptr;
    // "Miroir": printing and export turned left to right (for the back of a
    // film); off at start, kept in no document.
    QCheckBox* cbMiroir = nullptr;
    QPushButton* btnMontrer = nullptr;
    QPushButton* btnImprimer = nullptr;
    QPushButton* btnCalculer = nullptr;

    TBarreEtat* StatusBar = nullptr;
    QProgressBar* ProgressBar = nullptr;

    QMenu* miFichier = nullptr;
    QAction* miNouveau = nullptr;
    QAction* miOuvrir = nullptr;
    QAction* miEnregistrer = nullptr;
    QAction* miEnregistrerSous = nullptr;
    QAction* miEnregHolo = nullptr;
    QAction* miImporterModele = nullptr;
    QAction* miExporterPoints = nullptr;
    QAction* miQuitter = nullptr;
    QMenu* miEdition = nullptr;
    QAction* miAnnuler = nullptr;
    QAction* miRetablir = nullptr;
    QMenu* miActions = nullptr;
    QAction* miMontrer = nullptr;
    QAction* miImprimer = nullptr;
    QAction* miCalculer = nullptr;
    QAction* miReconstruction = nullptr;
    QAction* miArreterCalcul = nullptr;  // "Arrêter le calcul" (Esc), enabled while one runs
    // How the 256 levels are drawn from the sums: one rule checked at a
    // time; the clipped one asks its k.
    QMenu* miNiveaux = nullptr;
    QAction* miNiveauxNormalises = nullptr;
    QAction* miNiveauxEtires = nullptr;
    QAction* miNiveauxEcretes = nullptr;
    QMenu* miAide = nullptr;
    QAction* miRubrAide = nullptr;
    QAction* miApropos = nullptr;

signals:
    // A key reached the window's own key handler (no control had the focus).
    void ToucheFenetre(int touche);

protected:
    bool event(QEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;
    void dragEnterEvent(QDragEnterEvent* evenement) override;
    void dropEvent(QDropEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void ConstruireSaisieHolo();
    void ConstruireReglages();
    void ConstruireBarreEtat();
    void ConstruireMenu();
    // The settings panel's tooltips (bulles_reglages.cpp); the hologram
    // side's names TailleMax once it is known.
    void PoserBulles();
    void AfficherBorneCoteHolo();
    // The standard keys of the menu commands (raccourcis.cpp).
    void FixerRaccourcis();
    void ConnecterCommandes();
    void ConnecterReglages();
    void AttacherChamp(QLineEdit* champ);
    bool FiltrerChamp(QLineEdit* champ, QEvent* evenement);
    // The field's revert text (its hint, never shown).
    static QString Hint(const QLineEdit* champ);
    static void FixerHint(QLineEdit* champ, const QString& texte);
    // A refused field gets the focus back and says why.
    void RefuserChamp(QLineEdit* champ, const std::string& message);
    bool refusEnAttente_ = false;

    Messagerie& messagerie_;
    Dialogues& dialogues_;
    std::unique_ptr<ModelePrincipal> modele_;
    char separateur_ = '.';
    bool calculEnCours_ = false;
    ReglesNiveaux niveaux_ = ReglesNiveaux::Normalises;
    int sigmas_ = SigmasDefaut;
    // Focus moves made by the window itself, which are not the user
    // entering or leaving a field.
    bool focusSansControle_ = false;
    // The window lost the activation to a modal window of the program.
    bool retourDeDialogue_ = false;
    std::map<QLineEdit*, std::function<void(QLineEdit*)>> sortiesChamps_;
    std::vector<QObject*> relachementsLiberentFocus_;

    // ---- Scene editing (private).
    void ConnecterEdition();
    void ImageMouseDown(Vue vue, Qt::MouseButton bouton);
    // The selection field that has the focus holds text that leaving it
    // will refuse.
    bool SaisieSelectionRefusee() const;

    // ---- Document commands (private).
    void ConnecterFichiers();
    void ConnecterSuiviModifications();
    // The document as the question names it: its file name, or "Sans titre"
    // while "&Enregistrer" would ask for a name.
    QString NomAffiche() const;
    // The document's file name, offered by the file dialogs.
    QString nomDocument_;
    // Offered by "Enregistrer &sous ..." while nomDocument_ is empty (after
    // an import: the model's name with ".hol").
    QString nomPropose_;

    void ConnecterReconstruction();
    // ---- Import and export of points (private).
    void ConnecterImport();
    // ---- Undo and redo (private).
    void ConstruireMenuEdition();
    // Undo and redo keys typed while no control has the focus.
    bool ToucheHistorique(const QKeyEvent& touche);
    // A press in a view opens one step that its release closes.
    void CommencerGeste(GenreEdition genre);
    void TerminerGeste();
    void CommencerEdition();
    // Closes an edit; the outermost one becomes a step named `texte`, or
    // by its kind when empty.
    void FinirEdition(GenreEdition genre, int touche, const QString& texte);
    void Enregistrer(GenreEdition genre, int touche, const QString& texte,
                     const std::function<void()>& edition);
    // The document flag: settings changed, or the scene away from the state
    // last saved or read.
    void MettreAJourModifie();
    int profondeurEdition_ = 0;
    EtatEdition avantEdition_;
    std::optional<GenreEdition> geste_;

    // ---- Settings kept (private).
    void ConstruireReglagesDefaut();
    bool reglagesNonEcritsSignale_ = false;

    // ---- Recent documents (private).
    // The entries shown and their separator.
    std::vector<QAction*> articlesRecents_;

    // ---- Zoom of the views (private).
    void ConstruireMenuAffichage();
    // The hologram window's status line as last session left it, and the
    // menu item that follows it.
    void RestaurerBarreHolo();
    void RelierBarreHolo();
    // Where the controls that move with the zoom lie at x1.
    std::vector<std::pair<QWidget*, QRect>> geometriesZoom1_;

    // ---- Printing, help and the about box (private).
    void ConnecterSorties();
    // Runs the core computation into the hologram window while the status bar
    // and the progress bar follow it; "Calculer" and printing share it. False
    // when it was stopped (ArreterCalcul).
    bool CalculerDansFenetres();
    void ConnecterArret();
    // The square of the last computation, turned by "Miroir" when ticked.
    ImageHolo ImageAExporter() const;
    // The top left square of side `cote` of `image`, turned left to right
    // when `miroir`; white beyond the image.
    static ImageHolo CarreAExporter(const ImageHolo& image, int cote, bool miroir);
    // The PDF options last chosen in this run.
    ChoixPdf choixPdf_;
    JetonArret* jetonCalcul_ = nullptr;
    // The hologram window's caption, kept while the window shows the
    // hologram of the document before.
    QString titreHolo_;
    // The document the hologram was computed for, as its file was then
    // named (or later saved), which the PDF caption names.
    QString nomDocumentHolo_;
    // The printer set-up kept between prints. Held by a shared pointer, which
    // can delete a type that is incomplete here.
    struct Impression;
    std::shared_ptr<Impression> impression_;
};

} // namespace zonaplot::ui
