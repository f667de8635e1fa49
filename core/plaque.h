#pragma once
// The plate prepared once, then painted by parts: any band of rows or any
// rectangle comes out byte for byte as the whole computation makes it. A
// plate too large for one run, or computed on several machines, is made of
// such parts.
//
// The normalisation of a limited emission in 256 levels divides by the
// largest weight of the whole plate: NormeDesLignes gives the largest over
// some rows, so that parts computed apart combine theirs by a maximum. The
// levels' rules that spread the image's own sums ("Étirés", "Écrêtés")
// need the statistics of every pixel before the first level: a plate by
// parts refuses them.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "arret_calcul.h"
#include "calcul.h"
#include "reglages.h"
#include "scene.h"
#include "sortie_image.h"

namespace zonaplot {

// Columns X..X+Largeur-1 and rows Y..Y+Hauteur-1 of the plate (row 0 at the
// top, as the image is shown).
struct RectanglePlaque {
    int32_t X = 0, Y = 0, Largeur = 0, Hauteur = 0;
};

class Plaque {
public:
    // Reads the settings and builds the zones, as the whole computation
    // does, with the same messages (ErreurConversion, ErreurFlottante);
    // throws Erreur for a levels' rule that needs the whole image, and
    // std::bad_alloc when the passes cannot fit. `fils`: computing threads
    // (0: every core). `arret` is looked at between rows.
    Plaque(const std::vector<THoloObj>& points, const SaisieReglages& saisie, const SaisieCouleurs& couleurs,
           int fils = 0, const JetonArret* arret = nullptr);
    ~Plaque();
    Plaque(const Plaque&) = delete;
    Plaque& operator=(const Plaque&) = delete;

    int32_t Taille() const;
    const ReglagesHolo& Reglages() const;
    // The colours the image is made of (black and white or the ramps).
    const EtatCouleurs& Couleurs() const;

    // Whether the norm is the plate's largest weight (a limited emission in
    // 256 levels with two zones or more); otherwise it is the number of
    // zones and NormeDesLignes is not needed.
    bool NormeACalculer() const;
    // The largest weight of the pixels of rows y0..y1-1 (cut to the plate).
    // `ligneTerminee` runs once per row, on the calling thread.
    double NormeDesLignes(int32_t y0, int32_t y1, const std::function<void()>& ligneTerminee = {});
    // The plate's norm: the largest of the parts' NormeDesLignes covering
    // every row (ignored when NormeACalculer is false). Throws ErreurFlottante
    // with the window's explanation when it leaves no level to form.
    void FixerNorme(double normeDeLaPlaque);
    // Both, over the whole plate, in this process.
    void Normaliser(const std::function<void()>& ligneTerminee = {});

    // Runs `patienter` on the calling thread every few hundredths of a
    // second while a part is painted or normalised (even inside long rows):
    // a program that serves others meanwhile answers them from there.
    void FixerPatience(std::function<void()> patienter);

    // Paints rectangle r (within the plate) into `sortie` as rows 0..Hauteur-1
    // of Largeur pixels each, from the top, once the norm is fixed.
    // `ligneTerminee` runs once per row of the plate computed, on the calling
    // thread. Throws CalculArrete when the token asks.
    void Peindre(const RectanglePlaque& r, SortieImage& sortie, const std::function<void()>& ligneTerminee = {});

private:
    struct Etat;
    std::unique_ptr<Etat> etat_;
};

// Rectangle r pushed into `sortie` as rows 0..Hauteur-1, from the bottom row
// up when `deBasEnHaut` is set (the order of a bitmap file): then painted
// in bands of rows from the bottom, each held in memory (a few megabytes).
void PeindreDansLOrdre(Plaque& plaque, const RectanglePlaque& r, bool deBasEnHaut, SortieImage& sortie,
                       const std::function<void()>& ligneTerminee = {});

} // namespace zonaplot
