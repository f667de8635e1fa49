#pragma once
// Stopping a running computation. Whoever runs it keeps a token and may ask
// it to stop at any time, from any thread; the computation looks at the
// token between rows and before each of its stages, and then leaves by
// throwing CalculArrete, with the image and the lasting state untouched.
#include <atomic>
#include <exception>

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

} // namespace zonaplot
