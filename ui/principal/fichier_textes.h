#pragma once
// Between the window's texts and the files: the settings texts travel as the
// bytes of the single-byte code page (Latin-1), so that a document read and
// saved again keeps every stored character, and file names become paths.
#include <QString>
#include <filesystem>
#include <string>

class QLineEdit;

namespace zonaplot::ui {

// The field's text as stored bytes; a character outside Latin-1 becomes "?".
std::string OctetsDuChamp(const QLineEdit* champ);

// Sets the field to exactly the stored characters. A field whose typing
// limit is shorter than the text gets a limit of the text's length (Qt would
// cut the text to the limit); LimiterSaisieApresEdition brings the designed
// limit back once the user has shortened the text.
void FixerTexteStocke(QLineEdit* champ, const std::string& octets);
void LimiterSaisieApresEdition(QLineEdit* champ);

// The file name as the file system spells it.
std::filesystem::path CheminFichier(const QString& nom);

// The name offered when the document is exported: the document's, ending in
// "." + `extension`, so that accepting the dialog at once never writes over
// the document; empty for a document without a name.
QString NomExportPropose(const QString& nomDocument, const QString& extension);

} // namespace zonaplot::ui
