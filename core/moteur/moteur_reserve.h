#pragma once
// What one computation leaves to the next: its worker threads and memory
// the system has already mapped. A fresh buffer of a few megabytes costs
// more in first touches of its pages than the passes spend using it.
//
// A computation takes the reserve for its whole length (a computation that
// starts inside another one, from the window's event loop, finds none and
// makes its own), and puts it back at the end.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/image_holo.h"
#include "moteur_fils.h"

namespace zonaplot::moteur {

// An uninitialised buffer that keeps its memory when asked again for as
// much or less. It starts on a 64-byte boundary, as vectors best read it.
template <class T>
class Tampon {
public:
    T* Preparer(size_t n) {
        if (n > capacite_ || !donnees_) {
            capacite_ = std::max<size_t>(n, 1);
            constexpr size_t Marge = 64 / sizeof(T) + 1;
            donnees_.reset(new T[capacite_ + Marge]);
            void* debut = donnees_.get();
            size_t place = (capacite_ + Marge) * sizeof(T);
            aligne_ = static_cast<T*>(std::align(64, capacite_ * sizeof(T), debut, place));
        }
        return aligne_;
    }

private:
    std::unique_ptr<T[]> donnees_;
    T* aligne_ = nullptr;
    size_t capacite_ = 0;
};

// The sums of two squares below a limit and their ranks (see moteur_tables.h);
// they only depend on the limit, so the next computation often reuses them.
struct StructureRangs {
    int64_t Limite = -1;  // -1: not computed
    std::vector<uint32_t> Rang, Carres, DebutLigne, RangLigne;
};

struct Reserve {
    std::unique_ptr<EquipeFils> Equipe;
    StructureRangs RangsCarres;
    // The tables of the limited emission, within a budget in bytes: beyond
    // it the zones' rows of terms are computed (see moteur.cpp).
    size_t BudgetTables = size_t{192} << 20;
    Tampon<double> TablesHaut;
    Tampon<float> TablesBas;
    Tampon<double> CosSin;  // cos and sin of Coef k² (unlimited emission)
    Tampon<double> Approchees;  // cos and sin of Coef k² as doubles (moteur_approche.h)
    // The pixel pass from approximate sums where it applies; off, the exact
    // passes always run (the tests compare both).
    bool Approcher = true;
    Tampon<double> Sommes;
    Tampon<int32_t> Comptes;
    Tampon<Couleur> Couleurs;
    LanceurFil Lanceur;  // how the team's threads start (empty: std::thread)
    // Memory a computation may take; empty: what the system has available.
    std::optional<size_t> MemoireLibre;

    // The team, started again only when the number of threads asked for
    // changes.
    EquipeFils& EquipePour(int fils) {
        if (!Equipe || Equipe->Demandes() != std::max(1, fils)) {
            Equipe.reset();
            Equipe = std::make_unique<EquipeFils>(fils, Lanceur);
        }
        return *Equipe;
    }
};

} // namespace zonaplot::moteur
