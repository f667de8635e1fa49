#pragma once
// What the computation reports, for a terminal: the image is sized when the
// computation says so and, on request, a progress bar is drawn on stderr.
#include <cstdint>
#include <ostream>
#include <string>

#include "core/calcul.h"
#include "core/image_holo.h"

namespace zonaplot {

class SuiviConsole : public SuiviCalcul {
public:
    SuiviConsole(ImageHolo& image, std::ostream* barre) : image_(image), barre_(barre) {}

    void Etape(const std::string& texte) override;
    void DebutProgression(int32_t maximum) override;
    void LigneTerminee() override;
    void ProgressionAZero() override;
    void AvantEcriture(int32_t taille) override;
    void Termine() override;

    // The last stage text: "Terminé (…s)" once the computation has ended.
    const std::string& DerniereEtape() const { return etape_; }

private:
    void Dessiner(bool forcer);

    ImageHolo& image_;
    std::ostream* barre_;  // null: no bar
    std::string etape_;
    int32_t maximum_ = 0;
    int32_t fait_ = 0;
    int dernierPourcent_ = -1;
    bool ligneOuverte_ = false;
};

} // namespace zonaplot
