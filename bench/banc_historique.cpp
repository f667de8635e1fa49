// Cost of the undo history on large scenes: recording one step of an edit
// (two states taken, compared, the history moved on), undoing and redoing
// it, and the memory a step keeps.
#include "core/editeur.h"
#include "core/historique/historique_scene.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace zonaplot {
namespace {

// `n` points spread over the cube, the last one selected.
Editeur Nuage(int n) {
    Editeur ed;
    std::vector<THoloObj> points;
    for (int i = 0; i < n; ++i)
        points.push_back({static_cast<uint8_t>(i % 201), static_cast<uint8_t>(i / 201 % 201),
                          static_cast<uint8_t>(i * 7 % 201)});
    ed.Remplacer(std::move(points));
    ed.AppuyerTouche(ToucheEditeur::MoinsPave);
    return ed;
}

size_t Octets(const DifferenceEtats& d) {
    return (d.Points.Avant.size() + d.Points.Apres.size()) * sizeof(THoloObj) +
           (d.XY.size() + d.ZY.size()) * sizeof(DifferencePixel) + sizeof(DifferenceEtats);
}

// One arrow key, recorded as the window records it.
void EnregistrerUneTouche(benchmark::State& etat) {
    Editeur ed = Nuage(static_cast<int>(etat.range(0)));
    HistoriqueScene historique;
    historique.Recommencer(ed.Etat());
    size_t octets = 0;
    bool gauche = false;
    for (auto _ : etat) {
        const EtatEdition avant = ed.Etat();
        ed.AppuyerTouche((gauche = !gauche) ? ToucheEditeur::Gauche : ToucheEditeur::Droite);
        std::optional<EtapeEdition> etape =
            historique.Enregistrer(GenreEdition::Touche, avant, ed.Etat(), 37);
        octets = Octets(etape->Entre) + Octets(etape->Edition);
        benchmark::DoNotOptimize(etape);
    }
    etat.counters["octets_par_etape"] = static_cast<double>(octets);
}
BENCHMARK(EnregistrerUneTouche)->Arg(10)->Arg(65535)->Unit(benchmark::kMicrosecond);

// Undo then redo of a step that replaced every point.
void DefaireRefaireUnRemplacement(benchmark::State& etat) {
    Editeur ed = Nuage(static_cast<int>(etat.range(0)));
    HistoriqueScene historique;
    historique.Recommencer(ed.Etat());
    const EtatEdition avant = ed.Etat();
    ed.Remplacer({{1, 2, 3}});
    const EtapeEdition etape =
        *historique.Enregistrer(GenreEdition::RemplacementPoints, avant, ed.Etat());
    for (auto _ : etat) {
        ed.Restaurer(historique.Defaire(etape));
        ed.Restaurer(historique.Refaire(etape));
    }
    etat.counters["octets_par_etape"] = static_cast<double>(Octets(etape.Edition));
}
BENCHMARK(DefaireRefaireUnRemplacement)->Arg(65535)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zonaplot

BENCHMARK_MAIN();
