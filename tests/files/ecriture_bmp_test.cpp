/*
 * Tests the safe write EcrireFichierSur, in its callback and byte forms, and the BMP coder and
 * reader built on it. Each TEST_F runs in its own folder and often puts known bytes in the target
 * first. After a failure it checks that those bytes remain and that Contenu lists no extra file.
 * CoderBmp is the reference: EcrireBmp and the row-by-row EcrireBmpParLignes must produce its
 * exact bytes, and LireBmp must give the pixels back.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "dossier_temporaire.h"
#include "files/bmp.h"
#include "files/ecriture_sure.h"
#include "files/erreurs_fichier.h"

namespace zonaplot {
namespace {

using EcritureSure = test::DossierTemporaire;

TEST_F(EcritureSure, UnEchecEnCoursDEcritureLaisseLAncienFichierIntact) {
    const auto p = Chemin("image.bmp");
    Ecrire(p, {1, 2, 3, 4});
    EXPECT_THROW(EcrireFichierSur(p,
                                  [](FluxEcriture& flux) {
                                      // 1000 bytes have already gone to the stream when the
                                      // callback throws; the exception passes through unchanged
                                      // and the 4 old bytes remain.
                                      const std::vector<uint8_t> debut(1000, 7);
                                      flux.Ecrire(debut);
                                      throw std::runtime_error("interrompu");
                                  }),
                 std::runtime_error);
    EXPECT_EQ(Lire(p), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(Contenu(), std::vector<std::string>{"image.bmp"});
}

TEST_F(EcritureSure, UnFichierImpossibleACreerEstSignaleParSonNom) {
    const std::vector<uint8_t> octets{1};
    // The name first, then the cause.
    const std::vector<std::pair<std::filesystem::path, std::string>> table{
        {Chemin("absent/image.bmp"), "Son dossier n'existe pas"}, {Dossier(), "C'est un dossier"}};
    for (const auto& [cible, cause] : table) {
        try {
            EcrireFichierSur(cible, octets);
            ADD_FAILURE() << cible;
        } catch (const ErreurCreationFichier& e) {
            EXPECT_EQ(std::string(e.what()), "Impossible de créer le fichier " + cible.string() + ". " + cause);
        }
    }
    // Refusing a folder as the target must neither remove it nor leave anything in it.
    EXPECT_TRUE(std::filesystem::is_directory(Dossier()));
    EXPECT_TRUE(Contenu().empty());
}

TEST_F(EcritureSure, UnLienSymboliqueEstSuiviPasRemplace) {
    const auto vraie = Chemin("vraie.hol");
    Ecrire(vraie, {9, 9, 9, 9, 9});
    std::filesystem::create_symlink(vraie, Chemin("lien.hol"));
    EcrireFichierSur(Chemin("lien.hol"), std::vector<uint8_t>{1, 2});
    EXPECT_TRUE(std::filesystem::is_symlink(Chemin("lien.hol")));
    EXPECT_EQ(Lire(vraie), (std::vector<uint8_t>{1, 2}));
}

TEST_F(EcritureSure, UnFichierRemplaceGardeSesDroits) {
    namespace fs = std::filesystem;
    const auto p = Chemin("scene.hol");
    Ecrire(p, {1});
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
    EcrireFichierSur(p, std::vector<uint8_t>{2, 3});
    EXPECT_EQ(Lire(p), (std::vector<uint8_t>{2, 3}));
    // Masking with perms::all keeps only the permission bits before comparing with 0600.
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(CoderBmp, EnTetesEtLignesDeBasEnHautCompleteesAQuatreOctets) {
    ImageHolo image(2, 2);
    image.FixerPixel(0, 0, 0x00332211); // top left: R 0x11, G 0x22, B 0x33
    image.FixerPixel(1, 0, 0x00000000);
    image.FixerPixel(0, 1, 0x00FFFFFF);
    image.FixerPixel(1, 1, 0x000000FF); // bottom right: red
    const std::vector<uint8_t> o = CoderBmp(image);
    // File size 70 = 54 header bytes + 2 rows of 8. Each row is 2 pixels × 3 = 6 bytes, padded to
    // 8, so the image size field reads 16. Pixels are stored B, G, R: 0x00332211 becomes 33 22 11,
    // and red 0x000000FF becomes 00 00 FF.
    const std::vector<uint8_t> attendu{
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,        // file header
        40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,       // size, width, height, planes, bits
        0, 0, 0, 0, 16, 0, 0, 0, 0xC4, 0x0E, 0, 0, 0xC4, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0, 0,               // bottom row first, 2 bytes padding
        0x33, 0x22, 0x11, 0x00, 0x00, 0x00, 0, 0,               // top row
    };
    EXPECT_EQ(o, attendu);
}

TEST_F(EcritureSure, BmpAllerRetourPourChaqueRembourrage) {
    // Widths 1 to 5 give rows of 3, 6, 9, 12 and 15 bytes, padded by 1, 2, 3, 0 and 1: every
    // padding case.
    for (int largeur = 1; largeur <= 5; ++largeur) {
        ImageHolo image(largeur, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < largeur; ++x)
                image.FixerPixel(x, y, static_cast<Couleur>((x * 70 + y * 13) | (y * 90) << 8 | (x + y) * 40 << 16));
        const auto p = Chemin("image.bmp");
        EcrireBmp(p, image);
        EXPECT_EQ(Lire(p), CoderBmp(image));
        // 54 header bytes plus three padded rows.
        EXPECT_EQ(Lire(p).size(), 54u + 3u * OctetsParLigneBmp(largeur));
        const ImageHolo relue = LireBmp(p);
        EXPECT_EQ(relue.Largeur(), largeur);
        EXPECT_EQ(relue.Hauteur(), 3);
        EXPECT_EQ(relue.Pixels(), image.Pixels()) << largeur;
    }
}

// Each channel is masked to 0xFF so that no value spills into the next channel.
ImageHolo Motif(int largeur, int hauteur) {
    ImageHolo image(largeur, hauteur);
    for (int y = 0; y < hauteur; ++y)
        for (int x = 0; x < largeur; ++x)
            image.FixerPixel(x, y, static_cast<Couleur>((x * 70 + y * 13) & 0xFF) | ((y * 90) & 0xFF) << 8 |
                                       static_cast<Couleur>(((x + y) * 40) & 0xFF) << 16);
    return image;
}

TEST_F(EcritureSure, LignesDeBasEnHautCommeLImageEntiere) {
    // Every padding, and images of several of the packets handed to the
    // file: the rows given bottom first make the same file as the image.
    for (const auto& [largeur, hauteur] : {std::pair{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {301, 1000}, {7, 12000}}) {
        const ImageHolo image = Motif(largeur, hauteur);
        const auto p = Chemin("image.bmp");
        // The callback hands rows from y = hauteur − 1 down to 0, the bottom-first order the file
        // stores them in.
        EcrireBmpParLignes(p, largeur, hauteur, [&](SortieImage& sortie) {
            for (int y = hauteur - 1; y >= 0; --y) sortie.Ligne(y, image.Ligne(y), largeur);
        });
        EXPECT_EQ(Lire(p), CoderBmp(image)) << largeur << " x " << hauteur;
        // EcrireBmp over the row-written file must also give CoderBmp's bytes.
        EcrireBmp(p, image);
        EXPECT_EQ(Lire(p), CoderBmp(image)) << largeur << " x " << hauteur;
    }
}

TEST_F(EcritureSure, LignesHorsDOrdreOuManquantesNEcriventRien) {
    const ImageHolo image = Motif(6, 4);
    const auto p = Chemin("image.bmp");
    Ecrire(p, {1, 2, 3});
    // Each sequence breaks the bottom-to-top order once: row 0 missing, top row first, row 2
    // twice, row 0 twice.
    const std::vector<std::vector<int>> suites{{3, 2, 1}, {0, 1, 2, 3}, {3, 2, 2, 1, 0}, {3, 2, 1, 0, 0}};
    for (const std::vector<int>& suite : suites) {
        EXPECT_THROW(EcrireBmpParLignes(p, 6, 4,
                                        [&](SortieImage& sortie) {
                                            for (int y : suite) sortie.Ligne(y, image.Ligne(y % 4), 6);
                                        }),
                     std::logic_error);
        EXPECT_EQ(Lire(p), (std::vector<uint8_t>{1, 2, 3}));
    }
    // An exception from the row callback itself must also leave the old file.
    EXPECT_THROW(EcrireBmpParLignes(p, 6, 4, [](SortieImage&) { throw std::runtime_error("calcul"); }),
                 std::runtime_error);
    EXPECT_EQ(Lire(p), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(Contenu(), std::vector<std::string>{"image.bmp"});
}

TEST(DecoderBmp, RefuseCeQuiNEstPasUnBitmap24BitsComplet) {
    std::vector<uint8_t> bon = CoderBmp(ImageHolo(3, 3));
    EXPECT_EQ(DecoderBmp(bon).Largeur(), 3);
    // One byte short of the last row.
    std::vector<uint8_t> coupe(bon.begin(), bon.end() - 1);
    EXPECT_THROW(DecoderBmp(coupe), Efichier);
    std::vector<uint8_t> huitBits = bon;
    // Offset 28 holds the bits per pixel, 24 in a valid file.
    huitBits[28] = 8;
    EXPECT_THROW(DecoderBmp(huitBits), Efichier);
    std::vector<uint8_t> geant = bon;
    // The width takes offsets 18 to 21, so byte 21 is its highest.
    geant[21] = 0x7F; // width near 2^31
    EXPECT_THROW(DecoderBmp(geant), Efichier);
    // Only the two signature bytes.
    EXPECT_THROW(DecoderBmp(std::vector<uint8_t>{'B', 'M'}), Efichier);
}

} // namespace
} // namespace zonaplot
