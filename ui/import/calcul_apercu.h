#pragma once
// The import dialog's preview off the window's thread. Requests replace one
// another: a worker takes only the latest (the options may change faster
// than a large model is sampled), and when only the number of points has
// changed it thins the positions it already has. Results are handed to a
// callback on the worker's thread; the dialog posts them to its own and
// drops those of options no longer shown.
#include "core/scene.h"
#include "import/options_import.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zonaplot::ui {

struct Apercu {
    uint64_t Numero = 0;
    OptionsImport Options;
    // The distinct positions the model gives, and the points kept of them.
    size_t Positions = 0;
    std::vector<THoloObj> Points;
    std::string Erreur; // French message; empty when the points are there
};

class CalculApercu {
  public:
    using Positions = std::function<std::vector<uint32_t>(const OptionsImport&)>;
    CalculApercu(Positions positions, std::function<void(Apercu)> livrer);
    ~CalculApercu(); // waits for the sampling in progress
    CalculApercu(const CalculApercu&) = delete;
    CalculApercu& operator=(const CalculApercu&) = delete;

    // Replaces any request not yet started.
    void Demander(uint64_t numero, const OptionsImport& options);
    // Drops the request not yet started, if any.
    void Abandonner();
    // A request waits or is being computed.
    bool Occupe();

  private:
    void Boucle();

    Positions positions_;
    std::function<void(Apercu)> livrer_;
    std::mutex m_;
    std::condition_variable reveil_;
    std::optional<Apercu> enAttente_;
    bool enCours_ = false;
    bool fin_ = false;
    std::thread fil_;
};

} // namespace zonaplot::ui
