/*
 * Builds and runs the program's modal dialogs: file names, the printer, the question about unsaved
 * changes, the clipped levels, PDF options and model import options. A file request goes through
 * AvecDossierRetenu, is set up by PreparerDialogueFichier or PreparerDialogueEnregistrement, which
 * share Preparer (title, icon provider), FiltreQt (filter text) and Offrir (initial name), and is
 * then run. Only after an accepted choice does RetenirDossier record the folder. Each DialoguesQt
 * method returns nothing, or false, when the user cancels.
 */
#include "dialogues.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <algorithm>

#include "core/niveaux.h"
#include "ui/sorties/dialogue_pdf.h"

#include "ui/import/dialogue_import.h"

namespace zonaplot::ui {

// Reads the filter as label and pattern pairs. With "B (*.b;*.c)|*.b;*.c", label "B" and patterns
// "*.b *.c" give "B (*.b *.c)". A trailing label with no pattern piece is dropped, and an empty
// filter gives an empty string.
QString FiltreQt(const QString& filtre) {
    const QStringList morceaux = filtre.split(QLatin1Char('|'));
    QStringList filtres;
    for (qsizetype i = 0; i + 1 < morceaux.size(); i += 2) {
        // Qt reads the patterns from the label's parentheses and splits them
        // on spaces only: the patterns of the second half, which ';'
        // separates, are put there, whatever the label carried.
        const QString motifs = morceaux[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        const qsizetype parenthese = morceaux[i].indexOf(QLatin1Char('('));
        // Everything from the first '(' on is cut, so patterns written in the label are replaced
        // by those of the pattern piece.
        const QString libelle = (parenthese < 0 ? morceaux[i] : morceaux[i].left(parenthese)).trimmed();
        filtres << QStringLiteral("%1 (%2)").arg(libelle, motifs);
    }
    return filtres.join(QStringLiteral(";;"));
}

namespace {

// The type column of the file list: Qt 6 looks the folders' type up in a
// context that its French translations do not carry, so it would read
// "Folder" among French texts.
class TypesEnFrancais : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (info.isRoot()) return QStringLiteral("Lecteur");
        if (info.isDir()) return QStringLiteral("Dossier");
        return QFileIconProvider::type(info);
    }
};

// What every file dialog of the program shares: its title and its list.
// The provider holds nothing of its own; one serves every dialog (which
// does not take it over) and stays until the program ends, so that no
// dialog's model outlives it whatever the order of destruction.
void Preparer(QFileDialog& dialogue, const DemandeFichier& demande) {
    // Built on first use and never deleted, so it outlives every dialog that points at it.
    static const auto* types = new TypesEnFrancais;
    if (!demande.Titre.isEmpty()) dialogue.setWindowTitle(demande.Titre);
    // setIconProvider takes a non-const pointer.
    dialogue.setIconProvider(const_cast<TypesEnFrancais*>(types));
}

// The name offered at first; a folder alone opens the dialog there.
void Offrir(QFileDialog& dialogue, const QString& nom) {
    if (nom.isEmpty()) return;
    // Only a name ending in '/' that names an existing folder opens there; any other name, even a
    // folder's, is offered as the file name.
    if (nom.endsWith(QLatin1Char('/')) && QFileInfo(nom).isDir())
        dialogue.setDirectory(nom);
    else
        dialogue.selectFile(nom);
}

} // namespace

void PreparerDialogueFichier(QFileDialog& dialogue, const DemandeFichier& demande, SensFichier sens) {
    Preparer(dialogue, demande);
    const bool ouvrir = sens == SensFichier::Ouvrir;
    // Opening accepts only an existing file; saving accepts any name.
    dialogue.setAcceptMode(ouvrir ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialogue.setFileMode(ouvrir ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialogue.setNameFilter(FiltreQt(demande.Filtre));
    if (!demande.ExtensionParDefaut.isEmpty()) dialogue.setDefaultSuffix(demande.ExtensionParDefaut);
    Offrir(dialogue, demande.NomInitial);
}

namespace {
std::optional<QString> Executer(QWidget* parent, const DemandeFichier& demande, SensFichier sens) {
    QFileDialog dialogue(parent);
    PreparerDialogueFichier(dialogue, AvecDossierRetenu(demande), sens);
    // A cancel or an empty selection leaves the remembered folder as it was.
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty()) return std::nullopt;
    RetenirDossier(demande, dialogue.selectedFiles().constFirst());
    return dialogue.selectedFiles().constFirst();
}
} // namespace

void PreparerDialogueEnregistrement(QFileDialog& dialogue, const DemandeFichier& demande) {
    Preparer(dialogue, demande);
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    dialogue.setFileMode(QFileDialog::AnyFile);
    // The split list is kept so a filter picked later can be found by its position.
    const QStringList filtres = FiltreQt(demande.Filtre).split(QStringLiteral(";;"));
    dialogue.setNameFilters(filtres);
    // A name typed without an extension gets the one of the type picked.
    const QStringList morceaux = demande.Filtre.split(QLatin1Char('|'));
    // Maps a type's position to the first pattern of its pattern piece, after the last '.': type 1
    // of "A (*.a)|*.a|B (*.b;*.c)|*.b;*.c" reads piece 3, "*.b;*.c", giving "b". A position below
    // zero or past the list falls back to ExtensionParDefaut.
    const auto extension = [morceaux, demande](qsizetype type) {
        const qsizetype i = 2 * type + 1;
        if (type < 0 || i >= morceaux.size()) return demande.ExtensionParDefaut;
        return morceaux[i].section(QLatin1Char(';'), 0, 0).section(QLatin1Char('.'), -1);
    };
    // Starts with the first type's extension.
    dialogue.setDefaultSuffix(extension(0));
    // The dialog is both the sender and the context, so the connection ends with it and the
    // captured reference to it is never used after it is destroyed.
    QObject::connect(&dialogue, &QFileDialog::filterSelected, &dialogue,
                     [&dialogue, filtres, extension](const QString& filtre) {
                         // A filter text missing from the list gives position -1, and with it the
                         // default extension.
                         dialogue.setDefaultSuffix(extension(filtres.indexOf(filtre)));
                     });
    Offrir(dialogue, demande.NomInitial);
}

std::optional<ChoixEnregistrement> DialoguesQt::NomEtTypeEnregistrer(QWidget* parent,
                                                                    const DemandeFichier& demande) {
    QFileDialog dialogue(parent);
    PreparerDialogueEnregistrement(dialogue, AvecDossierRetenu(demande));
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty()) return std::nullopt;
    RetenirDossier(demande, dialogue.selectedFiles().constFirst());
    // A selected filter not found in the list counts as type 0.
    const qsizetype type = dialogue.nameFilters().indexOf(dialogue.selectedNameFilter());
    return ChoixEnregistrement{dialogue.selectedFiles().constFirst(),
                               static_cast<int>(std::max<qsizetype>(0, type))};
}

std::optional<ChoixPdf> DialoguesQt::OptionsPdf(QWidget* parent, const ChoixPdf& initial) {
    TDialoguePdf dialogue(parent, initial);
    if (dialogue.exec() != QDialog::Accepted) return std::nullopt;
    return dialogue.Choix();
}

std::optional<QString> DialoguesQt::NomOuvrir(QWidget* parent, const DemandeFichier& demande) {
    return Executer(parent, demande, SensFichier::Ouvrir);
}

std::optional<QString> DialoguesQt::NomEnregistrer(QWidget* parent, const DemandeFichier& demande) {
    return Executer(parent, demande, SensFichier::Enregistrer);
}

bool DialoguesQt::ConfigurerImprimante(QWidget* parent, QPrinter& imprimante) {
    // The dialog edits the printer it is given, so the caller's printer keeps the choices for the
    // next print.
    QPrintDialog dialogue(&imprimante, parent);
    return dialogue.exec() == QDialog::Accepted;
}

ReponseEnregistrer DialoguesQt::DemanderEnregistrer(QWidget* parent, const QString& question) {
    QMessageBox boite(QMessageBox::Question, QCoreApplication::applicationName(), question,
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    // In French even when Qt's own translations are missing.
    boite.button(QMessageBox::Yes)->setText(QStringLiteral("&Oui"));
    boite.button(QMessageBox::No)->setText(QStringLiteral("&Non"));
    boite.button(QMessageBox::Cancel)->setText(QStringLiteral("Annuler"));
    // Enter answers Oui and Esc answers Annuler.
    boite.setDefaultButton(QMessageBox::Yes);
    boite.setEscapeButton(QMessageBox::Cancel);
    switch (boite.exec()) {
    case QMessageBox::Yes: return ReponseEnregistrer::Oui;
    case QMessageBox::No: return ReponseEnregistrer::Non;
    // Any other result, such as closing the box, counts as Annuler.
    default: return ReponseEnregistrer::Annuler;
    }
}

void PreparerDialogueSigmas(QInputDialog& dialogue, int initial) {
    dialogue.setObjectName(QStringLiteral("dlgSigmas"));
    dialogue.setWindowTitle(QString::fromUtf8("Niveaux écrêtés"));
    dialogue.setLabelText(QString::fromUtf8(
        "Écrêter à ± k écarts-types autour de la moyenne.\nk (de %1 à %2) :").arg(SigmasMin).arg(SigmasMax));
    dialogue.setInputMode(QInputDialog::IntInput);
    // The range limits what can be typed, and intValue stays within it.
    dialogue.setIntRange(SigmasMin, SigmasMax);
    dialogue.setIntStep(1);
    // An initial value out of range is offered as the nearest bound.
    dialogue.setIntValue(std::clamp(initial, SigmasMin, SigmasMax));
    dialogue.setOkButtonText(QStringLiteral("OK"));
    dialogue.setCancelButtonText(QStringLiteral("Annuler"));
}

std::optional<int> DialoguesQt::SigmasEcretes(QWidget* parent, int initial) {
    QInputDialog dialogue(parent);
    PreparerDialogueSigmas(dialogue, initial);
    if (dialogue.exec() != QDialog::Accepted) return std::nullopt;
    return dialogue.intValue();
}

// The base class never asks, so import is always cancelled unless a subclass answers.
std::optional<OptionsImport> Dialogues::OptionsImportModele(QWidget*, const DemandeImport&) { return std::nullopt; }

std::optional<OptionsImport> DialoguesQt::OptionsImportModele(QWidget* parent, const DemandeImport& demande) {
    TDialogueImport dialogue(demande, parent);
    if (dialogue.exec() != QDialog::Accepted) return std::nullopt;
    // Returns the options as the dialog holds them when accepted.
    return dialogue.Options();
}

} // namespace zonaplot::ui
