#pragma once
// A plate computed by several processes under MPI (MPI_COMM_WORLD), on top
// of the plate painted by parts (core/plaque.h).
//
// Every rank prepares the same plate from the same scene. The norm of a
// limited emission is found by shares of rows, combined by a maximum. Then
// rank 0 hands out bands of rows on demand (their cost varies across the
// plate: discs crowd some rows), computes bands itself between its turns,
// and pushes the rows in order into the output; the bands that come back
// early wait in a bounded window. Rows travel as pixels (4 bytes each, or
// two colours and a bit per pixel for a band that has no more, as black and
// white always): the encoding is rank 0's, through the same writers as one
// process, so the file is the same whatever the number of ranks and the
// bands' height.
//
// MPI calls are made from the calling thread alone (MPI_THREAD_FUNNELED is
// enough): the engine's own threads never call MPI.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/plaque.h"
#include "core/sortie_image.h"

namespace zonaplot::distribue {

// This process's rank and the number of ranks.
int Rang();
int Rangs();

// Rank 0's bytes, on every rank (the others' argument is not read). Every
// rank calls it at the same point.
std::vector<uint8_t> Diffuser(const std::vector<uint8_t>& octets);

// Whether some rank failed, on every rank: every rank calls it at the same
// point, so that none is left waiting for one that has given up.
bool EchecQuelquePart(bool echec);

// The plate's norm on every rank: each rank the largest weight over its
// share of the rows, then the largest of all. `ligneTerminee` runs for each
// row of this rank's share. A rank that fails gets Erreur on every rank.
double NormeRepartie(Plaque& plaque, const std::function<void()>& ligneTerminee);

struct Repartition {
    // Rows per band; 0: chosen from the size of the part and the ranks.
    int32_t LignesParBande = 0;
};

// The height of the bands: the same on every rank.
int32_t LignesParBande(const RectanglePlaque& r, int rangs, const Repartition& repartition);

// Rank 0: computes rectangle r with the other ranks and pushes its rows
// into `sortie` as rows 0..Hauteur-1 in order (from the bottom up when
// `deBasEnHaut` is set); `ligneEcrite` runs after each row written. An
// exception leaves the other ranks waiting: the caller ends them all
// (MPI_Abort).
void Diriger(Plaque& plaque, const RectanglePlaque& r, bool deBasEnHaut, SortieImage& sortie,
             const std::function<void()>& ligneEcrite, const Repartition& repartition);

// Rank 0, before it has handed out any band: nothing will be computed.
void Renoncer();

// The other ranks: compute the bands rank 0 hands out until it says the
// end (true) or that it gave up before the first band (false). An exception
// is this rank's failure: the caller ends every rank (MPI_Abort).
bool Travailler(Plaque& plaque, const RectanglePlaque& r, const Repartition& repartition);

} // namespace zonaplot::distribue
