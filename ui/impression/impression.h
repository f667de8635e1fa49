#pragma once
// Sends the hologram image to a printer: one job of one page, one image pixel
// per printer dot, at an offset from the top left of the printable area.
#include "core/image_holo.h"

class QPrinter;

namespace zonaplot::ui {

// Prints the `taille` x `taille` square at the top left of `image` (white
// beyond the image) at (`dx`, `dy`) printer dots from the top left of the
// printable area. The job runs at `resolution` dots per inch, so that one
// pixel is one dot; a resolution of 0 or less keeps the printer's own.
// Dots off the printable area are lost, as a printer would lose them.
// Throws zonaplot::Erreur when the job cannot be started or finished, and
// ErreurCreationFichier, as a failed save does, when the output file of a
// print to a file cannot be written whole.
void ImprimerHologramme(QPrinter& imprimante, const ImageHolo& image, int taille, int resolution,
                        int dx, int dy);

} // namespace zonaplot::ui
