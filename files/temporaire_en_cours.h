#pragma once
// The temporary file that a safe write is filling, known to a signal handler
// so that an interrupted program does not leave it behind.
//
// This is the one piece of process-wide state of the file layer: a handler of
// SIGINT or SIGTERM cannot be handed anything, it can only look here.

namespace zonaplot {

// Records `chemin` as the temporary being written. Returns false, recording
// nothing, when another write already holds the record or the path does not
// fit the fixed buffer; that write then simply goes unprotected.
bool RetenirTemporaire(const char* chemin) noexcept;

// Forgets the record taken by RetenirTemporaire (after the rename or the
// removal of the temporary).
void OublierTemporaire() noexcept;

// Removes the recorded temporary, if any. Async-signal-safe: meant for a
// signal handler that then ends the program.
void SupprimerTemporaireEnCours() noexcept;

// While an existing file is rewritten in its own place (it cannot be
// replaced), an interruption would leave it cut short: a signal handler
// asks Differer first, which notes the signal and returns true while such
// a write lasts. TerminerEcritureEnPlace returns the signal noted (0 if
// none) for the writer to raise once the file is whole.
void DebuterEcritureEnPlace() noexcept;
int TerminerEcritureEnPlace() noexcept;
bool DiffererInterruption(int signal) noexcept;

} // namespace zonaplot
