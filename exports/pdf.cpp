// PDF through cairo (no display needed): one page, the image at its exact
// physical size (N pixels at R dpi measure N / R inches, 72 N / R points),
// centred, one image pixel per dot and never smoothed: the pattern's filter
// is CAIRO_FILTER_NEAREST, without which cairo marks the image for
// interpolation. A black-and-white hologram is a 1-bit stencil mask painted
// in black over the white page, so that black prints as pure black; grey and
// colour images are stored as 8-bit grey or RGB (cairo keeps a grey image
// grey).
#include "core/erreurs.h"
#include "formats.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cairo.h>
#include <memory>
#include <new>
#include <vector>

namespace zonaplot {

namespace {

cairo_status_t AjouterOctets(void* fermeture, const unsigned char* octets, unsigned int n) {
    auto* sortie = static_cast<std::vector<uint8_t>*>(fermeture);
    try {
        sortie->insert(sortie->end(), octets, octets + n);
    } catch (...) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

struct DetruireSurface {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct DetruireContexte {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct DetruireMotif {
    void operator()(cairo_pattern_t* m) const { cairo_pattern_destroy(m); }
};
using Surface = std::unique_ptr<cairo_surface_t, DetruireSurface>;

void Verifier(cairo_status_t etat) {
    if (etat == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
    if (etat != CAIRO_STATUS_SUCCESS) throw Erreur(cairo_status_to_string(etat));
}

// Reverses the bits of a byte: cairo's 1-bit pixels on a little-endian
// machine start at the least significant bit.
uint8_t Retourner(uint8_t o) {
    o = static_cast<uint8_t>((o & 0xF0) >> 4 | (o & 0x0F) << 4);
    o = static_cast<uint8_t>((o & 0xCC) >> 2 | (o & 0x33) << 2);
    return static_cast<uint8_t>((o & 0xAA) >> 1 | (o & 0x55) << 1);
}

// The image as a cairo surface: an A1 mask opaque where the hologram is
// black, or RGB.
Surface SurfaceDeLImage(const ImageSortie& image) {
    const bool noirBlanc = image.Genre == GenreImage::NoirBlanc;
    Surface s(cairo_image_surface_create(noirBlanc ? CAIRO_FORMAT_A1 : CAIRO_FORMAT_RGB24,
                                         image.Cote, image.Cote));
    Verifier(cairo_surface_status(s.get()));
    cairo_surface_flush(s.get());
    unsigned char* donnees = cairo_image_surface_get_data(s.get());
    const int pas = cairo_image_surface_get_stride(s.get());
    const bool petitBoutiste = [] {
        const uint16_t un = 1;
        return *reinterpret_cast<const uint8_t*>(&un) == 1;
    }();
    const size_t parLigne = image.OctetsParLigne();
    const bool gris = image.Genre == GenreImage::Gris;
    for (int32_t y = 0; y < image.Cote; ++y) {
        unsigned char* ligne = donnees + static_cast<ptrdiff_t>(y) * pas;
        const uint8_t* source = image.Ligne(y);
        if (noirBlanc) {
            std::fill(ligne, ligne + pas, 0);
            for (size_t i = 0; i < parLigne; ++i) {
                // Opaque (1) where black (0 in the image).
                const auto noir = static_cast<uint8_t>(~source[i]);
                ligne[i] = petitBoutiste ? Retourner(noir) : noir;
            }
            // The bits past the last pixel stay transparent.
            if (image.Cote % 8 != 0) {
                const size_t dernier = parLigne - 1;
                const auto garder = static_cast<uint8_t>(0xFF00u >> (image.Cote % 8));
                ligne[dernier] &= petitBoutiste ? Retourner(garder) : garder;
            }
            continue;
        }
        // cairo's RGB24: 0xFFRRGGBB words; the image's rows hold grey
        // levels, or red, green and blue bytes.
        auto* pixels = reinterpret_cast<uint32_t*>(ligne);
        for (int32_t x = 0; x < image.Cote; ++x) {
            const uint8_t* p = gris ? source + x : source + 3 * static_cast<size_t>(x);
            const uint32_t r = p[0], v = gris ? p[0] : p[1], b = gris ? p[0] : p[2];
            pixels[x] = 0xFF000000u | r << 16 | v << 8 | b;
        }
    }
    cairo_surface_mark_dirty(s.get());
    return s;
}

struct Page {
    double largeur, hauteur; // points
};

Page TaillePage(PagePdf page, double cote) {
    switch (page) {
    case PagePdf::A4:
        return {210 / 25.4 * 72, 297 / 25.4 * 72};
    case PagePdf::A3:
        return {297 / 25.4 * 72, 420 / 25.4 * 72};
    case PagePdf::Letter:
        return {612, 792};
    case PagePdf::Image:
        return {cote, cote};
    }
    return {cote, cote};
}

} // namespace

std::vector<uint8_t> CoderPdf(const ImageSortie& image, const OptionsPdf& options) {
    if (image.Cote < 1 || image.Resolution < 1) throw Erreur("Image vide : rien à enregistrer");
    // Side in points.
    const double cote = 72.0 * image.Cote / image.Resolution;
    const bool legende = options.Page != PagePdf::Image && !options.Legende.empty();
    constexpr double CorpsLegende = 7;  // points
    constexpr double EcartLegende = 10; // between the image and the caption's baseline
    constexpr double Marge = 36;
    Page page = TaillePage(options.Page, cote);
    // An image larger than the page gets a page that holds it.
    const double hauteurUtile = cote + (legende ? EcartLegende + CorpsLegende : 0);
    if (options.Page != PagePdf::Image &&
        (cote + 2 * Marge > page.largeur || hauteurUtile + 2 * Marge > page.hauteur)) {
        page.largeur = std::max(page.largeur, cote + 2 * Marge);
        page.hauteur = std::max(page.hauteur, hauteurUtile + 2 * Marge);
    }

    std::vector<uint8_t> sortie;
    Surface pdf(
        cairo_pdf_surface_create_for_stream(AjouterOctets, &sortie, page.largeur, page.hauteur));
    Verifier(cairo_surface_status(pdf.get()));
    cairo_pdf_surface_set_metadata(pdf.get(), CAIRO_PDF_METADATA_CREATOR, "Zonaplot");
    {
        const Surface motif = SurfaceDeLImage(image);
        std::unique_ptr<cairo_t, DetruireContexte> cr(cairo_create(pdf.get()));
        const double x0 = (page.largeur - cote) / 2;
        const double y0 = (page.hauteur - cote) / 2;
        std::unique_ptr<cairo_pattern_t, DetruireMotif> m(
            cairo_pattern_create_for_surface(motif.get()));
        cairo_pattern_set_filter(m.get(), CAIRO_FILTER_NEAREST);
        cairo_save(cr.get());
        cairo_translate(cr.get(), x0, y0);
        cairo_scale(cr.get(), 72.0 / image.Resolution, 72.0 / image.Resolution);
        if (image.Genre == GenreImage::NoirBlanc) {
            cairo_set_source_rgb(cr.get(), 0, 0, 0);
            cairo_mask(cr.get(), m.get());
        } else {
            cairo_set_source(cr.get(), m.get());
            cairo_rectangle(cr.get(), 0, 0, image.Cote, image.Cote);
            cairo_fill(cr.get());
        }
        cairo_restore(cr.get());
        if (legende) {
            cairo_select_font_face(cr.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                   CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr.get(), CorpsLegende);
            cairo_text_extents_t e;
            cairo_text_extents(cr.get(), options.Legende.c_str(), &e);
            cairo_set_source_rgb(cr.get(), 0, 0, 0);
            cairo_move_to(cr.get(), (page.largeur - e.x_advance) / 2,
                          y0 + cote + EcartLegende + CorpsLegende);
            cairo_show_text(cr.get(), options.Legende.c_str());
        }
        cairo_show_page(cr.get());
        Verifier(cairo_status(cr.get()));
    }
    cairo_surface_finish(pdf.get());
    Verifier(cairo_surface_status(pdf.get()));
    return sortie;
}

} // namespace zonaplot
