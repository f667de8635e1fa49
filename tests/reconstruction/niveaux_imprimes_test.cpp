// The plate read back from the hologram window's image: the computation's
// levels whatever the screen colours, black and white as 0 and 255.
#include "core/reconstruction/distance.h"
#include "core/reconstruction/niveaux_imprimes.h"
#include "hologrammes_test.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace zonaplot;
using namespace zonaplot::essais;

namespace {

const std::vector<THoloObj> Points{{30, 40, 0}, {150, 120, 120}, {100, 180, 200}};

SaisieReglages Petit() {
    SaisieReglages s;
    s.CoteHolo = "120";
    return s;
}

TEST(NiveauxImprimes, LesCouleursDEcranNeChangentPasLaPlaque) {
    const Hologramme gris = Calculer(Points, Petit()); // "Noir" to "Blanc": the level itself
    struct Cas {
        int couleur1, couleur2;
    };
    // "Blanc" to "Noir", "Rouge" to "Bleu", "Jaune" to "Violet", "Vert" to "Noir".
    for (const Cas c : {Cas{1, 0}, Cas{2, 4}, Cas{5, 6}, Cas{3, 0}}) {
        SaisieCouleurs k;
        k.Couleur1 = c.couleur1;
        k.Couleur2 = c.couleur2;
        const Hologramme h = Calculer(Points, Petit(), k);
        ASSERT_EQ(h.niveaux.size(), gris.niveaux.size());
        int ecartMax = 0;
        for (size_t i = 0; i < h.niveaux.size(); ++i)
            ecartMax = std::max(ecartMax, std::abs(int{h.niveaux[i]} - int{gris.niveaux[i]}));
        // A falling channel gives the level rounded up rather than down.
        EXPECT_LE(ecartMax, 1) << c.couleur1 << " -> " << c.couleur2;
    }
}

TEST(NiveauxImprimes, NoirEtBlanc) {
    SaisieCouleurs nb;
    nb.NoirBlanc = true;
    const Hologramme h = Calculer(Points, Petit(), nb);
    bool noir = false, blanc = false;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) {
            const uint8_t n = h.niveaux[static_cast<size_t>(y * 120 + x)];
            EXPECT_EQ(n, h.image.Pixel(x, y) == Blanc ? 255 : 0);
            noir |= n == 0;
            blanc |= n == 255;
        }
    EXPECT_TRUE(noir && blanc);
}

TEST(NiveauxImprimes, RampeDUneSeuleCouleurOuImageIncomplete) {
    SaisieCouleurs k;
    k.Couleur1 = k.Couleur2 = 2; // "Rouge" to "Rouge"
    Hologramme h = Calculer(Points, Petit());
    EtatCouleurs uni;
    PreparerCouleurs(false, 2, 2, uni);
    EXPECT_THROW(reconstruction::NiveauxImprimes(h.image, 120, uni),
                 reconstruction::ErreurReconstruction);
    EXPECT_THROW(reconstruction::NiveauxImprimes(h.image, 121, h.etat.Couleurs),
                 reconstruction::ErreurReconstruction);
    EXPECT_THROW(reconstruction::NiveauxImprimes(h.image, 0, h.etat.Couleurs),
                 reconstruction::ErreurReconstruction);
    // A larger image gives its top-left square, row after row.
    const auto coin = reconstruction::NiveauxImprimes(h.image, 50, h.etat.Couleurs);
    ASSERT_EQ(coin.size(), 2500u);
    EXPECT_EQ(coin[49 * 50 + 7], h.niveaux[49 * 120 + 7]);
}

} // namespace
