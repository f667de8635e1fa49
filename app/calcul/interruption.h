#pragma once
// Ctrl+C, SIGTERM or a closed terminal end zonaplot-calcul as they would
// have, but without leaving the temporary file of the image being written.

namespace zonaplot {

// Installs the handlers of SIGINT, SIGTERM and SIGHUP: they remove the
// temporary file, then the signal ends the program by its default action
// (the shell then sees 128 + the signal's number, 130 for Ctrl+C).
void NettoyerSurInterruption();

} // namespace zonaplot
