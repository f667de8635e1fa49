// The plate is what is printed or exported: the exported image, read back by
// an independent PNG reader and propagated, gives the same light as the
// window's plate, whatever the mode and the ramp.
#include "core/reconstruction/distance.h"
#include "core/reconstruction/niveaux_imprimes.h"
#include "dossier_temporaire.h"
#include "exports/formats.h"
#include "exports/image_sortie.h"
#include "hologrammes_test.h"
#include "lecteurs_independants.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using namespace zonaplot;
using namespace zonaplot::essais;

namespace {

const std::vector<THoloObj> Points{{30, 40, 0}, {150, 120, 120}, {100, 180, 200}};

SaisieReglages Petit(bool inverser = false) {
    SaisieReglages s;
    s.CoteHolo = "120";
    s.InverserCouleurs = inverser;
    return s;
}

struct CasRampe {
    std::string nom;
    bool noirBlanc;
    int couleur1, couleur2;
    bool inverser;
};

// The grey a printer makes of an exported colour, written here on its own:
// luminance with the Rec. 709 weights.
double TransmittanceLue(Couleur c) {
    return (0.2126 * (c & 0xFF) + 0.7152 * ((c >> 8) & 0xFF) + 0.0722 * ((c >> 16) & 0xFF)) /
           255.0;
}

class PlaqueExportee : public test::DossierTemporaire,
                       public testing::WithParamInterface<CasRampe> {};

TEST_P(PlaqueExportee, LaLumiereEstCelleDeLImageExportee) {
    const CasRampe& c = GetParam();
    SaisieCouleurs k;
    k.NoirBlanc = c.noirBlanc;
    k.Couleur1 = c.couleur1;
    k.Couleur2 = c.couleur2;
    const Hologramme h = Calculer(Points, Petit(c.inverser), k);
    const int cote = h.optique.Cote;

    // Exported as the "Exporter" command writes it, read back with libpng.
    const ImageSortie sortie = DepuisImageHolo(h.image, cote, 600,
                                               GenreDesCouleurs(h.etat.Couleurs), false);
    EcrirePng(Chemin("h.png"), sortie);
    const test::ImageLue lue = test::LirePngLibpng(Chemin("h.png")).Image;
    ASSERT_EQ(lue.Largeur, cote);

    std::vector<uint8_t> exportee(static_cast<size_t>(cote) * static_cast<size_t>(cote));
    int ecartMax = 0;
    for (int y = 0; y < cote; ++y)
        for (int x = 0; x < cote; ++x) {
            const size_t k2 = static_cast<size_t>(y * cote + x);
            exportee[k2] = static_cast<uint8_t>(std::lround(255 * TransmittanceLue(lue.Pixel(x, y))));
            ecartMax = std::max(ecartMax, std::abs(int{exportee[k2]} - int{h.niveaux[k2]}));
        }
    EXPECT_EQ(ecartMax, 0);

    // Propagated, both plates give the same light.
    reconstruction::Reconstructeur r(2);
    std::vector<float> depuisFenetre, depuisFichier;
    r.Charger(h.niveaux, h.optique);
    r.Intensite(1.2, depuisFenetre);
    r.Charger(exportee, h.optique);
    r.Intensite(1.2, depuisFichier);
    ASSERT_EQ(depuisFenetre.size(), depuisFichier.size());
    for (size_t i = 0; i < depuisFichier.size(); ++i)
        ASSERT_NEAR(depuisFenetre[i], depuisFichier[i], 1e-6) << "pixel " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Reconstruction, PlaqueExportee,
    testing::Values(CasRampe{"noir_blanc", true, 0, 1, false},
                    CasRampe{"noir_blanc_inverse", true, 0, 1, true},
                    CasRampe{"noir_vers_blanc", false, 0, 1, false},
                    CasRampe{"blanc_vers_noir", false, 1, 0, false},
                    CasRampe{"blanc_vers_noir_inverse", false, 1, 0, true},
                    CasRampe{"rouge_vers_bleu", false, 2, 4, false},
                    CasRampe{"jaune_vers_violet", false, 5, 6, false},
                    CasRampe{"vert_vers_noir", false, 3, 0, false},
                    CasRampe{"rouge_uni", false, 2, 2, false}),
    [](const auto& info) { return info.param.nom; });

// A ramp from white to black prints level 0 clear: its plate is the negative
// of the black-to-white one, and so is the light's modulation.
TEST(NiveauxImprimes, UneRampeInverseeImprimeLeNegatif) {
    SaisieCouleurs inversee;
    inversee.Couleur1 = 1;
    inversee.Couleur2 = 0;
    const Hologramme droit = Calculer(Points, Petit());
    const Hologramme negatif = Calculer(Points, Petit(), inversee);
    ASSERT_EQ(droit.niveaux.size(), negatif.niveaux.size());
    int ecartMax = 0;
    for (size_t i = 0; i < droit.niveaux.size(); ++i)
        ecartMax = std::max(ecartMax, std::abs(int{droit.niveaux[i]} + int{negatif.niveaux[i]} - 255));
    // The falling ramp's channel is truncated: one level at most.
    EXPECT_LE(ecartMax, 1);
}

// Every grey prints as itself: black and white and the grey ramps are exact.
TEST(NiveauxImprimes, UnGrisEstSaPropreTransmittance) {
    for (uint32_t g = 0; g < 256; ++g)
        EXPECT_EQ(reconstruction::TransmittanceCouleur(g * 0x010101u), g);
}

TEST(NiveauxImprimes, ImageIncompleteOuCarreDuHaut) {
    const Hologramme h = Calculer(Points, Petit());
    EXPECT_THROW(reconstruction::NiveauxImprimes(h.image, 121), reconstruction::ErreurReconstruction);
    EXPECT_THROW(reconstruction::NiveauxImprimes(h.image, 0), reconstruction::ErreurReconstruction);
    // A larger image gives its top-left square, row after row.
    const auto coin = reconstruction::NiveauxImprimes(h.image, 50);
    ASSERT_EQ(coin.size(), 2500u);
    EXPECT_EQ(coin[49 * 50 + 7], h.niveaux[49 * 120 + 7]);
}

} // namespace
