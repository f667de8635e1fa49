#pragma once
// The pixel pass by approximate sums with a proven bound.
//
// What the image shows of a pixel is its colour, not its sum: in 256 levels
// the colour only changes where the level crosses an integer, in black and
// white where the sum crosses the threshold. So each pixel's sum is first
// formed in plain double arithmetic, fast and in any order: a zone's term at
// offset (a, b) from its centre is cos(Coef a²) cos(Coef b²) - sin(Coef a²)
// sin(Coef b²) (the argument Coef (a² + b²) is exact), read from per-depth
// rows of cos and sin, times the rim weight, all in aligned vectors. With k zones
// covering the pixel, both that sum and the extended-precision one of the
// term-by-term evaluation lie within a few k (1 + k) units of 2^-52 of the
// true sum (see Borne). When every sum within that distance has the same
// colour, that is the colour of the exact sum; the few other pixels are
// summed exactly, zone after zone, as the term-by-term evaluation does.
//
// It applies when the phase is 0 or "Inverser couleurs"' pi, and every
// argument lies below 2^24, where the shared cosine's error is bounded;
// otherwise the exact passes of moteur.h run.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/calcul.h"
#include "moteur_couleurs.h"
#include "moteur_fils.h"
#include "moteur_reserve.h"
#include "moteur_tables.h"

namespace zonaplot::moteur {

class PasseApprochee {
public:
    // Builds the rows of cos and sin (in the reserve's memory) when the pass
    // applies.
    PasseApprochee(const PlanCalcul& plan, int32_t taille, EquipeFils& equipe, Reserve& reserve);

    bool Applicable() const { return applicable_; }
    // Distance between two rows of sums: taille rounded up to whole blocks
    // of 64 bytes, where the rows start.
    size_t Pas() const { return pas_; }
    // Width of the columns a band's sums are formed by, one after the other.
    int64_t Colonnes() const { return colonnes_; }

    // The approximate sums of rows y0..y1-1 (y1 - y0 rows of Pas() doubles)
    // and, with a limited emission and comptes not null, in comptes (y1 - y0
    // rows of taille + 1) the differences of the number of zones covering
    // each pixel: each chord adds 1 at its start and -1 after its end.
    // Run on thread `fil`, it looks at the plan's watch between groups of
    // zones (and may leave with CalculArrete).
    void Bande(int32_t y0, int32_t y1, double* sommes, int32_t* comptes, int fil = 0) const;

    // Bound on |exact sum - approximate sum| for a pixel covered by k
    // zones, with room for the rounding of sum +- bound.
    BorneSommes Borne() const { return borne_; }

    // A zone as the vector routines take it: cos[a] = cos(Coef a²) and
    // sin[a] = (cos + ecartSin)[a] likewise for a = -K..K, zeros for a block
    // of doubles around. With a limited emission: 1 / R2Max, the largest
    // |y - Y| of the disc, and the half-length of its chord at each |y - Y|
    // up to it (shared by the zones of a depth). Small, as a list may hold
    // millions of zones.
    struct Zone {
        const double* cos;
        const int32_t* demiCordes = nullptr;
        double inverseR2 = 0;
        int32_t ecartSin = 0;
        int32_t rayon = 0;
        int32_t X = 0, Y = 0;
    };

    // Fills the rows of cos and sin if no thread has yet (Bande does it
    // first); waits for a thread filling them.
    void Preparer() const;

    // Whether some zone adds to a row of y0..y1-1. Without, every sum there
    // is exactly 0 (no term is added), as in the term-by-term evaluation.
    bool Couverte(int32_t y0, int32_t y1) const {
        return !plan_.Reglages.Limiter || couvertesAvant_[static_cast<size_t>(y1)] > couvertesAvant_[static_cast<size_t>(y0)];
    }

private:
    // One depth's rows: a copy per place within 64 bytes of its zones'
    // centres (see moteur_approche.cpp), each at a = 0.
    struct Copie {
        int64_t place;
        double *cos, *sin;
    };
    struct Table {
        float Coef = 0;
        int64_t K = 0;
        std::vector<Copie> Copies;
    };
    static void Remplir(const Table& t);

    const PlanCalcul& plan_;
    int32_t taille_;
    size_t pas_;
    int64_t colonnes_ = 0;
    bool applicable_ = false;
    double signe_ = 1;  // -1 with the phase pi
    BorneSommes borne_;
    std::vector<int32_t> tableDeZone_;
    std::vector<Table> tables_;
    enum : int { AFaire, EnCours, Remplies };
    mutable std::atomic<int> etatTables_{AFaire};
    std::vector<Zone> zones_;  // the zones covering something, in index order
    CordesPartagees demiCordes_;
    // With a limited emission, the number of rows above y that some disc
    // reaches (taille + 1 entries).
    std::vector<int32_t> couvertesAvant_;
};

// The sum of pixel (x, y) as the term-by-term evaluation forms it.
double SommeExacte(const std::vector<THoloProp>& zones, bool limiter, double phase, int64_t x, int64_t y);

// The pixel pass from the approximate sums, prepared before the
// normalisation: while a normalisation runs on the calling thread alone,
// the workers compute the sums of the first bands ahead.
class PeintreApproche {
public:
    PeintreApproche(const PlanCalcul& plan, int32_t taille, EquipeFils& equipe, Reserve& reserve);

    // Whether the settings and the zones let the pass apply.
    bool Applicable() const { return passe_.Applicable(); }

    // Runs pendant() on the calling thread (it must not use the team) while
    // the workers compute sums ahead; an exception from pendant() comes back
    // once they have stopped.
    void Avancer(const std::function<void()>& pendant);

    // Writes the image, with the plan's Norme and Facteur as they are by
    // then; false (nothing done) when the pass does not apply.
    bool Peindre(SortieImage& image, const std::function<void()>& ligneTerminee);

private:
    void Bande(int32_t b, double* sommes, int32_t* comptes, int fil) const;

    const PlanCalcul& plan_;
    int32_t taille_;
    EquipeFils& equipe_;
    Reserve& reserve_;
    PasseApprochee passe_;
    int32_t hauteur_ = 1, bandes_ = 0;
    size_t parBandeSommes_ = 0, parBandeComptes_ = 0;
    // Bands 0..avance_-1 may have been computed ahead, into the slots after
    // the threads' ones; faites_[b] tells which.
    int32_t avance_ = 0;
    bool toutEnAvance_ = false;  // every band computed ahead (small images)
    std::unique_ptr<std::atomic<bool>[]> faites_;
    double* sommes_ = nullptr;
    int32_t* comptes_ = nullptr;
};

} // namespace zonaplot::moteur
