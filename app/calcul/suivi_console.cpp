#include "suivi_console.h"

#include <algorithm>

namespace zonaplot {

namespace {
constexpr int LargeurBarre = 40;
}

void SuiviConsole::Etape(const std::string& texte) {
    // A new stage gets a bar of its own, below the previous one.
    if (barre_ && ligneOuverte_) {
        *barre_ << '\n';
        ligneOuverte_ = false;
    }
    etape_ = texte;
    dernierPourcent_ = -1;
}

void SuiviConsole::DebutProgression(int32_t maximum) {
    maximum_ = maximum;
    fait_ = 0;
}

void SuiviConsole::LigneTerminee() {
    ++fait_;
    Dessiner(false);
}

void SuiviConsole::ProgressionAZero() {
    fait_ = 0;
    dernierPourcent_ = -1;
}

void SuiviConsole::Termine() {
    if (barre_ && ligneOuverte_) {
        *barre_ << '\n';
        barre_->flush();
        ligneOuverte_ = false;
    }
}

void SuiviConsole::Dessiner(bool forcer) {
    if (!barre_ || maximum_ <= 0) return;
    const int pourcent =
        static_cast<int>(std::min<int64_t>(100, int64_t{fait_} * 100 / maximum_));
    if (!forcer && pourcent == dernierPourcent_) return;
    dernierPourcent_ = pourcent;
    const int plein = pourcent * LargeurBarre / 100;
    *barre_ << '\r' << etape_ << " [" << std::string(static_cast<size_t>(plein), '#')
            << std::string(static_cast<size_t>(LargeurBarre - plein), ' ') << "] " << pourcent
            << " %";
    barre_->flush();
    ligneOuverte_ = true;
}

} // namespace zonaplot
