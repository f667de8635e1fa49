// The standard keys of the menu commands, shown beside their items. They
// are the platform's own sequences where it has one; none of them is a key
// of the views (Esc, the arrows, Page Up / Page Down, Delete, the keypad's
// plus and minus, Ctrl+Z, Ctrl+Y), so typing in a view never runs a menu
// command. A disabled command's key does nothing: while a computation runs
// the commands it locks are disabled, and so are their keys.
#include <QAction>
#include <QKeySequence>

#include "fenetre_principale.h"

namespace zonaplot::ui {

namespace {

// The platform's sequences for `touche`, or `sinon` where it has none (some
// platforms bind no key to "save as" or "quit").
QList<QKeySequence> Sequences(QKeySequence::StandardKey touche, const QKeySequence& sinon) {
    QList<QKeySequence> sequences = QKeySequence::keyBindings(touche);
    if (sequences.isEmpty()) sequences << sinon;
    return sequences;
}

} // namespace

void TF::FixerRaccourcis() {
    miNouveau->setShortcuts(Sequences(QKeySequence::New, QKeySequence(Qt::CTRL | Qt::Key_N)));
    miOuvrir->setShortcuts(Sequences(QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O)));
    miEnregistrerSous->setShortcuts(
        Sequences(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    miImprimer->setShortcuts(Sequences(QKeySequence::Print, QKeySequence(Qt::CTRL | Qt::Key_P)));
    miQuitter->setShortcuts(Sequences(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));
    miRubrAide->setShortcuts(Sequences(QKeySequence::HelpContents, QKeySequence(Qt::Key_F1)));
    miCalculer->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
}

} // namespace zonaplot::ui
