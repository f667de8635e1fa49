/*
 * Finds the sharpest distance for a point. EclatAutour gives the brightest pixel in a clipped
 * square window. ChercherMiseAuPoint maximises any caller-supplied brightness function of
 * distance, first by sampling evenly in 1/z and then by a golden-section search that remembers the
 * best point it has seen.
 */
#include "mise_au_point.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zonaplot::reconstruction {

float EclatAutour(std::span<const float> intensite, int32_t cote, int32_t x, int32_t y, int32_t rayon) {
    // A picture too small for cote × cote returns 0.
    if (cote <= 0 || intensite.size() < static_cast<size_t>(cote) * static_cast<size_t>(cote)) return 0;
    const int32_t x0 = std::clamp(x - rayon, 0, cote - 1), x1 = std::clamp(x + rayon, 0, cote - 1);
    const int32_t y0 = std::clamp(y - rayon, 0, cote - 1), y1 = std::clamp(y + rayon, 0, cote - 1);
    float plus = 0;
    for (int32_t j = y0; j <= y1; ++j) {
        const float* ligne = intensite.data() + static_cast<size_t>(j) * static_cast<size_t>(cote);
        plus = std::max(plus, *std::max_element(ligne + x0, ligne + x1 + 1));
    }
    return plus;
}

double ChercherMiseAuPoint(const std::function<double(double)>& eclat, double debut, double fin, int essais,
                           double tolerance) {
    if (!(debut > 0) || !(fin >= debut) || !std::isfinite(fin))
        throw std::invalid_argument("a focus is searched between two positive distances");
    // Equal ends return without calling eclat.
    if (fin == debut) return debut;
    // At least 3 samples keep essais - 1 at 2 or more, so the divisions below are defined.
    essais = std::max(essais, 3);
    // Evenly spaced in 1/z, from the far end to the near one.
    const double inverseDebut = 1 / fin, inverseFin = 1 / debut;
    // t = 0 gives fin and t = 1 gives debut; with debut 1 and fin 2, t = 0.5 gives 1 / 0.75 ≈
    // 1.333.
    const auto distance = [&](double t) { return 1 / (inverseDebut + (inverseFin - inverseDebut) * t); };
    int meilleur = 0;
    double plusClair = -1;
    for (int i = 0; i < essais; ++i) {
        const double e = eclat(distance(static_cast<double>(i) / (essais - 1)));
        // The strict > keeps the first of equal values, which is the farthest distance.
        if (e > plusClair) plusClair = e, meilleur = i;
    }
    // The peak lies between the best one's neighbours: a golden-section
    // search there (in 1/z too), keeping the brightest point seen.
    double a = static_cast<double>(std::max(meilleur - 1, 0)) / (essais - 1);
    // At either end of the samples the bracket reaches only one neighbour.
    double b = static_cast<double>(std::min(meilleur + 1, essais - 1)) / (essais - 1);
    double tMeilleur = static_cast<double>(meilleur) / (essais - 1);
    constexpr double Or = 0.6180339887498949;
    double c = b - Or * (b - a), d = a + Or * (b - a);
    double ec = eclat(distance(c)), ed = eclat(distance(d));
    if (ec > plusClair) plusClair = ec, tMeilleur = c;
    if (ed > plusClair) plusClair = ed, tMeilleur = d;
    // There are at most 28 narrowings, so eclat is called at most essais + 2 + 28 times.
    for (int pas = 0; pas < 28; ++pas) {
        // The search stops once the bracket spans, in distance, no more than `tolerance` times the
        // best distance.
        if (std::abs(distance(a) - distance(b)) <= tolerance * distance(tMeilleur)) break;
        // Each step keeps the side of the brighter probe and reuses one probe, so only one new
        // call is made per step.
        if (ec >= ed) {
            b = d, d = c, ed = ec;
            c = b - Or * (b - a);
            ec = eclat(distance(c));
        } else {
            a = c, c = d, ec = ed;
            d = a + Or * (b - a);
            ed = eclat(distance(d));
        }
        if (ec > plusClair) plusClair = ec, tMeilleur = c;
        if (ed > plusClair) plusClair = ed, tMeilleur = d;
    }
    return distance(tMeilleur);
}

} // namespace zonaplot::reconstruction
