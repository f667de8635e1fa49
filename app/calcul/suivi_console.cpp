/*
 * Shows progress counts on a stream. AffichageProgression holds one count (stage, total, rows
 * done, start and last display times). It prints that count either as one line redrawn with a
 * carriage return, at most every 200 ms on a terminal, or as separate lines at its interval
 * elsewhere. Commencer closes any earlier count first. SuiviConsole turns the engine's calls into
 * this display: before writing, each pass of the engine starts and advances a count. Once
 * AvantEcriture runs with a file height, only the rows the file reports through Avancer move the
 * display.
 */
#include "suivi_console.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>

namespace zonaplot {

namespace {

// 16384 → "16 384", with a narrow no-break space (the French thousands
// separator), so that a count never breaks across lines.
std::string Milliers(int64_t n) {
    std::string chiffres = std::to_string(n);
    std::string s;
    // For 16384 there are 5 digits, so the first group has 5 % 3 = 2 digits ("16"), followed by
    // "384".
    const size_t premiers = chiffres.size() % 3 == 0 ? 3 : chiffres.size() % 3;
    s = chiffres.substr(0, premiers);
    for (size_t i = premiers; i < chiffres.size(); i += 3) s += "\u202F" + chiffres.substr(i, 3);
    return s;
}

std::string Duree(double secondes) {
    // Rounds to the nearest second: 3599.6 gives 3600, which reads "1 h 00 min".
    const auto s = static_cast<int64_t>(secondes + 0.5);
    char texte[48];
    if (s >= 3600)
        std::snprintf(texte, sizeof texte, "%lld h %02lld min", static_cast<long long>(s / 3600),
                      static_cast<long long>(s / 60 % 60));
    else if (s >= 60)
        std::snprintf(texte, sizeof texte, "%lld min %02lld s", static_cast<long long>(s / 60),
                      static_cast<long long>(s % 60));
    else
        std::snprintf(texte, sizeof texte, "%lld s", static_cast<long long>(s));
    return texte;
}

// Columns a line takes on a terminal: UTF-8 continuation bytes take none.
size_t Colonnes(const std::string& texte) {
    return static_cast<size_t>(std::count_if(texte.begin(), texte.end(), [](char c) {
        // Counts every byte that is not of the form 10xxxxxx. "é" (two bytes) counts 1, and so
        // does the three-byte separator in Milliers.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// A terminal line is redrawn at most this often.
constexpr auto PasTerminal = std::chrono::milliseconds(200);

} // namespace

AffichageProgression::AffichageProgression(std::ostream& flux, bool terminal, std::chrono::milliseconds intervalle,
                                           Horloge horloge)
    : flux_(flux), terminal_(terminal), intervalle_(intervalle),
      horloge_(horloge ? std::move(horloge) : Horloge([] { return std::chrono::steady_clock::now(); })) {}

void AffichageProgression::Commencer(const std::string& etape, int64_t total) {
    // Closing first ends the previous count's line before the new count begins.
    Fermer();
    etape_ = etape;
    // A negative total becomes 0, and Texte then shows 100 %.
    total_ = std::max<int64_t>(total, 0);
    faites_ = 0;
    debut_ = dernier_ = horloge_();
    montre_ = false;
}

void AffichageProgression::Avancer(int64_t lignes) {
    // Negative steps count as zero, and the count never passes the total; reaching the total
    // forces a display.
    faites_ = std::min(total_, faites_ + std::max<int64_t>(lignes, 0));
    Montrer(faites_ == total_);
}

void AffichageProgression::Fermer() {
    if (etape_.empty()) return;
    // Shows the last state if it was never printed, unless no row was done.
    if (!montre_ && faites_ > 0) Montrer(true);
    if (terminal_ && ouverte_) flux_ << '\n';
    flux_.flush();
    ouverte_ = false;
    largeurAffichee_ = 0;
    etape_.clear();
}

std::string AffichageProgression::Texte() const {
    // For 1234 of 16384 rows this gives 7 (integer division).
    const int64_t pourcent = total_ > 0 ? faites_ * 100 / total_ : 100;
    std::string t = etape_ + " : " + Milliers(faites_) + " / " + Milliers(total_) + " lignes (" +
                    std::to_string(pourcent) + " %)";
    const double ecoule = std::chrono::duration<double>(horloge_() - debut_).count();
    if (faites_ > 0 && ecoule > 0) {
        const double rythme = static_cast<double>(faites_) / ecoule;
        std::string rs;
        if (rythme >= 10) {
            rs = Milliers(static_cast<int64_t>(rythme + 0.5));
        } else {
            char r[32];
            std::snprintf(r, sizeof r, "%.1f", rythme);
            rs = r;
            std::replace(rs.begin(), rs.end(), '.', ',');
        }
        t += ", " + rs + " lignes/s";
        // The time left is rows left divided by the rate: 15150 rows at 120/s is 126 s, shown as
        // "2 min 06 s".
        if (faites_ < total_) t += ", reste " + Duree(static_cast<double>(total_ - faites_) / rythme);
        else t += ", en " + Duree(ecoule);
    }
    return t;
}

void AffichageProgression::Montrer(bool forcer) {
    if (etape_.empty()) return;
    const auto maintenant = horloge_();
    // On a terminal the step is always 200 ms, whatever intervalle_ is.
    const auto pas = terminal_ ? std::chrono::duration_cast<std::chrono::milliseconds>(PasTerminal) : intervalle_;
    if (!forcer && maintenant - dernier_ < pas) return;
    // Into a log, the end of a count is written once.
    if (!terminal_ && forcer && montre_ && faites_ == total_) return;
    dernier_ = maintenant;
    const std::string texte = Texte();
    if (terminal_) {
        const size_t colonnes = Colonnes(texte);
        // Spaces cover whatever remains of a longer previous line.
        flux_ << '\r' << texte << std::string(largeurAffichee_ > colonnes ? largeurAffichee_ - colonnes : 0, ' ');
        largeurAffichee_ = colonnes;
        ouverte_ = true;
    } else {
        flux_ << texte << '\n';
    }
    flux_.flush();
    // Set only when the state just shown is the complete one; both Fermer and the log rule above
    // depend on it.
    montre_ = faites_ == total_;
}

void SuiviConsole::Etape(const std::string& texte) {
    etape_ = texte;
}

void SuiviConsole::DebutProgression(int32_t maximum) {
    maximum_ = maximum;
    ProgressionAZero();
}

void SuiviConsole::ProgressionAZero() {
    // A new pass over the rows: a new count, unless the file counts them.
    if (affichage_ == nullptr || (lignesDuFichier_ > 0 && ecriture_)) return;
    affichage_->Commencer(etape_, maximum_);
}

void SuiviConsole::LigneTerminee() {
    if (affichage_ == nullptr || (lignesDuFichier_ > 0 && ecriture_)) return;
    affichage_->Avancer(1);
}

void SuiviConsole::AvantEcriture(int32_t) {
    ecriture_ = true;
    // Without a file height the display is left as it is, and the engine's own counts continue.
    if (affichage_ != nullptr && lignesDuFichier_ > 0) affichage_->Commencer("Calcul et écriture", lignesDuFichier_);
}

void SuiviConsole::Avancer(int64_t lignes) {
    if (affichage_ != nullptr) affichage_->Avancer(lignes);
}

void SuiviConsole::Termine() {
    // Without the file's count, the computation's end is the display's.
    if (affichage_ != nullptr && lignesDuFichier_ == 0) affichage_->Fermer();
}

std::unique_ptr<AffichageProgression> AffichageDemande(bool progression) {
    if (!progression) return nullptr;
    // Redrawing in place is used only when stderr is a terminal.
    return std::make_unique<AffichageProgression>(std::cerr, ::isatty(STDERR_FILENO) == 1);
}

} // namespace zonaplot
