#pragma once
// What the widget tests share: message and dialog stand-ins, and a fixture
// that starts the three windows as the program does.
#include <deque>
#include <optional>
#include <vector>
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>

#include "ui/affichage/fenetre_holo.h"
#include "ui/application/demarrage.h"
#include "ui/application/messagerie.h"
#include "ui/principal/dialogues.h"
#include "ui/principal/fenetre_principale.h"

namespace zonaplot::ui::test {

// Records the messages instead of showing boxes.
class MessagerieEnregistree : public Messagerie {
public:
    void Erreur(QWidget*, const QString& message) override { erreurs << message; }
    void Information(QWidget*, const QString& message) override { informations << message; }
    QStringList erreurs;
    QStringList informations;
};

// Every file or printer dialog is cancelled; the question about unsaved
// changes is recorded and answered with `reponse` (Non at first: the
// changes are dropped, as if no question had been asked).
class DialoguesAnnules : public Dialogues {
public:
    std::optional<QString> NomOuvrir(QWidget*, const DemandeFichier&) override { return std::nullopt; }
    std::optional<QString> NomEnregistrer(QWidget*, const DemandeFichier&) override { return std::nullopt; }
    bool ConfigurerImprimante(QWidget*, QPrinter&) override { return false; }
    ReponseEnregistrer DemanderEnregistrer(QWidget*, const QString& question) override {
        questions << question;
        return reponse;
    }
    ReponseEnregistrer reponse = ReponseEnregistrer::Non;
    QStringList questions;
};

// The next scripted answer; an empty queue answers as a cancel.
template <class T>
std::optional<T> Prendre(std::deque<T>& file) {
    if (file.empty()) return std::nullopt;
    T v = file.front();
    file.pop_front();
    return v;
}

// Answers the file dialogs from queues of names (an empty queue cancels)
// and records every request.
class DialoguesScriptes : public DialoguesAnnules {
public:
    std::optional<QString> NomOuvrir(QWidget*, const DemandeFichier& demande) override {
        ouvertures.push_back(demande);
        return Prendre(nomsOuvrir);
    }
    std::optional<QString> NomEnregistrer(QWidget*, const DemandeFichier& demande) override {
        enregistrements.push_back(demande);
        return Prendre(nomsEnregistrer);
    }
    // k of the clipped levels: the value offered is recorded, the queue
    // answers (empty: cancelled).
    std::optional<int> SigmasEcretes(QWidget*, int initial) override {
        sigmasProposes.push_back(initial);
        return Prendre(sigmas);
    }
    std::deque<QString> nomsOuvrir, nomsEnregistrer;
    std::vector<DemandeFichier> ouvertures, enregistrements;
    std::deque<int> sigmas;
    std::vector<int> sigmasProposes;
};

// Adds a point and selects it, with the command states that adding a point
// gives, as a right click in a view leaves them.
void AjouterPointSelectionne(TF& f, THoloObj p);
// The scene becomes `points`, with no selection, and the commands that need
// points are enabled, as after opening a file.
void RemplacerPoints(TF& f, const std::vector<THoloObj>& points);

// Forgets the settings, window places and dialog folders that a window
// closed before kept: the next window starts with the designed ones.
void OublierReglagesRetenus();

// An image maker that has no room above `coteMax` pixels of side.
FabriqueImage FabriqueLimitee(int coteMax);

class FenetresTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    template <class T = QWidget>
    T* Controle(const char* nom) const {
        T* c = f->findChild<T*>(QString::fromLatin1(nom));
        EXPECT_NE(c, nullptr) << nom;
        return c;
    }
    QLineEdit* Champ(const char* nom) const { return Controle<QLineEdit>(nom); }
    // Clicks into a field, replaces its text by typing, as a user would.
    void Saisir(QLineEdit* champ, const QString& texte);
    void Cliquer(QWidget* controle);
    // Presses Enter in the field that has the focus.
    void Valider(QLineEdit* champ);
    void Activer();
    // The windows made anew with `autres` as their dialogs, shown and active.
    void CreerAvec(Dialogues& autres);

    // Fixed for the hologram window's image so that the tests stay light.
    static constexpr int CoteMaxTest = 600;

    MessagerieEnregistree messagerie;
    DialoguesAnnules dialogues;
    Fenetres fenetres;
    TF* f = nullptr;
};

} // namespace zonaplot::ui::test
