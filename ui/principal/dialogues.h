#pragma once
// The dialogs that block in their own event loop (file names, printer set-up,
// the question before unsaved changes are dropped).
// The main window reaches them only through this interface, which tests
// replace with scripted answers.
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "import/bilan_modele.h"
#include "import/options_import.h"
#include "exports/formats.h"

class QFileDialog;
class QInputDialog;
class QPrinter;
class QWidget;

namespace zonaplot::ui {

struct DemandeFichier {
    QString Filtre;             // "Libellé (*.ext)|*.ext|..." split into Qt's form by the dialog
    QString ExtensionParDefaut; // without the dot; empty for none
    QString NomInitial;         // file name offered at first
    QString Titre;              // what is opened or saved, as the title bar says it
};

// What the import options dialog shows of the model.
struct DemandeImport {
    QString NomModele;      // the file's name
    bool Maillage = false;  // the hidden-face option applies to meshes only
    OptionsImport Options;  // shown at first
    // The distinct positions the model gives with these options (as
    // PositionsDuModele numbers them). The dialog calls it on a thread of
    // its own, never twice at once.
    std::function<std::vector<uint32_t>(const OptionsImport&)> PositionsDuModele;
    // The model as read: its vertices, its triangles (none for a cloud) and
    // its bounding box, in the file's own coordinates.
    size_t Sommets = 0;
    size_t Triangles = 0;
    std::array<double, 3> Min{};
    std::array<double, 3> Max{};
    // What the model read says about its import: faces that disagree,
    // isolated points, a model framed by strays.
    BilanModele Bilan;
};

// A name chosen to save under, with the position of the file type picked
// in the filter's list.
struct ChoixEnregistrement {
    QString Nom;
    int Type = 0;
};

// The options of a PDF export.
struct ChoixPdf {
    PagePdf Page = PagePdf::A4;
    bool Legende = true;
};

// The answers to "Enregistrer les modifications de « nom » ?".
enum class ReponseEnregistrer { Oui, Non, Annuler };

class Dialogues {
public:
    virtual ~Dialogues() = default;
    // The chosen name, or nothing when the user cancels.
    virtual std::optional<QString> NomOuvrir(QWidget* parent, const DemandeFichier& demande) = 0;
    virtual std::optional<QString> NomEnregistrer(QWidget* parent, const DemandeFichier& demande) = 0;
    // Lets the user choose and set up the printer; false when cancelled.
    virtual bool ConfigurerImprimante(QWidget* parent, QPrinter& imprimante) = 0;
    // Asks `question` with the buttons Oui, Non and Annuler; closing the box
    // answers Annuler.
    virtual ReponseEnregistrer DemanderEnregistrer(QWidget* parent, const QString& question) = 0;
    // The options of a 3D model's import, or nothing when the user cancels.
    // A stand-in that does not answer it cancels.
    virtual std::optional<OptionsImport> OptionsImportModele(QWidget* parent, const DemandeImport& demande);
    // A name to save under and the file type picked (a name typed without
    // an extension gets that type's). Unless replaced, the name alone is
    // asked and the first type taken.
    virtual std::optional<ChoixEnregistrement> NomEtTypeEnregistrer(QWidget* parent, const DemandeFichier& demande) {
        const std::optional<QString> nom = NomEnregistrer(parent, demande);
        if (!nom) return std::nullopt;
        return ChoixEnregistrement{*nom, 0};
    }
    // The PDF's page and caption, starting from `initial`; nothing when the
    // user cancels. Unless replaced, `initial` as it is.
    virtual std::optional<ChoixPdf> OptionsPdf(QWidget* /*parent*/, const ChoixPdf& initial) { return initial; }
    // The k of the levels clipped at ± k standard deviations, from 1 to 6,
    // `initial` offered; nothing when the user cancels. A stand-in that does
    // not answer it cancels.
    virtual std::optional<int> SigmasEcretes(QWidget* /*parent*/, int /*initial*/) { return std::nullopt; }
};

// The real dialogs.
class DialoguesQt : public Dialogues {
public:
    std::optional<QString> NomOuvrir(QWidget* parent, const DemandeFichier& demande) override;
    std::optional<QString> NomEnregistrer(QWidget* parent, const DemandeFichier& demande) override;
    bool ConfigurerImprimante(QWidget* parent, QPrinter& imprimante) override;
    ReponseEnregistrer DemanderEnregistrer(QWidget* parent, const QString& question) override;
    std::optional<OptionsImport> OptionsImportModele(QWidget* parent, const DemandeImport& demande) override;
    std::optional<ChoixEnregistrement> NomEtTypeEnregistrer(QWidget* parent, const DemandeFichier& demande) override;
    std::optional<ChoixPdf> OptionsPdf(QWidget* parent, const ChoixPdf& initial) override;
    std::optional<int> SigmasEcretes(QWidget* parent, int initial) override;
};

// Sets up the question of SigmasEcretes, in French, `initial` offered.
void PreparerDialogueSigmas(QInputDialog& dialogue, int initial);

// "A (*.a)|*.a|B (*.b;*.c)|*.b;*.c" as Qt's name filters
// "A (*.a);;B (*.b *.c)".
QString FiltreQt(const QString& filtre);

// The folder each file dialog (told by its title) showed when a name was
// last picked in it, kept between sessions. A request that offers no folder
// of its own starts there, as long as that folder still exists.
DemandeFichier AvecDossierRetenu(const DemandeFichier& demande);
void RetenirDossier(const DemandeFichier& demande, const QString& nomChoisi);

// Sets up a file dialog as the real dialogs show it, before it is run: the
// types of `demande` and its names, to open a file or to save one.
enum class SensFichier { Ouvrir, Enregistrer };
void PreparerDialogueFichier(QFileDialog& dialogue, const DemandeFichier& demande, SensFichier sens);
// Sets up the dialog that asks for a name and a file type to save under.
void PreparerDialogueEnregistrement(QFileDialog& dialogue, const DemandeFichier& demande);

} // namespace zonaplot::ui
