#pragma once
// What a long computation reports on the command line, on request: rows
// done, the rate and the time left, on stderr. On a terminal one line is
// redrawn in place; into a file or a pipe a line is written every few
// seconds, so that a log of a job of hours stays readable.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "core/calcul.h"

namespace zonaplot {

// A plain count of rows done, for whoever learns of them: the writer of
// the file as it writes them, or a process that gathers the rows other
// processes computed.
class CompteurLignes {
public:
    virtual ~CompteurLignes() = default;
    virtual void Avancer(int64_t lignes) = 0;
};

// The display of one count towards a total.
class AffichageProgression final : public CompteurLignes {
public:
    using Horloge = std::function<std::chrono::steady_clock::time_point()>;
    // `terminal`: redraw one line (isatty); otherwise a line every
    // `intervalle`. `horloge`: the time, steady_clock's by default.
    AffichageProgression(std::ostream& flux, bool terminal,
                         std::chrono::milliseconds intervalle = std::chrono::seconds(5),
                         Horloge horloge = nullptr);

    // A new count of `total` rows, under that name ("Calcul"…).
    void Commencer(const std::string& etape, int64_t total);
    void Avancer(int64_t lignes) override;
    // Ends the current count's line (the last state is shown).
    void Fermer();

    int64_t Faites() const { return faites_; }
    // "Calcul : 1 234 / 16 384 lignes (7 %), 120 lignes/s, reste 2 min 05 s".
    std::string Texte() const;

private:
    void Montrer(bool forcer);

    std::ostream& flux_;
    bool terminal_;
    std::chrono::milliseconds intervalle_;
    Horloge horloge_;
    std::string etape_;
    int64_t total_ = 0;
    int64_t faites_ = 0;
    std::chrono::steady_clock::time_point debut_{}, dernier_{};
    size_t largeurAffichee_ = 0;
    bool ouverte_ = false;
    bool montre_ = false;
};

// The engine's reports, turned into the display. When the rows are counted
// by the writer of the file (`lignesDuFichier` > 0, the file's height),
// those of the pass that produces the image are the file's, counted once
// encoded and written: the engine's own count of that pass is not shown.
class SuiviConsole : public SuiviCalcul, public CompteurLignes {
public:
    // `affichage` null: nothing shown.
    explicit SuiviConsole(AffichageProgression* affichage, int64_t lignesDuFichier = 0)
        : affichage_(affichage), lignesDuFichier_(lignesDuFichier) {}

    void Etape(const std::string& texte) override;
    void DebutProgression(int32_t maximum) override;
    void LigneTerminee() override;
    void ProgressionAZero() override;
    void AvantEcriture(int32_t taille) override;
    void Termine() override;
    // Rows written to the file.
    void Avancer(int64_t lignes) override;

    // The last stage text: "Terminé (… s)" once the computation has ended.
    const std::string& DerniereEtape() const { return etape_; }

private:
    AffichageProgression* affichage_;
    int64_t lignesDuFichier_;
    bool ecriture_ = false;
    std::string etape_;
    int64_t maximum_ = 0;
};

// The display on stderr that --progression asks for, null without it.
std::unique_ptr<AffichageProgression> AffichageDemande(bool progression);

} // namespace zonaplot
