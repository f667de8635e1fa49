// The progress display: one line redrawn on a terminal, a line every few
// seconds into a log, rows, rate and time left; and the engine's passes
// shown apart from the rows the file counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>

#include "suivi_console.h"

namespace zonaplot {
namespace {

using namespace std::chrono_literals;

// A clock the test moves by hand.
struct HorlogeManuelle {
    std::chrono::steady_clock::time_point t{};
    AffichageProgression::Horloge Fonction() {
        return [this] { return t; };
    }
};

size_t Compter(const std::string& texte, char c) {
    return static_cast<size_t>(std::count(texte.begin(), texte.end(), c));
}

TEST(AffichageProgression, JournalUneLigneToutesLesCinqSecondes) {
    HorlogeManuelle horloge;
    std::ostringstream journal;
    AffichageProgression affichage(journal, false, 5s, horloge.Fonction());
    affichage.Commencer("Calcul et écriture", 1000);
    // 10 rows a second for 100 s: a line every 5 s, then the last one.
    for (int i = 0; i < 100; ++i) {
        horloge.t += 1s;
        affichage.Avancer(10);
    }
    affichage.Fermer();
    const std::string texte = journal.str();
    EXPECT_EQ(Compter(texte, '\r'), 0u);
    EXPECT_EQ(Compter(texte, '\n'), 20u) << texte;
    EXPECT_NE(texte.find("Calcul et écriture : 50 / 1\u202F000 lignes (5 %), 10 lignes/s, reste 1 min 35 s\n"),
              std::string::npos)
        << texte;
    EXPECT_TRUE(texte.ends_with("Calcul et écriture : 1\u202F000 / 1\u202F000 lignes (100 %), 10 lignes/s, en 1 min 40 s\n"))
        << texte;
}

TEST(AffichageProgression, TerminalUneLigneRedessinee) {
    HorlogeManuelle horloge;
    std::ostringstream terminal;
    AffichageProgression affichage(terminal, true, 5s, horloge.Fonction());
    affichage.Commencer("Calcul et écriture", 65535);
    // A row every millisecond: redrawn at most 5 times a second, not per row.
    for (int i = 0; i < 65535; ++i) {
        horloge.t += 1ms;
        affichage.Avancer(1);
    }
    affichage.Fermer();
    const std::string texte = terminal.str();
    EXPECT_LE(Compter(texte, '\r'), 65535u / 200 + 2);
    EXPECT_GE(Compter(texte, '\r'), 65535u / 200 - 2);
    EXPECT_EQ(Compter(texte, '\n'), 1u);
    EXPECT_TRUE(texte.ends_with("65\u202F535 / 65\u202F535 lignes (100 %), 1\u202F000 lignes/s, en 1 min 06 s\n"))
        << texte.substr(texte.size() - 120);
    // Every redraw covers the previous text: blanks pad a shorter line.
    size_t precedente = 0;
    for (size_t debut = texte.find('\r'); debut != std::string::npos;) {
        const size_t fin = std::min(texte.find('\r', debut + 1), texte.find('\n', debut + 1));
        const std::string ligne = texte.substr(debut + 1, fin - debut - 1);
        const size_t colonnes = static_cast<size_t>(std::count_if(
            ligne.begin(), ligne.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
        EXPECT_GE(colonnes, precedente);
        const size_t blancs = ligne.size() - ligne.find_last_not_of(' ') - 1;
        precedente = colonnes - blancs;
        debut = texte.find('\r', debut + 1);
    }
}

// Rows counted by a process that gathers others' rows: any number at once.
TEST(AffichageProgression, CompteurSimple) {
    HorlogeManuelle horloge;
    std::ostringstream journal;
    AffichageProgression affichage(journal, false, 5s, horloge.Fonction());
    affichage.Commencer("Calcul", 300);
    CompteurLignes& compteur = affichage;
    horloge.t += 10s;
    compteur.Avancer(150);
    EXPECT_EQ(affichage.Faites(), 150);
    EXPECT_EQ(affichage.Texte(), "Calcul : 150 / 300 lignes (50 %), 15 lignes/s, reste 10 s");
    horloge.t += 100min;
    EXPECT_EQ(affichage.Texte(), "Calcul : 150 / 300 lignes (50 %), 0,0 lignes/s, reste 1 h 40 min");
    compteur.Avancer(1000); // never beyond the total
    EXPECT_EQ(affichage.Faites(), 300);
}

// The engine's passes before the image have their own count; the pass that
// makes the image is counted by the file, not twice.
TEST(SuiviConsole, LaPasseDeLImageEstCompteeParLeFichier) {
    HorlogeManuelle horloge;
    std::ostringstream journal;
    AffichageProgression affichage(journal, false, 5s, horloge.Fonction());
    SuiviConsole suivi(&affichage, 40);
    suivi.Etape("Préparation");
    suivi.DebutProgression(40);
    for (int i = 0; i < 40; ++i) suivi.LigneTerminee();
    suivi.AvantEcriture(40);
    suivi.Etape("Calcul");
    suivi.ProgressionAZero();
    for (int i = 0; i < 40; ++i) {
        suivi.LigneTerminee(); // the engine's
        if (i < 39) suivi.Avancer(1); // the file's, one row behind
    }
    EXPECT_EQ(affichage.Faites(), 39);
    suivi.Etape("Terminé (1 s)");
    suivi.ProgressionAZero();
    suivi.Termine();
    suivi.Avancer(1);
    affichage.Fermer();
    const std::string texte = journal.str();
    EXPECT_NE(texte.find("Préparation : 40 / 40 lignes (100 %)"), std::string::npos) << texte;
    EXPECT_TRUE(texte.find("Calcul et écriture : 40 / 40 lignes (100 %)") != std::string::npos) << texte;
    EXPECT_EQ(texte.find("Terminé"), std::string::npos) << texte;
}

} // namespace
} // namespace zonaplot
