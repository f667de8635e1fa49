/*
 * Builds the PDF options dialog from an initial ChoixPdf and reads the choice back with Choix. The
 * page list's index maps to PagePdf through Pages. The caption box is disabled while the page is
 * the image's size.
 */
#include "dialogue_pdf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace zonaplot::ui {

namespace {
// In the order of the list.
constexpr PagePdf Pages[] = {PagePdf::A4, PagePdf::A3, PagePdf::Letter, PagePdf::Image};
} // namespace

TDialoguePdf::TDialoguePdf(QWidget* parent, const ChoixPdf& initial) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgPdf"));
    setWindowTitle(QStringLiteral("Options du PDF"));
    cbPage = new QComboBox(this);
    cbPage->setObjectName(QStringLiteral("cbPage"));
    cbPage->addItems({QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("Letter (US)"),
                      QStringLiteral("Taille de l'image")});
    // If initial.Page is not in Pages, the list stays on its first item, A4.
    for (int i = 0; i < 4; ++i)
        if (Pages[i] == initial.Page) cbPage->setCurrentIndex(i);
    cbLegende = new QCheckBox(
        QStringLiteral("Légende sous l'image (nom, taille, résolution, lambda, date)"), this);
    cbLegende->setObjectName(QStringLiteral("cbLegende"));
    // The checked state is kept while the box is disabled, and Choix reports it as it stands.
    cbLegende->setChecked(initial.Legende);
    // The page that is the image has no room for a caption.
    const auto regler = [this] { cbLegende->setEnabled(cbPage->currentIndex() != 3); };
    connect(cbPage, &QComboBox::currentIndexChanged, this, regler);
    // Applies the state for the initial page; the connection only reacts to later changes.
    regler();

    auto* formulaire = new QFormLayout;
    formulaire->addRow(QStringLiteral("Page :"), cbPage);
    formulaire->addRow(cbLegende);
    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    boutons->setObjectName(QStringLiteral("bbPdf"));
    boutons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    boutons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    connect(boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* colonne = new QVBoxLayout(this);
    colonne->addLayout(formulaire);
    colonne->addWidget(boutons);
}

ChoixPdf TDialoguePdf::Choix() const {
    ChoixPdf choix;
    // The clamp turns an index of -1, which means no selection, into A4.
    choix.Page = Pages[std::clamp(cbPage->currentIndex(), 0, 3)];
    choix.Legende = cbLegende->isChecked();
    return choix;
}

} // namespace zonaplot::ui
