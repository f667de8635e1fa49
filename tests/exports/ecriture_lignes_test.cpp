// The writers fed row by row: rectangles read back exact by readers that
// are not the writers, the limits of each format refused before any work,
// the BigTIFF decision, rows missing or in excess, targets rewritten in
// their own place.
#include "dossier_temporaire.h"
#include "exports/ecriture_lignes.h"
#include "exports/formats.h"
#include "files/erreurs_fichier.h"
#include "lecteurs_independants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace zonaplot::test {
namespace {

// A pixel no symmetry hides, for a rectangle of any shape.
Couleur PixelMotif(int64_t x, int64_t y, GenreImage genre) {
    const auto v = static_cast<Couleur>((x * 7 + y * 13 + x * y) % 256);
    switch (genre) {
    case GenreImage::NoirBlanc:
        return (x * x + 3 * y) % 5 < 2 ? Noir : Blanc;
    case GenreImage::Gris:
        return v * 0x010101u;
    case GenreImage::Couleur:
        return v | (255 - v) << 8 | static_cast<Couleur>((x * 3) % 256) << 16;
    }
    return Blanc;
}

// Pushes the pattern's rows into the encoder as a computation would.
void PousserMotif(CodeurLignes& codeur, const DescriptionImage& image) {
    SortieVersCodeur sortie(codeur, image, false);
    std::vector<Couleur> ligne(static_cast<size_t>(image.Largeur));
    for (int64_t y = 0; y < image.Hauteur; ++y) {
        for (int64_t x = 0; x < image.Largeur; ++x) ligne[static_cast<size_t>(x)] = PixelMotif(x, y, image.Genre);
        sortie.Ligne(static_cast<int32_t>(y), ligne.data(), static_cast<int32_t>(image.Largeur));
    }
}

void Comparer(const ImageLue& lue, const DescriptionImage& image) {
    ASSERT_EQ(lue.Largeur, image.Largeur);
    ASSERT_EQ(lue.Hauteur, image.Hauteur);
    int differents = 0;
    for (int32_t y = 0; y < lue.Hauteur; ++y)
        for (int32_t x = 0; x < lue.Largeur; ++x)
            if (lue.Pixel(x, y) != PixelMotif(x, y, image.Genre) && ++differents < 4)
                ADD_FAILURE() << "(" << x << ", " << y << ") " << std::hex << lue.Pixel(x, y);
    EXPECT_EQ(differents, 0);
}

struct Rectangle {
    GenreImage genre;
    int64_t largeur, hauteur;
    int32_t resolution;
};

// Wide, tall, one row, one column; and images of several strips (a TIFF
// strip holds about 1 MiB of packed rows).
const Rectangle Rectangles[] = {
    {GenreImage::NoirBlanc, 77, 23, 600},      {GenreImage::NoirBlanc, 9, 130, 2400},
    {GenreImage::NoirBlanc, 16001, 1100, 4000}, {GenreImage::Gris, 1, 40, 300},
    {GenreImage::Gris, 1500, 1600, 1200},       {GenreImage::Couleur, 61, 1, 96},
    {GenreImage::Couleur, 1000, 800, 600},
};

class EcritureParLignes : public DossierTemporaire {};

TEST_F(EcritureParLignes, RectanglesRelusExacts) {
    for (const Rectangle& r : Rectangles) {
        SCOPED_TRACE(std::to_string(r.largeur) + " x " + std::to_string(r.hauteur) + " genre " +
                     std::to_string(static_cast<int>(r.genre)));
        const DescriptionImage image{r.largeur, r.hauteur, r.resolution, r.genre};
        const auto pousser = [&](CodeurLignes& c) { PousserMotif(c, image); };

        EcrireImageParLignes(Chemin("h.png"), FormatSortie::Png, image, {}, pousser);
        const PngLu png = LirePngLibpng(Chemin("h.png"));
        EXPECT_EQ(png.Bits, r.genre == GenreImage::NoirBlanc ? 1 : 8);
        // pHYs holds whole pixels per metre: within its rounding (half a
        // pixel per metre in 157 480 at 4000 dpi).
        EXPECT_NEAR(r.largeur / (png.ParMetreX * 0.0254) * r.resolution, r.largeur, 0.01 + 4e-6 * r.largeur);
        Comparer(png.Image, image);

        EcrireImageParLignes(Chemin("h.tif"), FormatSortie::Tiff, image, {}, pousser);
        const TiffLu tiff = LireTiffLibtiff(Chemin("h.tif"));
        EXPECT_EQ(tiff.Compression, r.genre == GenreImage::NoirBlanc ? 4 : 5);
        EXPECT_EQ(tiff.ResolutionX, static_cast<float>(r.resolution));
        EXPECT_EQ(tiff.ResolutionY, static_cast<float>(r.resolution));
        EXPECT_FALSE(tiff.BigTiff);
        // A strip holds about 1 MiB of rows: the file is read a strip at a
        // time, and libtiff holds no more while writing it.
        const uint64_t parLigne = image.OctetsParLigne();
        EXPECT_LE(uint64_t{tiff.LignesParBande} * parLigne, std::max<uint64_t>(parLigne, uint64_t{1} << 20));
        EXPECT_EQ(tiff.Bandes, (r.hauteur + tiff.LignesParBande - 1) / tiff.LignesParBande);
        Comparer(tiff.Image, image);

        OptionsPdf pdf;
        pdf.Page = PagePdf::Image;
        EcrireImageParLignes(Chemin("h.pdf"), FormatSortie::Pdf, image, pdf, pousser);
        double largeur = 0, hauteur = 0;
        TaillePagePdf(Chemin("h.pdf"), largeur, hauteur);
        EXPECT_NEAR(largeur / 72 * r.resolution, r.largeur, 0.01);
        EXPECT_NEAR(hauteur / 72 * r.resolution, r.hauteur, 0.01);
        const std::vector<ImagePdf> images = ListerImagesPdf(Chemin("h.pdf"));
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].Largeur, r.largeur);
        EXPECT_EQ(images[0].Hauteur, r.hauteur);
        EXPECT_EQ(images[0].PpiX, r.resolution);
        EXPECT_EQ(images[0].PpiY, r.resolution);
        Comparer(ExtraireImagePdf(Chemin("h.pdf"), Dossier()), image);
    }
}

// A rectangle on a standard page: centred on the page's grid, refused when
// either side does not fit.
TEST_F(EcritureParLignes, RectangleSurUnePage) {
    const DescriptionImage large{4900, 300, 600, GenreImage::Gris}; // 207 mm: fits A4's width
    OptionsPdf pdf;
    pdf.Legende = "essai";
    EcrireImageParLignes(Chemin("h.pdf"), FormatSortie::Pdf, large, pdf, [&](CodeurLignes& c) { PousserMotif(c, large); });
    const std::vector<std::vector<double>> m = MatricesPdf(Chemin("h.pdf"));
    ASSERT_EQ(m.size(), 1u);
    const double point = 72.0 / 600;
    EXPECT_NEAR(m[0][0], 4900 * point, 0.01 * point);
    EXPECT_NEAR(m[0][3], 300 * point, 0.01 * point);
    EXPECT_NEAR(m[0][4] / point, std::round(m[0][4] / point), 1e-3);
    const DescriptionImage trop{5000, 300, 600, GenreImage::Gris};
    try {
        EcrireImageParLignes(Chemin("t.pdf"), FormatSortie::Pdf, trop, pdf, [](CodeurLignes&) {
            ADD_FAILURE() << "calculée avant le refus";
        });
        ADD_FAILURE() << "pas de refus";
    } catch (const Erreur& e) {
        EXPECT_EQ(std::string(e.what()), "L'image mesure 5000 × 300 pixels à 600 ppp, soit 211,7 × 12,7 mm : elle ne "
                                         "tient pas sur une page A4 ; choisissez une page plus grande, ou la page à "
                                         "la taille de l'image");
    }
    EXPECT_FALSE(std::filesystem::exists(Chemin("t.pdf")));
    // The caption of a part of a plate gives both sides.
    EXPECT_EQ(TexteLegende("a.hol", int64_t{300}, int64_t{200}, 600, 632.8e-9, "16/12/2026", ','),
              "a.hol — 300 × 200 pixels à 600 ppp (12,7 × 8,47 mm) — 632,8 nm — 16/12/2026");
    EXPECT_EQ(TexteLegende("a.hol", int64_t{300}, int64_t{300}, 600, 632.8e-9, "16/12/2026", ','),
              TexteLegende("a.hol", 300, 600, 632.8e-9, "16/12/2026", ','));
}

// What a format cannot hold is refused before the first row, with the
// format to choose instead; just below the limit is accepted.
TEST(LimitesFormats, RefusAvantLeTravail) {
    struct Cas {
        FormatSortie format;
        DescriptionImage image;
        const char* refus; // nullptr: accepted
    };
    OptionsPdf page;
    page.Page = PagePdf::Image;
    const Cas table[] = {
        // A bitmap's header counts its file in 32 bits: 37837² fits in
        // 4 294 953 598 bytes, 37838² does not.
        {FormatSortie::Bmp, {37837, 37837, 600, GenreImage::Couleur}, nullptr},
        {FormatSortie::Bmp, {37838, 37838, 600, GenreImage::Couleur}, "ce format ne dépasse pas 4 Gio : choisissez le format TIFF"},
        {FormatSortie::Bmp, {131072, 131072, 4000, GenreImage::NoirBlanc}, "choisissez le format TIFF"},
        // A PDF image stream's length is an integer of at most 2^31 - 1.
        {FormatSortie::Pdf, {26737, 26737, 600, GenreImage::Couleur}, nullptr},
        {FormatSortie::Pdf, {26738, 26738, 600, GenreImage::Couleur}, "dépasse ce qu'une image PDF peut contenir (2 Gio) : choisissez le format TIFF"},
        {FormatSortie::Pdf, {65535, 65535, 4000, GenreImage::NoirBlanc}, nullptr},
        {FormatSortie::Pdf, {131072, 131072, 4000, GenreImage::NoirBlanc}, "choisissez le format TIFF"},
        {FormatSortie::Tiff, {131072, 131072, 4000, GenreImage::Couleur}, nullptr},
        {FormatSortie::Png, {131072, 131072, 4000, GenreImage::Couleur}, nullptr},
        {FormatSortie::Png, {0, 10, 600, GenreImage::Gris}, "Image vide"},
        {FormatSortie::Tiff, {10, 0, 600, GenreImage::Gris}, "Image vide"},
    };
    for (const Cas& c : table) {
        SCOPED_TRACE(std::to_string(c.image.Largeur) + " x " + std::to_string(c.image.Hauteur) + " format " +
                     std::to_string(static_cast<int>(c.format)));
        if (c.refus == nullptr) {
            EXPECT_NO_THROW(VerifierLimitesFormat(c.format, c.image, page));
            continue;
        }
        try {
            VerifierLimitesFormat(c.format, c.image, page);
            ADD_FAILURE() << "accepté";
        } catch (const Erreur& e) {
            EXPECT_NE(std::string(e.what()).find(c.refus), std::string::npos) << e.what();
        }
    }
}

// BigTIFF exactly when the classic file could pass 4 GiB: decided before
// the first row from the uncompressed size and the worst growth of the
// compression (4 times for Group 4, 1.5 for LZW).
TEST(LimitesFormats, DecisionBigTiff) {
    struct Cas {
        DescriptionImage image;
        bool bigTiff;
    };
    const Cas table[] = {
        {{16384, 16384, 4000, GenreImage::Couleur}, false},  // 768 MiB
        {{32767, 32767, 4000, GenreImage::NoirBlanc}, false}, // 128 MiB
        {{65535, 65535, 4000, GenreImage::NoirBlanc}, false}, // 512 MiB: 2 GiB at worst
        {{92000, 92000, 4000, GenreImage::NoirBlanc}, false},
        {{93000, 93000, 4000, GenreImage::NoirBlanc}, true},
        {{131072, 131072, 4000, GenreImage::NoirBlanc}, true},
        {{43000, 43000, 4000, GenreImage::Gris}, false},     // 1.72 GiB: 2.6 GiB at worst
        {{54000, 54000, 4000, GenreImage::Gris}, true},      // 2.7 GiB: 4.1 GiB at worst
        {{30000, 30000, 4000, GenreImage::Couleur}, false},
        {{32767, 32767, 4000, GenreImage::Couleur}, true},
    };
    for (const Cas& c : table)
        EXPECT_EQ(TiffEnBigTiff(c.image), c.bigTiff) << c.image.Largeur << " genre " << static_cast<int>(c.image.Genre);
}

// The largest plate the command line computes, 131072² in black and white,
// streamed to a BigTIFF from synthetic rows: the file is small (the rows are
// white but for a few), readable, with black where it was pushed.
TEST_F(EcritureParLignes, BigTiffDeLaPlusGrandePlaque) {
    const DescriptionImage image{131072, 131072, 4000, GenreImage::NoirBlanc};
    std::vector<uint8_t> blanche(image.OctetsParLigne(), 0xFF);
    std::vector<uint8_t> marquee = blanche;
    marquee.front() = 0x7F; // the first pixel black
    marquee.back() = 0xFE;  // the last one
    EcrireImageParLignes(Chemin("g.tif"), FormatSortie::Tiff, image, {}, [&](CodeurLignes& c) {
        for (int64_t y = 0; y < image.Hauteur; ++y)
            c.Ligne(y == 0 || y == image.Hauteur - 1 ? marquee.data() : blanche.data());
    });
    EXPECT_LT(std::filesystem::file_size(Chemin("g.tif")), uint64_t{64} << 20);
    const std::vector<uint8_t> octets = Lire(Chemin("g.tif"));
    ASSERT_GE(octets.size(), 4u);
    EXPECT_EQ(octets[2], 43); // BigTIFF's version number
    const TiffLu lu = LireTiffLibtiff(Chemin("g.tif"), false);
    EXPECT_TRUE(lu.BigTiff);
    EXPECT_EQ(lu.Image.Largeur, 131072);
    EXPECT_EQ(lu.Image.Hauteur, 131072);
    EXPECT_EQ(lu.Compression, 4);
    ASSERT_GT(lu.Bandes, 1u);
    // Black is 1 in this file (min-is-white).
    const std::vector<uint8_t> premiere = LireBandeTiff(Chemin("g.tif"), 0);
    const std::vector<uint8_t> derniere = LireBandeTiff(Chemin("g.tif"), lu.Bandes - 1);
    const size_t parLigne = image.OctetsParLigne();
    ASSERT_GE(premiere.size(), 2 * parLigne);
    EXPECT_EQ(premiere[0], 0x80);
    EXPECT_EQ(premiere[parLigne - 1], 0x01);
    EXPECT_TRUE(std::all_of(premiere.begin() + static_cast<std::ptrdiff_t>(parLigne), premiere.end(),
                            [](uint8_t o) { return o == 0; }));
    ASSERT_GE(derniere.size(), parLigne);
    EXPECT_EQ(derniere[derniere.size() - parLigne], 0x80);
    EXPECT_EQ(derniere.back(), 0x01);
}

// Rows missing or in excess, or a computation that fails, write nothing
// and leave the old file as it was.
TEST_F(EcritureParLignes, LignesEnTropOuManquantesNEcriventRien) {
    const DescriptionImage image{20, 10, 600, GenreImage::Gris};
    const std::vector<uint8_t> ligne(image.OctetsParLigne(), 0x80);
    for (const FormatSortie format : {FormatSortie::Png, FormatSortie::Tiff, FormatSortie::Pdf}) {
        SCOPED_TRACE(static_cast<int>(format));
        Ecrire(Chemin("h"), {1, 2, 3});
        for (const int lignes : {9, 11}) {
            EXPECT_THROW(EcrireImageParLignes(Chemin("h"), format, image, {},
                                              [&](CodeurLignes& c) {
                                                  for (int y = 0; y < lignes; ++y) c.Ligne(ligne.data());
                                              }),
                         std::logic_error);
            EXPECT_EQ(Lire(Chemin("h")), (std::vector<uint8_t>{1, 2, 3}));
        }
        EXPECT_THROW(EcrireImageParLignes(Chemin("h"), format, image, {},
                                          [](CodeurLignes&) { throw std::runtime_error("calcul"); }),
                     std::runtime_error);
        EXPECT_EQ(Lire(Chemin("h")), (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(Contenu(), std::vector<std::string>{"h"});
    }
}

// A file with another hard link is rewritten in its own place: only once
// the whole file is encoded, so a failure leaves the old content under
// both names, and a success gives both names the file written elsewhere.
TEST_F(EcritureParLignes, CibleEnPlace) {
    const DescriptionImage image{300, 200, 600, GenreImage::Couleur};
    const auto pousser = [&](CodeurLignes& c) { PousserMotif(c, image); };
    OptionsPdf pdf;
    pdf.Page = PagePdf::Image;
    for (const FormatSortie format : {FormatSortie::Png, FormatSortie::Tiff, FormatSortie::Pdf}) {
        SCOPED_TRACE(static_cast<int>(format));
        Ecrire(Chemin("h"), {'a', 'n', 'c', 'i', 'e', 'n'});
        std::filesystem::create_hard_link(Chemin("h"), Chemin("lien"));
        EXPECT_THROW(EcrireImageParLignes(Chemin("h"), format, image, pdf,
                                          [&](CodeurLignes& c) {
                                              PousserMotif(c, DescriptionImage{300, 100, 600, GenreImage::Couleur});
                                              throw std::runtime_error("calcul");
                                          }),
                     std::runtime_error);
        EXPECT_EQ(Lire(Chemin("h")), (std::vector<uint8_t>{'a', 'n', 'c', 'i', 'e', 'n'}));
        EcrireImageParLignes(Chemin("h"), format, image, pdf, pousser);
        EcrireImageParLignes(Chemin("ailleurs"), format, image, pdf, pousser);
        const std::vector<uint8_t> attendu = Lire(Chemin("ailleurs"));
        if (format != FormatSortie::Pdf) {
            EXPECT_EQ(Lire(Chemin("h")), attendu);
        }
        EXPECT_EQ(Lire(Chemin("h")).size(), attendu.size());
        EXPECT_EQ(Lire(Chemin("lien")), Lire(Chemin("h")));
        for (const char* nom : {"h", "lien", "ailleurs"}) std::filesystem::remove(Chemin(nom));
    }
}

// A pipe or a device takes the file as it is written: the TIFF, which needs
// to seek, goes through its scratch file first.
TEST_F(EcritureParLignes, VersUnPeripherique) {
    const DescriptionImage image{50, 40, 600, GenreImage::NoirBlanc};
    for (const FormatSortie format : {FormatSortie::Png, FormatSortie::Tiff, FormatSortie::Pdf}) {
        OptionsPdf pdf;
        pdf.Page = PagePdf::Image;
        EXPECT_NO_THROW(EcrireImageParLignes("/dev/null", format, image, pdf,
                                             [&](CodeurLignes& c) { PousserMotif(c, image); }));
        EXPECT_THROW(EcrireImageParLignes("/dev/full", format, image, pdf,
                                          [&](CodeurLignes& c) { PousserMotif(c, image); }),
                     ErreurCreationFichier);
    }
}

} // namespace
} // namespace zonaplot::test
