#include "core/vues.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace zonaplot {
namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels PixelsDeCouleur(const VueRaster& vue, Couleur c) {
    Pixels res;
    for (int y = 0; y < VueRaster::Cote; ++y)
        for (int x = 0; x < VueRaster::Cote; ++x)
            if (vue.Pixel(x, y) == c) res.insert({x, y});
    return res;
}

// The disc around (h, v), cut at the view's edges.
Pixels DisqueDansLaVue(int h, int v) {
    Pixels res;
    for (int dx = -4; dx <= 4; ++dx)
        for (int dy = -4; dy <= 4; ++dy)
            if (dx * dx + dy * dy < 25 && VueRaster::Contient(h + dx, v + dy))
                res.insert({h + dx, v + dy});
    return res;
}

TEST(OffsetsMarque, DisqueDe69PixelsParColonnesPuisLignes) {
    // Row lengths by dx: dy over -4..4 for |dx| <= 2, -3..3 for 3, -2..2 for 4.
    std::vector<std::pair<int, int>> attendu;
    for (int dx = -4; dx <= 4; ++dx) {
        const int a = std::abs(dx);
        const int borne = a <= 2 ? 4 : (a == 3 ? 3 : 2);
        for (int dy = -borne; dy <= borne; ++dy) attendu.push_back({dx, dy});
    }
    std::vector<std::pair<int, int>> obtenu;
    for (const auto& d : OffsetsMarque) obtenu.push_back({d.dx, d.dy});
    EXPECT_EQ(obtenu.size(), 69u);
    EXPECT_EQ(obtenu, attendu);
}

// The mark around a plotted point, at the centre, at corners and at edges:
// exactly the part of the disc inside each view turns yellow, the point stays
// black, nothing else changes; removing it gives back white views.
TEST(MarquerSelection, SeulLaPartieDuDisqueDansLaVue) {
    const THoloObj cas[] = {
        {100, 100, 100}, {0, 0, 0}, {200, 200, 200}, {0, 200, 100}, {2, 100, 198}, {4, 4, 196},
    };
    for (const THoloObj& p : cas) {
        SCOPED_TRACE(testing::Message() << "point " << int(p.X) << "," << int(p.Y) << "," << int(p.Z));
        Vues vues;
        vues.Tracer(p);
        vues.MarquerSelection(p);
        for (Vue vue : {Vue::XY, Vue::ZY}) {
            const int h = vue == Vue::XY ? p.X : p.Z;
            Pixels jaunes = DisqueDansLaVue(h, p.Y);
            jaunes.erase({h, p.Y});
            EXPECT_EQ(PixelsDeCouleur(vues.De(vue), Jaune), jaunes);
            EXPECT_EQ(PixelsDeCouleur(vues.De(vue), Noir), (Pixels{{h, p.Y}}));
            EXPECT_EQ(PixelsDeCouleur(vues.De(vue), Blanc).size(),
                      201u * 201u - jaunes.size() - 1u);
        }
        vues.EffacerMarque(p);
        EXPECT_EQ(PixelsDeCouleur(vues.ImageXY, Jaune).size(), 0u);
        EXPECT_EQ(PixelsDeCouleur(vues.ImageZY, Jaune).size(), 0u);
        EXPECT_EQ(PixelsDeCouleur(vues.ImageXY, Noir), (Pixels{{p.X, p.Y}}));
    }
}

TEST(MarquerSelection, CoinLeQuartDuDisqueSoit21PixelsJaunes) {
    Vues vues;
    const THoloObj coin{0, 0, 0};
    vues.Tracer(coin);
    vues.MarquerSelection(coin);
    EXPECT_EQ(PixelsDeCouleur(vues.ImageXY, Jaune).size(), 21u);
    EXPECT_EQ(PixelsDeCouleur(vues.ImageZY, Jaune).size(), 21u);
    // Nothing wrapped onto the opposite edges.
    for (int i = 0; i < VueRaster::Cote; ++i) {
        EXPECT_EQ(vues.ImageXY.Pixel(200, i), Blanc);
        EXPECT_EQ(vues.ImageXY.Pixel(i, 200), Blanc);
    }
}

TEST(MarquerSelection, AutrePointDansLeDisqueResteNoir) {
    Vues vues;
    const THoloObj selection{100, 100, 100};
    const THoloObj voisin{102, 97, 60}; // inside the front disc only
    vues.Tracer(selection);
    vues.Tracer(voisin);
    vues.MarquerSelection(selection);
    EXPECT_EQ(vues.ImageXY.Pixel(102, 97), Noir);
    EXPECT_EQ(vues.ImageXY.Pixel(101, 97), Jaune);
    vues.EffacerMarque(selection);
    EXPECT_EQ(vues.ImageXY.Pixel(102, 97), Noir);
    EXPECT_EQ(vues.ImageZY.Pixel(60, 97), Noir);
    EXPECT_EQ(PixelsDeCouleur(vues.ImageXY, Noir), (Pixels{{100, 100}, {102, 97}}));
    EXPECT_EQ(PixelsDeCouleur(vues.ImageXY, Jaune).size(), 0u);
}

TEST(EffacerMarque, PixelDevenuNoirEntreTempsResteNoir) {
    Vues vues;
    const THoloObj p{50, 50, 50};
    vues.Tracer(p);
    vues.MarquerSelection(p);
    vues.ImageXY.FixerPixel(53, 52, Noir);
    vues.ImageZY.FixerPixel(46, 50, Noir);
    vues.EffacerMarque(p);
    EXPECT_EQ(PixelsDeCouleur(vues.ImageXY, Noir), (Pixels{{50, 50}, {53, 52}}));
    EXPECT_EQ(PixelsDeCouleur(vues.ImageZY, Noir), (Pixels{{50, 50}, {46, 50}}));
    EXPECT_EQ(PixelsDeCouleur(vues.ImageXY, Jaune).size(), 0u);
    EXPECT_EQ(PixelsDeCouleur(vues.ImageZY, Jaune).size(), 0u);
}

TEST(MarquerSelection, NeRepeintQueLeBlanc) {
    // A pixel of another colour inside the disc (what a read outside would
    // give, say) is neither marked nor erased.
    Vues vues;
    const THoloObj p{100, 100, 100};
    const Couleur autre = 0x123456;
    vues.ImageXY.FixerPixel(101, 101, autre);
    vues.MarquerSelection(p);
    EXPECT_EQ(vues.ImageXY.Pixel(101, 101), autre);
    vues.EffacerMarque(p);
    EXPECT_EQ(vues.ImageXY.Pixel(101, 101), autre);
}

// Releasing the selected point's pixel: white only when no other point lies
// on it in that view, asked on the stored coordinates.
TEST(Liberer, BlancSeulementSiPersonneNePartageLePixel) {
    struct Cas {
        const char* nom;
        THoloObj autre;
        Couleur xy, zy;
    } const cas[] = {
        {"loin", {10, 10, 10}, Blanc, Blanc},
        {"meme XY, autre Z", {100, 100, 40}, Noir, Blanc},
        {"meme ZY, autre X", {40, 100, 100}, Blanc, Noir},
        {"meme point", {100, 100, 100}, Noir, Noir},
        {"meme X et Z, autre Y", {100, 101, 100}, Blanc, Blanc},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Scene scene;
        const THoloObj s{100, 100, 100};
        Vues vues;
        for (const THoloObj& p : {c.autre, s}) {
            scene.Ajouter(p);
            vues.Tracer(p);
        }
        vues.LibererXY(scene);
        vues.LibererZY(scene);
        EXPECT_EQ(vues.ImageXY.Pixel(100, 100), c.xy);
        EXPECT_EQ(vues.ImageZY.Pixel(100, 100), c.zy);
    }
}

TEST(Vues, EffacerRendLesDeuxVuesBlanches) {
    Vues vues;
    const THoloObj p{3, 4, 5};
    vues.Tracer(p);
    vues.MarquerSelection(p);
    vues.Effacer();
    EXPECT_EQ(PixelsDeCouleur(vues.ImageXY, Blanc).size(), 201u * 201u);
    EXPECT_EQ(PixelsDeCouleur(vues.ImageZY, Blanc).size(), 201u * 201u);
}

} // namespace
} // namespace zonaplot
