#pragma once
// Running the rows of a pass on several threads while the calling thread
// keeps the rhythm the window expects: it alone reports progress and writes
// the image, row after row, in order, and computes rows itself while the
// next one to report is not ready (so that n threads keep n cores busy, and
// the calling thread seldom has to be woken).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zonaplot::moteur {

// Number of computing threads for a request, the calling one included (0 =
// every core).
int NombreDeFils(int demande);

// Starts a thread running its argument; empty: std::thread. Tests use it to
// make a thread's start fail.
using LanceurFil = std::function<std::thread(std::function<void()>)>;

// Threads kept for the passes of one computation: starting threads costs
// more than a small pass. Fils() threads compute: the calling thread (number
// 0) and Fils() - 1 workers (1 and up); with one, no worker is started. When
// the system refuses a thread (too little memory for its stack, too many
// threads), the team carries on with those already started.
class EquipeFils {
public:
    explicit EquipeFils(int fils, const LanceurFil& lanceur = {});
    ~EquipeFils();
    EquipeFils(const EquipeFils&) = delete;
    EquipeFils& operator=(const EquipeFils&) = delete;

    int Fils() const { return fils_; }
    // The number asked for, which Fils() may fall short of.
    int Demandes() const { return demandes_; }

    // Runs travail(f) on every worker f (travail must not throw) while
    // pendant() runs on the calling thread; then calls reveiller(), which
    // must make the workers' travail return soon, and waits for them. An
    // exception from pendant() is rethrown once the workers are done.
    void Executer(const std::function<void(int)>& travail, const std::function<void()>& pendant,
                  const std::function<void()>& reveiller);

private:
    void Boucle(int f);

    int demandes_;
    int fils_;
    std::vector<std::thread> threads_;
    std::mutex m_;
    std::condition_variable depart_, arrivee_;
    const std::function<void(int)>* travail_ = nullptr;
    uint64_t generation_ = 0;
    int enCours_ = 0;
    bool fin_ = false;
};

// Rows 0..n-1: `produire(y, case, fil)` computes row y into buffer `case`
// (0..cases-1; one case with one thread) on thread `fil` (0 the calling
// thread); on the calling thread, for each row in order, `avantLigne()`
// runs, then `consommer(y, case)` once the row is ready. With one thread,
// or no case (cases 0: work too small to wake the workers for), everything
// runs on the calling thread, with case 0. An exception from any of them stops
// every worker and is rethrown here.
void LignesEnOrdre(int32_t n, EquipeFils& equipe, int cases,
                   const std::function<void(int32_t, int, int)>& produire,
                   const std::function<void()>& avantLigne,
                   const std::function<void(int32_t, int)>& consommer);

// A number of row buffers for LignesEnOrdre that keeps the workers busy.
int CasesPourFils(int fils);

} // namespace zonaplot::moteur
