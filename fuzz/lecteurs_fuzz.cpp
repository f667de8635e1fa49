// libFuzzer target for the two readers: whatever the bytes, a reader either
// returns a value consistent with them or throws Efichier; nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "files/document_hol.h"
#include "files/erreurs_fichier.h"
#include "files/liste_objets.h"

using namespace zonaplot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    const std::span<const uint8_t> octets(donnees, taille);
    try {
        const DocumentHol d = DecoderDocument(octets);
        // A document that reads must re-encode to the bytes it came from
        // (bits 6-7 and the reserved bytes aside), and no longer than them.
        const std::vector<uint8_t> recode = CoderDocument(d);
        if (recode.size() > taille) std::abort();
        for (size_t i = 0; i < recode.size(); ++i) {
            if (i == 2) {
                if (recode[i] != (donnees[i] & BitsOptions::Definis)) std::abort();
            } else if (i != 7 && i != 8 && recode[i] != donnees[i]) {
                std::abort();
            }
        }
    } catch (const Efichier&) {
    }
    const std::vector<THoloObj> points = DecoderListe(octets);
    if (points.size() != taille / 3) std::abort();
    return 0;
}
