#pragma once
// The statistics of an image's sums, gathered by a pixel pass that colours
// nothing. Each row keeps its own figures (a row belongs to one thread), and
// the rows are added in order at the end: the result does not depend on
// how the bands were shared between the threads.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/arithmetique.h"
#include "core/niveaux.h"

namespace zonaplot::moteur {

class ReleveLignes {
public:
    explicit ReleveLignes(int32_t taille) : lignes_(static_cast<size_t>(std::max(taille, 0))) {}

    // The n sums of row y.
    void Ajouter(int32_t y, const double* sommes, int32_t n) {
        Ligne& l = lignes_[static_cast<size_t>(y)];
        for (int32_t x = 0; x < n; ++x) {
            const double s = sommes[x];
            l.Min = std::min(l.Min, s);
            l.Max = std::max(l.Max, s);
            l.Somme += s;
            l.Carres += static_cast<Etendu>(s) * s;
        }
        l.N += n;
    }
    // n sums of exactly 0 in row y (pixels no zone reaches).
    void AjouterZeros(int32_t y, int32_t n) {
        Ligne& l = lignes_[static_cast<size_t>(y)];
        if (n <= 0) return;
        l.Min = std::min(l.Min, 0.0);
        l.Max = std::max(l.Max, 0.0);
        l.N += n;
    }

    StatistiquesSommes Total() const {
        StatistiquesSommes t;
        double mini = std::numeric_limits<double>::infinity(), maxi = -mini;
        Etendu somme = 0, carres = 0;
        int64_t n = 0;
        for (const Ligne& l : lignes_) {
            mini = std::min(mini, l.Min);
            maxi = std::max(maxi, l.Max);
            somme += l.Somme;
            carres += l.Carres;
            n += l.N;
        }
        if (n == 0) return t;
        const Etendu moyenne = somme / static_cast<Etendu>(n);
        const Etendu variance = std::max<Etendu>(0, carres / static_cast<Etendu>(n) - moyenne * moyenne);
        t.Min = mini;
        t.Max = maxi;
        t.Moyenne = static_cast<double>(moyenne);
        t.EcartType = static_cast<double>(std::sqrt(variance));
        t.Pixels = n;
        return t;
    }

private:
    struct Ligne {
        double Min = std::numeric_limits<double>::infinity();
        double Max = -std::numeric_limits<double>::infinity();
        Etendu Somme = 0, Carres = 0;
        int64_t N = 0;
    };
    std::vector<Ligne> lignes_;
};

} // namespace zonaplot::moteur
