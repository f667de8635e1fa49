#pragma once
// A scratch file with no name: an image is encoded into it when it cannot go
// straight to its target (a format that seeks back, such as TIFF, or a file
// that must be rewritten in its own place and so must not be touched before
// the image is whole), then copied to the target in one safe write. It takes
// disk, not memory, however large the image; having no name, it vanishes
// with the process whichever way the process ends.
#include <cstdint>
#include <filesystem>

#include "descripteur.h"

namespace zonaplot {

class Brouillon {
public:
    // In the system's temporary folder (TMPDIR, else /tmp). Throws
    // ErreurCreationFichier naming `pour` (the target) when none can be made.
    explicit Brouillon(const std::filesystem::path& pour);
    int fd() const { return fd_.fd(); }

    // Writes the scratch file's whole content to `cible` through the safe
    // writer. A target rewritten in place is then never left cut short: an
    // interruption that comes during the copy waits for its end.
    void RecopierDans(const std::filesystem::path& cible);

private:
    Descripteur fd_;
};

} // namespace zonaplot
