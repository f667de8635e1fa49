#include "moteur_fils.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace zonaplot::moteur {

int NombreDeFils(int demande) {
    if (demande > 0) return demande;
    return std::max(1u, std::thread::hardware_concurrency());
}

// Enough rows ahead that the workers seldom wait for the calling thread,
// which may be slow to wake or busy in the window's event loop.
int CasesPourFils(int fils) { return fils <= 1 ? 1 : 64 * fils + 128; }

namespace {

// First exception of any thread, and the stop flag that goes with it.
class Arret {
public:
    void Signaler(std::exception_ptr e) {
        std::lock_guard<std::mutex> verrou(m_);
        if (!erreur_) erreur_ = e;
        arrete_.store(true);
    }
    void Demander() { arrete_.store(true); }
    bool Arrete() const { return arrete_.load(std::memory_order_relaxed); }
    void Relancer() {
        if (erreur_) std::rethrow_exception(erreur_);
    }

private:
    std::mutex m_;
    std::exception_ptr erreur_;
    std::atomic<bool> arrete_{false};
};

// Waits a little for fait() by polling before the caller goes to sleep:
// on a virtual machine, being woken from a sleep costs tens of
// microseconds, about what a band of rows of a small image takes. True
// when fait() came true meanwhile.
template <class F>
bool AttendreUnPeu(F&& fait) {
    constexpr auto Patience = std::chrono::microseconds(50);
    const auto debut = std::chrono::steady_clock::now();
    for (int tour = 0;; ++tour) {
        if (fait()) return true;
        _mm_pause();
        if (tour % 64 == 63 && std::chrono::steady_clock::now() - debut > Patience) return false;
    }
}

} // namespace

EquipeFils::EquipeFils(int fils, const LanceurFil& lanceur) : demandes_(std::max(1, fils)), fils_(1) {
    // A failed start must not leave the constructor by an exception: the
    // workers already started wait on members it would destroy.
    try {
        threads_.reserve(static_cast<size_t>(demandes_ - 1));
        for (int f = 1; f < demandes_; ++f) {
            auto boucle = [this, f] { Boucle(f); };
            threads_.push_back(lanceur ? lanceur(boucle) : std::thread(boucle));
            fils_ = f + 1;
        }
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
}

EquipeFils::~EquipeFils() {
    {
        std::lock_guard<std::mutex> verrou(m_);
        fin_ = true;
    }
    depart_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void EquipeFils::Boucle(int f) {
    uint64_t vu = 0;
    for (;;) {
        const std::function<void(int)>* travail = nullptr;
        // The passes of a computation follow each other closely: the next
        // one is awaited a little before sleeping.
        AttendreUnPeu([&] {
            std::lock_guard<std::mutex> verrou(m_);
            return fin_ || generation_ != vu;
        });
        {
            std::unique_lock<std::mutex> verrou(m_);
            depart_.wait(verrou, [&] { return fin_ || generation_ != vu; });
            if (fin_) return;
            vu = generation_;
            travail = travail_;
        }
        (*travail)(f);
        std::lock_guard<std::mutex> verrou(m_);
        if (--enCours_ == 0) arrivee_.notify_all();
    }
}

void EquipeFils::Executer(const std::function<void(int)>& travail, const std::function<void()>& pendant,
                          const std::function<void()>& reveiller) {
    {
        std::lock_guard<std::mutex> verrou(m_);
        travail_ = &travail;
        enCours_ = static_cast<int>(threads_.size());
        ++generation_;
    }
    depart_.notify_all();
    std::exception_ptr erreur;
    try {
        pendant();
    } catch (...) {
        erreur = std::current_exception();
    }
    reveiller();
    AttendreUnPeu([&] {
        std::lock_guard<std::mutex> verrou(m_);
        return enCours_ == 0;
    });
    std::unique_lock<std::mutex> verrou(m_);
    arrivee_.wait(verrou, [&] { return enCours_ == 0; });
    travail_ = nullptr;
    verrou.unlock();
    if (erreur) std::rethrow_exception(erreur);
}

void LignesEnOrdre(int32_t n, EquipeFils& equipe, int cases,
                   const std::function<void(int32_t, int, int)>& produire,
                   const std::function<void()>& avantLigne,
                   const std::function<void(int32_t, int)>& consommer) {
    const int fils = equipe.Fils();
    if (fils <= 1 || n <= 1 || cases < 1) {
        for (int32_t y = 0; y < n; ++y) {
            avantLigne();
            produire(y, 0, 0);
            consommer(y, 0);
        }
        return;
    }
    // prete[c] holds the row last written into case c; consommees counts
    // the rows the calling thread has taken.
    auto prete = std::make_unique<std::atomic<int32_t>[]>(static_cast<size_t>(cases));
    for (int c = 0; c < cases; ++c) prete[c].store(-1);
    std::atomic<int32_t> prochaine{0};
    std::atomic<int32_t> consommees{0};
    Arret arret;

    // The calling thread only wakes for a ready row when it has found no
    // row to compute; the workers only tell it then.
    std::atomic<bool> attend{false};
    auto publier = [&](int32_t y, int c) {
        prete[c].store(y);
        if (attend.load()) prete[c].notify_all();
    };
    equipe.Executer(
        [&](int f) {
            try {
                for (;;) {
                    const int32_t y = prochaine.fetch_add(1);
                    if (y >= n || arret.Arrete()) break;
                    // The case is free once row y - cases has been taken.
                    for (int32_t vu = consommees.load(); vu <= y - cases; vu = consommees.load()) {
                        consommees.wait(vu);
                    }
                    if (arret.Arrete()) break;
                    const int c = static_cast<int>(y % cases);
                    produire(y, c, f);
                    publier(y, c);
                }
            } catch (...) {
                arret.Signaler(std::current_exception());
                for (int c = 0; c < cases; ++c) {
                    prete[c].store(-2);
                    prete[c].notify_all();
                }
            }
        },
        [&] {
            for (int32_t y = 0; y < n; ++y) {
                avantLigne();
                const int c = static_cast<int>(y % cases);
                for (int32_t v = prete[c].load(); v != y; v = prete[c].load()) {
                    if (v == -2 || arret.Arrete()) break;
                    // A row not yet taken whose case is free (every row
                    // below y + cases, since rows below y are taken).
                    int32_t r = prochaine.load();
                    while (r < n && r < y + cases && !prochaine.compare_exchange_weak(r, r + 1)) {
                    }
                    if (r < n && r < y + cases) {
                        const int cr = static_cast<int>(r % cases);
                        produire(r, cr, 0);
                        prete[cr].store(r);
                        continue;
                    }
                    if (AttendreUnPeu([&] { return prete[c].load() != v; })) continue;
                    attend.store(true);
                    if (prete[c].load() == v) prete[c].wait(v);
                    attend.store(false);
                }
                if (arret.Arrete()) break;
                consommer(y, c);
                consommees.store(y + 1);
                consommees.notify_all();
            }
        },
        [&] {
            arret.Demander();
            consommees.store(n + cases);
            consommees.notify_all();
        });
    arret.Relancer();
}

} // namespace zonaplot::moteur
