/*
 * One worker thread waits for the latest preview request, gets positions from the supplied
 * function, thins them to the requested number of points and hands the result to the callback. A
 * single mutex guards the pending request and both flags. The condition variable wakes the worker
 * for a new request or for the end.
 */
#include "calcul_apercu.h"

#include "import/conversion.h"

#include <exception>
#include <new>

namespace zonaplot::ui {

namespace {

// The options that decide the positions: all but the number of points.
bool MemesPositions(OptionsImport a, OptionsImport b) {
    // Options that differ only in Points, say 1000 against 5000, compare equal, so the worker
    // keeps the positions it already has.
    a.Points = b.Points;
    return a == b;
}

} // namespace

CalculApercu::CalculApercu(Positions positions, std::function<void(Apercu)> livrer)
    : positions_(std::move(positions)), livrer_(std::move(livrer)), fil_([this] { Boucle(); }) {}

CalculApercu::~CalculApercu() {
    {
        std::lock_guard verrou(m_);
        // Setting the end and dropping the pending request under the lock makes the worker return
        // at its next wait. The join then waits for any sampling and delivery in progress.
        fin_ = true;
        enAttente_.reset();
    }
    reveil_.notify_one();
    fil_.join();
}

void CalculApercu::Demander(uint64_t numero, const OptionsImport& options) {
    {
        std::lock_guard verrou(m_);
        enAttente_ = Apercu{numero, options, 0, {}, {}};
    }
    reveil_.notify_one();
}

void CalculApercu::Abandonner() {
    std::lock_guard verrou(m_);
    enAttente_.reset();
}

bool CalculApercu::Occupe() {
    std::lock_guard verrou(m_);
    return enCours_ || enAttente_.has_value();
}

void CalculApercu::Boucle() {
    // Owned by this thread: the last positions and the options they are for.
    std::optional<OptionsImport> optionsCalculees;
    std::vector<uint32_t> positions;
    for (;;) {
        Apercu a;
        {
            std::unique_lock verrou(m_);
            reveil_.wait(verrou, [this] { return fin_ || enAttente_.has_value(); });
            if (fin_) return;
            a = std::move(*enAttente_);
            enAttente_.reset();
            // This is set in the same lock that takes the request, so Occupe never finds the
            // worker with nothing pending and nothing running in between.
            enCours_ = true;
        }
        try {
            if (!optionsCalculees || !MemesPositions(*optionsCalculees, a.Options)) {
                // The cache is cleared first: if positions_ throws, the next request computes the
                // positions again instead of pairing old positions with new options.
                optionsCalculees.reset();
                positions = positions_(a.Options);
                optionsCalculees = a.Options;
            }
            ResultatImport r = ConvertirPositions(positions, a.Options.Points);
            a.Positions = r.PositionsDisponibles;
            a.Points = std::move(r.Points);
        } catch (const std::bad_alloc&) {
            a.Erreur = "mémoire insuffisante pour l'aperçu";
        } catch (const std::exception& e) {
            a.Erreur = e.what();
        }
        // The callback is called outside the lock, and enCours_ stays true until it returns.
        livrer_(std::move(a));
        std::lock_guard verrou(m_);
        enCours_ = false;
    }
}

} // namespace zonaplot::ui
