// Every export read back by a reader that is not its writer: same pixels,
// the resolution of the computation, the exact physical size.
#include "dossier_temporaire.h"
#include "exports/formats.h"
#include "exports/image_sortie.h"
#include "files/erreurs_fichier.h"
#include "lecteurs_independants.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace zonaplot::test {
namespace {

// A picture no symmetry hides: a turned or shifted copy differs from it.
ImageHolo Motif(int cote, GenreImage genre) {
    ImageHolo image(cote, cote);
    for (int y = 0; y < cote; ++y) {
        for (int x = 0; x < cote; ++x) {
            const int v = (x * 7 + y * 13 + x * y) % 256;
            Couleur c = Blanc;
            switch (genre) {
            case GenreImage::NoirBlanc:
                c = (x * x + 3 * y) % 5 < 2 ? Noir : Blanc;
                break;
            case GenreImage::Gris:
                c = static_cast<Couleur>(v) * 0x010101u;
                break;
            case GenreImage::Couleur:
                c = static_cast<Couleur>(v | (255 - v) << 8 | ((x * 3) % 256) << 16);
                break;
            }
            image.FixerPixel(x, y, c);
        }
    }
    return image;
}

struct Cas {
    GenreImage genre;
    int cote;
    int resolution;
    bool miroir;
};

std::string Nom(const Cas& c) {
    const char* genres[] = {"NoirBlanc", "Gris", "Couleur"};
    return std::string(genres[static_cast<int>(c.genre)]) + "_" + std::to_string(c.cote) + "_" +
           std::to_string(c.resolution) + (c.miroir ? "_miroir" : "");
}

const Cas TousLesCas[] = {
    {GenreImage::NoirBlanc, 37, 600, false}, {GenreImage::NoirBlanc, 64, 2400, true},
    {GenreImage::NoirBlanc, 1, 1200, false}, {GenreImage::Gris, 37, 300, false},
    {GenreImage::Gris, 50, 1200, true},      {GenreImage::Couleur, 37, 600, false},
    {GenreImage::Couleur, 41, 96, true},
};

class Export : public DossierTemporaire, public ::testing::WithParamInterface<Cas> {
  protected:
    void SetUp() override {
        DossierTemporaire::SetUp();
        const Cas& c = GetParam();
        source = Motif(c.cote, c.genre);
        image = DepuisImageHolo(source, c.cote, c.resolution, c.genre, c.miroir);
    }
    // The pixel the file must hold at (x, y).
    Couleur Attendu(int x, int y) const {
        const Cas& c = GetParam();
        return source.Pixel(c.miroir ? c.cote - 1 - x : x, y);
    }
    void ComparerPixels(const ImageLue& lue) const {
        const int cote = GetParam().cote;
        ASSERT_EQ(lue.Largeur, cote);
        ASSERT_EQ(lue.Hauteur, cote);
        int differents = 0;
        for (int y = 0; y < cote; ++y)
            for (int x = 0; x < cote; ++x)
                if (lue.Pixel(x, y) != Attendu(x, y) && ++differents < 4)
                    ADD_FAILURE() << "(" << x << ", " << y << ") " << std::hex << lue.Pixel(x, y)
                                  << " au lieu de " << Attendu(x, y);
        EXPECT_EQ(differents, 0);
    }
    ImageHolo source;
    ImageSortie image;
};

TEST_P(Export, PngRelu) {
    const Cas& c = GetParam();
    EcrirePng(Chemin("h.png"), image);
    const PngLu lu = LirePngLibpng(Chemin("h.png"));
    // Black and white: 1-bit grey, 8 times smaller in a RIP's memory.
    EXPECT_EQ(lu.Bits, c.genre == GenreImage::NoirBlanc ? 1 : 8);
    EXPECT_EQ(lu.Couleur, c.genre == GenreImage::Couleur ? 2 : 0);
    ComparerPixels(lu.Image);
    // pHYs holds whole pixels per metre: the side read back from it is
    // within 1/100 of a dot of the side at the computed resolution.
    ASSERT_TRUE(lu.Metres);
    EXPECT_EQ(lu.ParMetreX, lu.ParMetreY);
    const double pouces = c.cote / (lu.ParMetreX * 0.0254);
    EXPECT_NEAR(pouces * c.resolution, c.cote, 0.01);
}

TEST_P(Export, TiffRelu) {
    const Cas& c = GetParam();
    EcrireTiff(Chemin("h.tif"), image);
    const TiffLu lu = LireTiffLibtiff(Chemin("h.tif"));
    if (c.genre == GenreImage::NoirBlanc) {
        EXPECT_EQ(lu.Bits, 1);
        EXPECT_EQ(lu.Compression, 4); // CCITT Group 4
    } else {
        EXPECT_EQ(lu.Bits, 8);
        EXPECT_EQ(lu.Compression, 5); // LZW
        EXPECT_EQ(lu.Predicteur, 2);  // horizontal differencing
    }
    EXPECT_EQ(lu.Echantillons, c.genre == GenreImage::Couleur ? 3 : 1);
    EXPECT_EQ(lu.Unite, 2); // inch
    EXPECT_EQ(lu.ResolutionX, static_cast<float>(c.resolution));
    EXPECT_EQ(lu.ResolutionY, static_cast<float>(c.resolution));
    ComparerPixels(lu.Image);
}

TEST_P(Export, PdfPageImageRelu) {
    const Cas& c = GetParam();
    OptionsPdf options;
    options.Page = PagePdf::Image;
    EcrirePdf(Chemin("h.pdf"), image, options);
    double largeur = 0, hauteur = 0;
    TaillePagePdf(Chemin("h.pdf"), largeur, hauteur);
    // The page is the image: its side in dots, to 1/100 of a dot.
    EXPECT_NEAR(largeur / 72 * c.resolution, c.cote, 0.01);
    EXPECT_NEAR(hauteur / 72 * c.resolution, c.cote, 0.01);
    const std::vector<ImagePdf> images = ListerImagesPdf(Chemin("h.pdf"));
    ASSERT_EQ(images.size(), 1u);
    const ImagePdf& im = images[0];
    EXPECT_EQ(im.Interp, "no");
    EXPECT_EQ(im.Largeur, c.cote);
    EXPECT_EQ(im.Hauteur, c.cote);
    EXPECT_EQ(im.PpiX, c.resolution);
    EXPECT_EQ(im.PpiY, c.resolution);
    switch (c.genre) {
    case GenreImage::NoirBlanc:
        EXPECT_EQ(im.Bits, 1);
        break;
    case GenreImage::Gris:
        EXPECT_EQ(im.Bits, 8);
        EXPECT_EQ(im.Composantes, 1);
        break;
    case GenreImage::Couleur:
        EXPECT_EQ(im.Bits, 8);
        EXPECT_EQ(im.Composantes, 3);
        break;
    }
    ComparerPixels(ExtraireImagePdf(Chemin("h.pdf"), Dossier()));
}

TEST_P(Export, PdfA4CentreAvecLegende) {
    const Cas& c = GetParam();
    OptionsPdf options;
    options.Legende = TexteLegende("essai.hol", c.cote, c.resolution, 632.8e-9, "16/12/2026", ',');
    EcrirePdf(Chemin("h.pdf"), image, options);
    double largeur = 0, hauteur = 0;
    TaillePagePdf(Chemin("h.pdf"), largeur, hauteur);
    EXPECT_NEAR(largeur, 210 / 25.4 * 72, 0.01);
    EXPECT_NEAR(hauteur, 297 / 25.4 * 72, 0.01);
    // The image's placement: a square of the exact side (to 1/100 of a
    // dot), centred to within a dot, its corner on the page's grid of dots
    // counted from the top-left corner as a RIP counts them.
    const std::vector<std::vector<double>> matrices = MatricesPdf(Chemin("h.pdf"));
    ASSERT_EQ(matrices.size(), 1u);
    const std::vector<double>& m = matrices[0];
    const double point = 72.0 / c.resolution; // one dot
    EXPECT_NEAR(m[0], c.cote * point, 0.01 * point);
    EXPECT_NEAR(m[3], c.cote * point, 0.01 * point);
    EXPECT_EQ(m[1], 0);
    EXPECT_EQ(m[2], 0);
    EXPECT_NEAR(m[4], (largeur - m[0]) / 2, point);
    // pdfinfo rounds the page's size; A4 is 297 mm high.
    const double gauche = m[4] / point, haut = (297 / 25.4 * 72 - m[5] - m[3]) / point;
    EXPECT_NEAR(gauche, std::round(gauche), 1e-3);
    EXPECT_NEAR(haut, std::round(haut), 1e-3);
    const std::vector<ImagePdf> images = ListerImagesPdf(Chemin("h.pdf"));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].Interp, "no");
    EXPECT_EQ(images[0].Bits, c.genre == GenreImage::NoirBlanc ? 1 : 8);
    ComparerPixels(ExtraireImagePdf(Chemin("h.pdf"), Dossier()));
    // Black is DeviceGray 0 (pure K on a CMYK device), for the mask and
    // the caption alike, and the page has no transparency group.
    for (const std::string& contenu : ContenusPdf(Chemin("h.pdf"))) {
        std::istringstream mots(contenu);
        for (std::string mot; mots >> mot;)
            EXPECT_TRUE(mot != "rg" && mot != "RG" && mot != "k" && mot != "K" && mot != "cs" && mot != "sc")
                << mot;
        if (c.genre == GenreImage::NoirBlanc) {
            EXPECT_NE(contenu.find("0 g\n/Im0 Do"), std::string::npos) << contenu;
        }
        EXPECT_NE(contenu.find("BT\n0 g\n"), std::string::npos) << contenu;
    }
    std::ifstream f(Chemin("h.pdf"), std::ios::binary);
    const std::string octets((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(octets.find("/Group"), std::string::npos);
    const std::string texte = Sortie("pdftotext " + Guillemets(Chemin("h.pdf")) + " -");
    EXPECT_NE(texte.find("essai.hol"), std::string::npos) << texte;
    EXPECT_NE(texte.find(std::to_string(c.resolution) + " ppp"), std::string::npos) << texte;
    EXPECT_NE(texte.find("632,8 nm"), std::string::npos) << texte;
}

INSTANTIATE_TEST_SUITE_P(Formats, Export, ::testing::ValuesIn(TousLesCas),
                         [](const ::testing::TestParamInfo<Cas>& i) { return Nom(i.param); });

// Without a caption the page holds only the image. A standard page keeps
// its size: the margins shrink for an image that nearly fills it, and an
// image larger than the page is refused.
TEST_F(DossierTemporaire, PdfPageFixeOuRefus) {
    const ImageSortie petite =
        DepuisImageHolo(Motif(30, GenreImage::NoirBlanc), 30, 600, GenreImage::NoirBlanc, false);
    OptionsPdf options;
    options.Page = PagePdf::Letter;
    EcrirePdf(Chemin("l.pdf"), petite, options);
    double largeur = 0, hauteur = 0;
    TaillePagePdf(Chemin("l.pdf"), largeur, hauteur);
    EXPECT_EQ(largeur, 612);
    EXPECT_EQ(hauteur, 792);
    EXPECT_EQ(Sortie("pdftotext " + Guillemets(Chemin("l.pdf")) + " -").find_first_not_of("\f\n "),
              std::string::npos);

    struct Page {
        PagePdf page;
        double largeur, hauteur; // points
        int tient, tientPas;     // sides at 60 dpi: the largest that fits, one too many
    };
    const Page pages[] = {
        {PagePdf::A4, 210 / 25.4 * 72, 297 / 25.4 * 72, 496, 497},
        {PagePdf::A3, 297 / 25.4 * 72, 420 / 25.4 * 72, 701, 702},
        {PagePdf::Letter, 612, 792, 510, 511},
    };
    options.Legende = "légende";
    for (const Page& p : pages) {
        SCOPED_TRACE(p.largeur);
        options.Page = p.page;
        const ImageSortie juste =
            DepuisImageHolo(Motif(p.tient, GenreImage::Gris), p.tient, 60, GenreImage::Gris, false);
        EcrirePdf(Chemin("j.pdf"), juste, options);
        TaillePagePdf(Chemin("j.pdf"), largeur, hauteur);
        EXPECT_NEAR(largeur, p.largeur, 0.01);
        EXPECT_NEAR(hauteur, p.hauteur, 0.01);
        const std::vector<std::vector<double>> m = MatricesPdf(Chemin("j.pdf"));
        ASSERT_EQ(m.size(), 1u);
        EXPECT_GE(m[0][4], 0);
        EXPECT_LE(m[0][4] + m[0][0], largeur + 1e-6);
        EXPECT_NE(Sortie("pdftotext " + Guillemets(Chemin("j.pdf")) + " -").find("légende"),
                  std::string::npos);

        const ImageSortie trop = DepuisImageHolo(Motif(p.tientPas, GenreImage::Gris), p.tientPas,
                                                 60, GenreImage::Gris, false);
        std::filesystem::remove(Chemin("t.pdf"));
        try {
            EcrirePdf(Chemin("t.pdf"), trop, options);
            ADD_FAILURE() << "page agrandie au lieu d'un refus";
        } catch (const Erreur& e) {
            EXPECT_NE(std::string(e.what()).find("ne tient pas"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(std::filesystem::exists(Chemin("t.pdf")));
    }
}

// The same image gives the same bytes; the creation date alone follows
// the clock, or SOURCE_DATE_EPOCH when it is set.
TEST(FormatsSortie, PdfReproductible) {
    const ImageSortie image =
        DepuisImageHolo(Motif(40, GenreImage::Couleur), 40, 600, GenreImage::Couleur, false);
    OptionsPdf options;
    options.Legende = "essai.hol";
    const auto sansDate = [](std::vector<uint8_t> octets) {
        std::string t(octets.begin(), octets.end());
        const size_t d = t.find("/CreationDate (D:");
        EXPECT_NE(d, std::string::npos);
        if (d != std::string::npos) t.erase(d, t.find(')', d) - d);
        return t;
    };
    ::unsetenv("SOURCE_DATE_EPOCH");
    const std::vector<uint8_t> maintenant = CoderPdf(image, options);
    ::setenv("SOURCE_DATE_EPOCH", "1000000000", 1);
    const std::vector<uint8_t> fixe = CoderPdf(image, options);
    EXPECT_EQ(fixe, CoderPdf(image, options));
    EXPECT_EQ(sansDate(maintenant), sansDate(fixe));
    const std::string texte(fixe.begin(), fixe.end());
    EXPECT_NE(texte.find("/CreationDate (D:20010909014640Z)"), std::string::npos);
    ::unsetenv("SOURCE_DATE_EPOCH");
}

// The files go through the safe writer: a place that cannot be written
// leaves what was there, and a device is written as it is.
TEST_F(DossierTemporaire, CiblesHostiles) {
    const ImageSortie image =
        DepuisImageHolo(Motif(20, GenreImage::Gris), 20, 600, GenreImage::Gris, false);
    const auto ecrire = [&](FormatSortie f, const std::filesystem::path& p) {
        switch (f) {
        case FormatSortie::Png:
            EcrirePng(p, image);
            break;
        case FormatSortie::Tiff:
            EcrireTiff(p, image);
            break;
        default:
            EcrirePdf(p, image, {});
            break;
        }
    };
    for (const FormatSortie f : {FormatSortie::Png, FormatSortie::Tiff, FormatSortie::Pdf}) {
        EXPECT_THROW(ecrire(f, "/dev/full"), ErreurCreationFichier);
        EXPECT_THROW(ecrire(f, Chemin("absent") / "h"), ErreurCreationFichier);
        EXPECT_THROW(ecrire(f, Dossier()), ErreurCreationFichier);
        ecrire(f, "/dev/null");
        Ecrire(Chemin("lecture-seule"), {1, 2, 3});
        std::filesystem::permissions(Chemin("lecture-seule"), std::filesystem::perms::owner_read);
        if (::access(Chemin("lecture-seule").c_str(), W_OK) != 0) {
            EXPECT_THROW(ecrire(f, Chemin("lecture-seule")), ErreurCreationFichier);
            EXPECT_EQ(Lire(Chemin("lecture-seule")), (std::vector<uint8_t>{1, 2, 3}));
        }
        std::filesystem::remove(Chemin("lecture-seule"));
        // A dangling link creates the file it names.
        std::filesystem::create_symlink(Chemin("cible"), Chemin("lien"));
        ecrire(f, Chemin("lien"));
        EXPECT_TRUE(std::filesystem::is_regular_file(Chemin("cible")));
        std::filesystem::remove(Chemin("lien"));
        std::filesystem::remove(Chemin("cible"));
    }
}

TEST(FormatsSortie, ExtensionsEtPages) {
    struct {
        const char* nom;
        std::optional<FormatSortie> format;
    } const noms[] = {{"a.bmp", FormatSortie::Bmp},
                      {"a.PNG", FormatSortie::Png},
                      {"a.tif", FormatSortie::Tiff},
                      {"a.Tiff", FormatSortie::Tiff},
                      {"dossier.pdf/a.pdf", FormatSortie::Pdf},
                      {"a.jpg", std::nullopt},
                      {"pdf", std::nullopt},
                      {"a.tiff.gz", std::nullopt}};
    for (const auto& n : noms)
        EXPECT_EQ(FormatDepuisExtension(n.nom), n.format) << n.nom;
    EXPECT_EQ(PageDepuisNom("a4"), PagePdf::A4);
    EXPECT_EQ(PageDepuisNom("A3"), PagePdf::A3);
    EXPECT_EQ(PageDepuisNom("letter"), PagePdf::Letter);
    EXPECT_EQ(PageDepuisNom("Image"), PagePdf::Image);
    EXPECT_EQ(PageDepuisNom("A5"), std::nullopt);
}

// A grey ramp is stored grey; any other pair of colours in colour.
TEST(FormatsSortie, GenreDesCouleurs) {
    struct {
        bool noirBlanc;
        int c1, c2;
        GenreImage genre;
    } const cas[] = {{true, 2, 3, GenreImage::NoirBlanc}, {false, 0, 1, GenreImage::Gris},
                     {false, 1, 0, GenreImage::Gris},     {false, 0, 0, GenreImage::Gris},
                     {false, 0, 2, GenreImage::Couleur},  {false, 5, 1, GenreImage::Couleur}};
    for (const auto& c : cas) {
        EtatCouleurs etat;
        PreparerCouleurs(c.noirBlanc, c.c1, c.c2, etat);
        EXPECT_EQ(GenreDesCouleurs(etat), c.genre) << c.c1 << "," << c.c2;
    }
}

} // namespace
} // namespace zonaplot::test
