#pragma once
// What the computation reports, for a terminal: on request, a progress bar
// drawn on stderr.
#include <cstdint>
#include <ostream>
#include <string>

#include "core/calcul.h"

namespace zonaplot {

class SuiviConsole : public SuiviCalcul {
public:
    explicit SuiviConsole(std::ostream* barre) : barre_(barre) {}

    void Etape(const std::string& texte) override;
    void DebutProgression(int32_t maximum) override;
    void LigneTerminee() override;
    void ProgressionAZero() override;
    void Termine() override;

    // The last stage text: "Terminé (… s)" once the computation has ended.
    const std::string& DerniereEtape() const { return etape_; }

private:
    void Dessiner(bool forcer);

    std::ostream* barre_;  // null: no bar
    std::string etape_;
    int32_t maximum_ = 0;
    int32_t fait_ = 0;
    int dernierPourcent_ = -1;
    bool ligneOuverte_ = false;
};

} // namespace zonaplot
