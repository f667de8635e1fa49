/*
 * Turns an intensity picture into an ImageIntensite holding 16-bit levels, raw floats or 8-bit
 * grey, together with the metadata describing it.
 */
#include "image_reconstruction.h"

#include "rendu_precis.h"

namespace zonaplot::reconstruction {

ImageIntensite ImageDeReconstruction(std::span<const float> intensite,
                                     DescriptionReconstruction description, int32_t resolution) {
    // `description` is a copy, so the maximum written here reaches the metadata without touching
    // the caller's value.
    description.IntensiteMax = IntensiteMax(intensite);
    ImageIntensite image;
    image.Cote = description.Cote;
    image.Resolution = resolution;
    image.Bits = description.Bits;
    switch (description.Bits) {
    case 16:
        image.Mots.resize(intensite.size());
        RendreNiveaux16(intensite, description.rendu, image.Mots);
        break;
    case 32:
        image.Reels.assign(intensite.begin(), intensite.end());
        break;
    // Any depth other than 16 or 32 is made 8, and the description is corrected to match so that
    // the metadata agree.
    default:
        image.Bits = 8;
        description.Bits = 8;
        image.Octets.resize(intensite.size());
        RendreGris(intensite, description.rendu, image.Octets);
        break;
    }
    image.Textes = Metadonnees(description);
    image.Description = TexteMetadonnees(description);
    return image;
}

} // namespace zonaplot::reconstruction
