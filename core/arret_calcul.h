#pragma once
// Stopping a running computation. Whoever runs it keeps a token and may ask
// it to stop at any time, from any thread; the computation looks at the
// token between rows and before each of its stages, and then leaves by
// throwing CalculArrete, with the image and the lasting state untouched.
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <utility>

namespace zonaplot {

class JetonArret {
public:
    void Demander() { demande_.store(true, std::memory_order_relaxed); }
    bool Demande() const { return demande_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> demande_{false};
};

// Not an error: the computation stopped because it was asked to.
class CalculArrete : public std::exception {
public:
    const char* what() const noexcept override { return "Calcul arrêté"; }
};

// Looked at inside long rows, so that a stop is honoured even when a single
// row takes seconds: any thread leaves its work with CalculArrete once the
// token asks for it; the calling thread (fil 0), which alone runs the
// window, also lets it have a turn (`patienter`) every few hundredths of a
// second, so that the key or the menu item that asks for the stop is seen.
class VeilleCalcul {
public:
    VeilleCalcul() = default;
    VeilleCalcul(const JetonArret* arret, std::function<void()> patienter)
        : arret_(arret), patienter_(std::move(patienter)) {}

    void Tour(int fil) const {
        if (fil == 0 && patienter_) {
            const auto maintenant = std::chrono::steady_clock::now();
            if (maintenant - dernier_ >= Intervalle) {
                dernier_ = maintenant;
                patienter_();
            }
        }
        if (arret_ != nullptr && arret_->Demande()) throw CalculArrete();
    }

    static constexpr std::chrono::milliseconds Intervalle{40};

private:
    const JetonArret* arret_ = nullptr;
    std::function<void()> patienter_;
    // Only the calling thread reads and writes it.
    mutable std::chrono::steady_clock::time_point dernier_ = std::chrono::steady_clock::now();
};

} // namespace zonaplot
