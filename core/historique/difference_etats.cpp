/*
 * Computes and applies two-way differences between editor states. Comparer keeps only the run of
 * the point lists between their common beginning and common end, and both sides of the selection,
 * Dernier and the commands flag. For each view it records every pixel that differs, with its old
 * and new colour. Avancer and Reculer both go through Appliquer, which puts one side of the run in
 * place of the other, sets the plain fields and repaints the recorded pixels. The state must
 * already be on the difference's starting side, or Remplacer throws logic_error.
 */
#include "difference_etats.h"

#include <algorithm>
#include <stdexcept>

namespace zonaplot {

namespace {

// Both views are square with side Cote, so this counts the colours read from each raw buffer.
constexpr size_t NbPixels = static_cast<size_t>(VueRaster::Cote) * VueRaster::Cote;

DifferencePoints ComparerPoints(const std::vector<THoloObj>& avant,
                                const std::vector<THoloObj>& apres) {
    // Most edits touch one place (a move) or one end (an add): keep only
    // what lies between the common beginning and the common end.
    const size_t plusCourt = std::min(avant.size(), apres.size());
    size_t debut = 0;
    while (debut < plusCourt && avant[debut] == apres[debut])
        ++debut;
    size_t fin = 0;
    // The limit plusCourt - debut keeps the common end from overlapping the common beginning. For
    // avant = [A,B,C] and apres = [A,X,B,C], debut stops at 1, then C and B match so fin = 2. That
    // leaves Avant empty and Apres = [X] at Debut 1. Identical lists give two empty runs.
    while (fin < plusCourt - debut &&
           avant[avant.size() - 1 - fin] == apres[apres.size() - 1 - fin])
        ++fin;
    DifferencePoints d;
    d.Debut = debut;
    d.Avant.assign(avant.begin() + static_cast<std::ptrdiff_t>(debut),
                   avant.end() - static_cast<std::ptrdiff_t>(fin));
    d.Apres.assign(apres.begin() + static_cast<std::ptrdiff_t>(debut),
                   apres.end() - static_cast<std::ptrdiff_t>(fin));
    return d;
}

std::vector<DifferencePixel> ComparerPixels(const VueRaster& avant, const VueRaster& apres) {
    std::vector<DifferencePixel> d;
    const Couleur* a = avant.Donnees();
    const Couleur* b = apres.Donnees();
    // Index i is y * Cote + x, so differences are stored in ascending raster order; an unchanged
    // view gives an empty vector.
    for (size_t i = 0; i < NbPixels; ++i)
        if (a[i] != b[i]) d.push_back({static_cast<uint32_t>(i), a[i], b[i]});
    return d;
}

void Remplacer(std::vector<THoloObj>& objets, size_t debut, const std::vector<THoloObj>& ancien,
               const std::vector<THoloObj>& nouveau) {
    // The run being removed must sit exactly at debut; any mismatch means the difference is
    // applied to the wrong state.
    if (debut + ancien.size() > objets.size() ||
        !std::equal(ancien.begin(), ancien.end(),
                    objets.begin() + static_cast<std::ptrdiff_t>(debut)))
        throw std::logic_error("DifferenceEtats: points inattendus");
    const auto d = objets.begin() + static_cast<std::ptrdiff_t>(debut);
    // Erase before insert, so the places after the run shift by the difference in length between
    // the old and new runs.
    objets.erase(d, d + static_cast<std::ptrdiff_t>(ancien.size()));
    objets.insert(objets.begin() + static_cast<std::ptrdiff_t>(debut), nouveau.begin(),
                  nouveau.end());
}

void Peindre(VueRaster& vue, const std::vector<DifferencePixel>& pixels, bool versApres) {
    for (const DifferencePixel& p : pixels)
        vue.FixerPixel(static_cast<int>(p.Index % VueRaster::Cote),
                       static_cast<int>(p.Index / VueRaster::Cote), versApres ? p.Apres : p.Avant);
}

} // namespace

bool DifferenceEtats::Vide() const {
    // The point sides are compared, not Debut, since equal runs mean the lists were identical.
    return Points.Avant == Points.Apres && SelectionAvant == SelectionApres &&
           DernierAvant == DernierApres && CommandesAvant == CommandesApres && XY.empty() &&
           ZY.empty();
}

DifferenceEtats Comparer(const EtatEdition& avant, const EtatEdition& apres) {
    DifferenceEtats d;
    d.Points = ComparerPoints(avant.Objets, apres.Objets);
    d.SelectionAvant = avant.Selection;
    d.SelectionApres = apres.Selection;
    d.DernierAvant = avant.Dernier;
    d.DernierApres = apres.Dernier;
    d.CommandesAvant = avant.Commandes;
    d.CommandesApres = apres.Commandes;
    d.XY = ComparerPixels(avant.XY, apres.XY);
    d.ZY = ComparerPixels(avant.ZY, apres.ZY);
    return d;
}

namespace {

// The state on one side of the difference: after it (`apres`) or before.
void Appliquer(EtatEdition& etat, const DifferenceEtats& d, bool apres) {
    // Going forward, the list must hold Avant, which is replaced by Apres; going back, Apres is
    // replaced by Avant.
    Remplacer(etat.Objets, d.Points.Debut, apres ? d.Points.Avant : d.Points.Apres,
              apres ? d.Points.Apres : d.Points.Avant);
    etat.Selection = apres ? d.SelectionApres : d.SelectionAvant;
    etat.Dernier = apres ? d.DernierApres : d.DernierAvant;
    etat.Commandes = apres ? d.CommandesApres : d.CommandesAvant;
    Peindre(etat.XY, d.XY, apres);
    Peindre(etat.ZY, d.ZY, apres);
}

} // namespace

void Avancer(EtatEdition& etat, const DifferenceEtats& d) { Appliquer(etat, d, true); }

void Reculer(EtatEdition& etat, const DifferenceEtats& d) { Appliquer(etat, d, false); }

} // namespace zonaplot
