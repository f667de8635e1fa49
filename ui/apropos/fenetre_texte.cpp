#include "fenetre_texte.h"

#include "ui/application/ecran.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextBlock>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QSignalBlocker>
#include <algorithm>
#include <cstdlib>

namespace zonaplot::ui {

namespace {
// The table of contents beside the text takes at most this.
constexpr int LargeurSommaireMax = 260;
} // namespace

TFTexte::TFTexte(const QString& nom, const QString& titre, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinMaxButtonsHint) {
    setObjectName(nom);
    setWindowTitle(titre);
    setAttribute(Qt::WA_QuitOnClose, false);

    spTexte = new QSplitter(Qt::Horizontal, this);
    spTexte->setObjectName(QStringLiteral("spTexte"));
    spTexte->setChildrenCollapsible(false);
    lstSommaire = new QListWidget(spTexte);
    lstSommaire->setObjectName(QStringLiteral("lstSommaire"));
    lstSommaire->setToolTip(QStringLiteral("Sommaire : cliquez sur une rubrique pour l'afficher"));
    // A long title goes on two lines rather than widen the contents.
    lstSommaire->setWordWrap(true);
    lstSommaire->hide();
    edTexte = new QPlainTextEdit(spTexte);
    edTexte->setObjectName(QStringLiteral("edTexte"));
    edTexte->setReadOnly(true);
    // The texts are laid out in columns with spaces.
    edTexte->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Lines longer than the window wrap rather than hide behind a scroll bar.
    edTexte->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The caret stays visible, so that a search starts where the reader is.
    edTexte->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto* lbChercher = new QLabel(QStringLiteral("&Rechercher :"), this);
    lbChercher->setObjectName(QStringLiteral("lbChercher"));
    edRecherche = new QLineEdit(this);
    edRecherche->setObjectName(QStringLiteral("edRecherche"));
    edRecherche->setClearButtonEnabled(true);
    lbChercher->setBuddy(edRecherche);
    btnPrecedent = new QPushButton(QStringLiteral("&Précédent"), this);
    btnPrecedent->setObjectName(QStringLiteral("btnPrecedent"));
    btnPrecedent->setAutoDefault(false);
    btnSuivant = new QPushButton(QStringLiteral("&Suivant"), this);
    btnSuivant->setObjectName(QStringLiteral("btnSuivant"));
    btnSuivant->setAutoDefault(false);
    lbRecherche = new QLabel(this);
    lbRecherche->setObjectName(QStringLiteral("lbRecherche"));
    lbRecherche->setStyleSheet(QStringLiteral("color: #b00000"));

    auto* recherche = new QHBoxLayout;
    recherche->addWidget(lbChercher);
    recherche->addWidget(edRecherche, 1);
    recherche->addWidget(btnPrecedent);
    recherche->addWidget(btnSuivant);
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(spTexte, 1);
    spTexte->setStretchFactor(0, 0);
    spTexte->setStretchFactor(1, 1);
    colonne->addLayout(recherche);
    colonne->addWidget(lbRecherche);

    // A click, the arrows or Enter in the contents show the section.
    connect(lstSommaire, &QListWidget::currentRowChanged, this, [this](int ligne) { AllerALaRubrique(ligne); });
    connect(lstSommaire, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* article) { AllerALaRubrique(lstSommaire->row(article)); });
    connect(edRecherche, &QLineEdit::textEdited, this, [this] { RechercheModifiee(); });
    connect(edRecherche, &QLineEdit::returnPressed, this, [this] { Chercher(false); });
    connect(btnSuivant, &QPushButton::clicked, this, [this] { Chercher(false); });
    connect(btnPrecedent, &QPushButton::clicked, this, [this] { Chercher(true); });

    // Eighty columns of text and the scroll bar when the screen has room.
    const QFontMetrics mesure(edTexte->font());
    const int barre = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize voulue(mesure.horizontalAdvance(QLatin1Char('M')) * 84 + barre + 60 + LargeurSommaireMax,
                       mesure.lineSpacing() * 40 + 90);
    resize(voulue.boundedTo(ClientMaximal(*this)));
}

void TFTexte::FixerTexte(const QString& texte) {
    edTexte->setPlainText(texte);
    edTexte->moveCursor(QTextCursor::Start);
    lbRecherche->clear();
    rubriques_ = Rubriques(texte);
    {
        const QSignalBlocker bloque(lstSommaire);
        lstSommaire->clear();
        for (const Rubrique& r : rubriques_) lstSommaire->addItem(r.Titre);
    }
    lstSommaire->setVisible(!rubriques_.empty());
    DimensionnerSommaire();
}

void TFTexte::DimensionnerSommaire() {
    if (rubriques_.empty()) return;
    // As wide as its longest title, within reason; the text keeps the rest
    // (split once the window has its size).
    const int largeur = std::min(lstSommaire->sizeHintForColumn(0) + 2 * lstSommaire->frameWidth() + 24, LargeurSommaireMax);
    spTexte->setSizes({largeur, std::max(spTexte->width() - largeur - spTexte->handleWidth(), 1)});
}

std::vector<TFTexte::Rubrique> TFTexte::Rubriques(const QString& texte) {
    std::vector<Rubrique> rubriques;
    const QStringList lignes = texte.split(QLatin1Char('\n'));
    for (int i = 0; i + 1 < lignes.size(); ++i) {
        const QString titre = lignes[i].trimmed();
        const QString trait = lignes[i + 1].trimmed();
        // Underlined: a rule of one character, about as long as the title.
        if (titre.isEmpty() || trait.size() < 3 || std::abs(trait.size() - titre.size()) > 3) continue;
        if (trait != QString(trait.size(), QLatin1Char('-')) && trait != QString(trait.size(), QLatin1Char('=')))
            continue;
        // "3. LES RÉGLAGES" reads "3. Les réglages" in the contents.
        QString affiche = titre;
        if (titre == titre.toUpper()) {
            affiche = titre.toLower();
            for (qsizetype k = 0; k < affiche.size(); ++k)
                if (affiche[k].isLetter()) {
                    affiche[k] = affiche[k].toUpper();
                    break;
                }
        }
        rubriques.push_back({affiche, i});
        ++i;
    }
    return rubriques;
}

void TFTexte::AllerALaRubrique(int index) {
    if (index < 0 || index >= static_cast<int>(rubriques_.size())) return;
    const QTextBlock bloc = edTexte->document()->findBlockByNumber(rubriques_[static_cast<size_t>(index)].Ligne);
    if (!bloc.isValid()) return;
    QTextCursor curseur(bloc);
    edTexte->setTextCursor(curseur);
    // The title at the top: the bar counts the lines as laid out.
    edTexte->verticalScrollBar()->setValue(bloc.firstLineNumber());
}

QString TFTexte::Texte() const {
    return edTexte->toPlainText();
}

bool TFTexte::Chercher(bool enArriere) {
    const QString mots = edRecherche->text();
    lbRecherche->clear();
    if (mots.isEmpty()) return false;
    const QTextDocument::FindFlags sens =
        enArriere ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    bool trouve = edTexte->find(mots, sens);
    if (!trouve) {
        // Round the end (or the start) of the text.
        const QTextCursor garde = edTexte->textCursor();
        edTexte->moveCursor(enArriere ? QTextCursor::End : QTextCursor::Start);
        trouve = edTexte->find(mots, sens);
        if (!trouve) edTexte->setTextCursor(garde);
    }
    if (!trouve)
        lbRecherche->setText(QStringLiteral("« %1 » ne figure pas dans le texte.").arg(mots));
    else
        edTexte->centerCursor();
    return trouve;
}

void TFTexte::RechercheModifiee() {
    // From the start of the current match: "aid" then "aide" stays in place.
    QTextCursor curseur = edTexte->textCursor();
    curseur.setPosition(curseur.selectionStart());
    edTexte->setTextCursor(curseur);
    Chercher(false);
}

void TFTexte::keyPressEvent(QKeyEvent* evenement) {
    if (evenement->matches(QKeySequence::Find)) {
        edRecherche->setFocus(Qt::ShortcutFocusReason);
        edRecherche->selectAll();
        return;
    }
    if (evenement->matches(QKeySequence::FindNext)) {
        Chercher(false);
        return;
    }
    if (evenement->matches(QKeySequence::FindPrevious)) {
        Chercher(true);
        return;
    }
    QDialog::keyPressEvent(evenement);
}

void TFTexte::showEvent(QShowEvent* evenement) {
    QDialog::showEvent(evenement);
    DimensionnerSommaire();
    GarderDansEcran(*this);
}

} // namespace zonaplot::ui
