#include "interruption.h"

#include <signal.h>

#include <initializer_list>

#include "files/temporaire_en_cours.h"

namespace zonaplot {

namespace {

extern "C" void Interrompre(int signal) {
    // A file being rewritten in place is finished first; the writer raises
    // the signal again when it is.
    if (DiffererInterruption(signal)) return;
    SupprimerTemporaireEnCours();
    // Back to the default action; the signal, blocked while this handler
    // runs, is delivered again when it returns.
    struct sigaction parDefaut {};
    parDefaut.sa_handler = SIG_DFL;
    sigemptyset(&parDefaut.sa_mask);
    ::sigaction(signal, &parDefaut, nullptr);
    ::raise(signal);
}

} // namespace

void NettoyerSurInterruption() {
    struct sigaction action {};
    action.sa_handler = &Interrompre;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction avant {};
        // A signal ignored at start (nohup, a background job's SIGINT) stays ignored.
        if (::sigaction(signal, nullptr, &avant) == 0 && avant.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace zonaplot
