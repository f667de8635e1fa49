// The hologram of a point, as the engine computes it and as it would be
// printed, focuses at the point's distance, at the zone's centre; two points
// at different depths each focus at their own. In 256 levels and in black
// and white, with and without "Inverser couleurs".
#include "core/reconstruction/distance.h"
#include "core/zones.h"
#include "hologrammes_test.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace zonaplot;
using namespace zonaplot::essais;
using reconstruction::Reconstructeur;

namespace {

struct CasImpression {
    std::string nom;
    bool noirBlanc;
    bool inverser;
    bool fondBlanc;
};

SaisieReglages Reglages(const CasImpression& c) {
    SaisieReglages s; // 600 ppp, 632.8 nm, side 300, Z from 1 m to 1.5 m
    s.InverserCouleurs = c.inverser;
    s.FondBlanc = c.fondBlanc;
    return s;
}

SaisieCouleurs Couleurs(const CasImpression& c) {
    SaisieCouleurs k;
    k.NoirBlanc = c.noirBlanc;
    return k;
}

class Foyer : public testing::TestWithParam<CasImpression> {};

TEST_P(Foyer, UnPointSeConcentreASaDistanceAuCentreDeSaZone) {
    const SaisieReglages saisie = Reglages(GetParam());
    // A point off the middle, halfway in depth: 1.25 m.
    const std::vector<THoloObj> points{{70, 130, 100}};
    const Hologramme h = Calculer(points, saisie, Couleurs(GetParam()));
    const THoloProp zone = ZoneDuPoint(points[0], h.etat.Reglages);
    const double z = 100 * h.etat.Reglages.PasZ + h.etat.Reglages.PositionZ;
    ASSERT_NEAR(z, 1.25, 1e-12);

    Reconstructeur r(2);
    r.Charger(h.niveaux, h.optique);
    std::vector<float> i;
    r.Intensite(z, i);
    const Pic pic = PicAutour(i, h.optique.Cote, 0, 0);
    EXPECT_LE(std::abs(pic.x - zone.X), 1) << "pic en " << pic.x << ", " << pic.y;
    EXPECT_LE(std::abs(pic.y - zone.Y), 1) << "pic en " << pic.x << ", " << pic.y;

    const double auFoyer = Nettete(i, h.optique.Cote, zone.X, zone.Y);
    for (const double facteur : {0.8, 1.25}) {
        r.Intensite(z * facteur, i);
        const double ailleurs = Nettete(i, h.optique.Cote, zone.X, zone.Y);
        EXPECT_GE(auFoyer, 3 * ailleurs) << "à " << facteur << " fois la distance";
    }
}

TEST_P(Foyer, DeuxPointsChacunNetASaProfondeurFlouALAutre) {
    const SaisieReglages saisie = Reglages(GetParam());
    // Side by side, at 1 m and 1.5 m.
    const std::vector<THoloObj> points{{40, 100, 0}, {160, 100, 200}};
    const Hologramme h = Calculer(points, saisie, Couleurs(GetParam()));
    const int cote = h.optique.Cote;
    Reconstructeur r(2);
    r.Charger(h.niveaux, h.optique);
    std::vector<float> proche, loin;
    r.Intensite(1.0, proche);
    r.Intensite(1.5, loin);
    for (size_t k = 0; k < points.size(); ++k) {
        const THoloProp zone = ZoneDuPoint(points[k], h.etat.Reglages);
        const std::vector<float>& sienne = k == 0 ? proche : loin;
        const std::vector<float>& autre = k == 0 ? loin : proche;
        EXPECT_GE(Nettete(sienne, cote, zone.X, zone.Y), 3 * Nettete(autre, cote, zone.X, zone.Y))
            << "point " << k;
        // At its own distance, the point is the brightest spot of its half.
        const Pic pic = PicAutour(sienne, cote, zone.X, zone.Y, cote / 4);
        EXPECT_LE(std::abs(pic.x - zone.X), 1) << "point " << k;
        EXPECT_LE(std::abs(pic.y - zone.Y), 1) << "point " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Reconstruction, Foyer,
                         testing::Values(CasImpression{"niveaux", false, false, false},
                                         CasImpression{"niveaux_inverses", false, true, false},
                                         CasImpression{"noir_blanc", true, false, false},
                                         CasImpression{"noir_blanc_inverse", true, true, false},
                                         CasImpression{"noir_blanc_fond_blanc", true, false, true}),
                         [](const auto& info) { return info.param.nom; });

// Black and white with "Inverser couleurs" swaps black and white inside the
// discs only: the reconstructions differ, so the plate really is read from
// the image as printed.
TEST(Reconstruction, LInversionChangeLaPlaqueEtLaLumiere) {
    SaisieReglages s;
    SaisieCouleurs nb;
    nb.NoirBlanc = true;
    const std::vector<THoloObj> points{{100, 100, 0}};
    const Hologramme droit = Calculer(points, s, nb);
    s.InverserCouleurs = true;
    const Hologramme inverse = Calculer(points, s, nb);
    ASSERT_NE(droit.niveaux, inverse.niveaux);
    Reconstructeur r(1);
    std::vector<float> a, b;
    r.Charger(droit.niveaux, droit.optique);
    r.Intensite(1.0, a);
    r.Charger(inverse.niveaux, inverse.optique);
    r.Intensite(1.0, b);
    EXPECT_GT(std::abs(Moyenne(a) - Moyenne(b)), 1e-3);
}

// The plate changes size: the plans follow, and the answer is the one a new
// object gives.
TEST(Reconstruction, UnAutreCoteRefaitLesPlans) {
    SaisieReglages s;
    const std::vector<THoloObj> points{{100, 100, 50}};
    const Hologramme petit = Calculer(points, s);
    s.CoteHolo = "256";
    const Hologramme grand = Calculer(points, s);
    Reconstructeur r(2);
    std::vector<float> a, b;
    r.Charger(petit.niveaux, petit.optique);
    r.Intensite(1.1, a);
    r.Charger(grand.niveaux, grand.optique);
    r.Intensite(1.1, a);
    Reconstructeur neuf(2);
    neuf.Charger(grand.niveaux, grand.optique);
    neuf.Intensite(1.1, b);
    ASSERT_EQ(a.size(), 256u * 256u);
    EXPECT_EQ(a, b);
}

// The printed plate ends at its edges: a point whose zone is centred on the
// bottom-right corner focuses there, not at the opposite corner where light
// leaving a repeating plate would come back (the hologram is uniform there).
// Each plate corner in turn, by mirroring the point.
TEST(Reconstruction, UnPointDansUnCoinSeConcentreDansCeCoin) {
    SaisieReglages s;
    s.TailleObjet = "100";
    for (const THoloObj point : {THoloObj{200, 200, 200}, THoloObj{0, 0, 200},
                                 THoloObj{200, 0, 200}, THoloObj{0, 200, 200}}) {
        const Hologramme h = Calculer({point}, s);
        const THoloProp zone = ZoneDuPoint(point, h.etat.Reglages);
        const int cote = h.optique.Cote;
        Reconstructeur r(2);
        r.Charger(h.niveaux, h.optique);
        std::vector<float> i;
        r.Intensite(1.5, i);
        const Pic pic = PicAutour(i, cote, 0, 0);
        const int x = std::clamp<int>(zone.X, 0, cote - 1), y = std::clamp<int>(zone.Y, 0, cote - 1);
        EXPECT_LE(std::abs(pic.x - x), 2) << int{point.X} << ", " << int{point.Y} << " : pic en " << pic.x << ", " << pic.y;
        EXPECT_LE(std::abs(pic.y - y), 2) << int{point.X} << ", " << int{point.Y} << " : pic en " << pic.x << ", " << pic.y;
    }
}

// The periodic plate (a repeating pattern) is still there when asked for:
// light from the corner's zone wraps to the other corners.
TEST(Reconstruction, LaPlaquePeriodiqueRevientParLeBordOppose) {
    SaisieReglages s;
    s.TailleObjet = "100";
    const Hologramme h = Calculer({THoloObj{200, 200, 200}}, s);
    const int cote = h.optique.Cote;
    reconstruction::Optique periodique = h.optique;
    periodique.Periodique = true;
    Reconstructeur r(2);
    std::vector<float> fini, repete;
    r.Charger(h.niveaux, h.optique);
    r.Intensite(1.5, fini);
    r.Charger(h.niveaux, periodique);
    r.Intensite(1.5, repete);
    // The opposite corner: dark on the finite plate, lit on the repeating one.
    EXPECT_GT(PicAutour(repete, cote, 0, 0, 3).valeur, 4 * PicAutour(fini, cote, 0, 0, 3).valeur);
}

// The spot and the depth of focus the window states for a point are those of
// the computed light: its width at half maximum along the row through the
// peak, and the distances over which the peak stays above half its best.
TEST(Reconstruction, TacheEtProfondeurDeChampAnnonceesSontCellesDeLaLumiere) {
    SaisieReglages s;
    for (const THoloObj point : {THoloObj{100, 100, 100}, THoloObj{100, 100, 0},
                                 THoloObj{70, 130, 200}}) {
        const Hologramme h = Calculer({point}, s);
        const THoloProp zone = ZoneDuPoint(point, h.etat.Reglages);
        const double f = point.Z * h.etat.Reglages.PasZ + h.etat.Reglages.PositionZ;
        const auto annonce = reconstruction::FoyerDUneZone(
            h.optique.Lambda, f, std::sqrt(static_cast<double>(zone.R2Max)) * h.optique.Pas);
        const int cote = h.optique.Cote;
        Reconstructeur r(2);
        r.Charger(h.niveaux, h.optique);
        std::vector<float> i;
        std::vector<std::pair<double, float>> axe;
        double dPic = 0;
        float iPic = 0;
        for (double d = 0.75 * f; d < 1.35 * f; d += 0.01 * f) {
            r.Intensite(d, i);
            const float v = PicAutour(i, cote, zone.X, zone.Y, 2).valeur;
            axe.emplace_back(d, v);
            if (v > iPic) {
                iPic = v;
                dPic = d;
            }
        }
        double debut = 1e9, fin = 0;
        for (const auto& [d, v] : axe)
            if (v >= iPic / 2) {
                debut = std::min(debut, d);
                fin = std::max(fin, d);
            }
        EXPECT_NEAR(annonce.Pic, dPic, 0.04 * f) << point.Z;
        EXPECT_NEAR(annonce.NetDebut, debut, 0.04 * f) << point.Z;
        EXPECT_NEAR(annonce.NetFin, fin, 0.04 * f) << point.Z;

        // Across, at the brightest distance: the half-maximum width,
        // interpolated between pixels.
        r.Intensite(dPic, i);
        const Pic pic = PicAutour(i, cote, zone.X, zone.Y, 2);
        const auto valeur = [&](int x) { return i[static_cast<size_t>(pic.y * cote + x)]; };
        const auto bord = [&](int sens) {
            int x = pic.x;
            while (x + sens >= 0 && x + sens < cote && valeur(x + sens) >= pic.valeur / 2)
                x += sens;
            const float dedans = valeur(x), dehors = valeur(x + sens);
            return x + sens * (dedans - pic.valeur / 2) / (dedans - dehors);
        };
        const double largeur = (bord(1) - bord(-1)) * h.optique.Pas;
        EXPECT_NEAR(annonce.Tache, largeur, 1.0 * h.optique.Pas) << point.Z;
    }
}

// A clear periodic plate (endless) lets the plane wave through: intensity 1
// everywhere at any distance; an opaque one, darkness.
TEST(Reconstruction, PlaqueClaireOuOpaque) {
    const reconstruction::Optique o{200, 0.0254 / 600, 632.8e-9, true};
    Reconstructeur r(2);
    std::vector<float> i;
    for (const uint8_t niveau : {uint8_t{255}, uint8_t{0}}) {
        r.Charger(std::vector<uint8_t>(200 * 200, niveau), o);
        for (const double d : {0.001, 0.5, 3.0}) {
            r.Intensite(d, i);
            const double attendu = niveau == 255 ? 1.0 : 0.0;
            for (const float v : i)
                ASSERT_NEAR(v, attendu, 1e-5) << "distance " << d;
        }
    }
}

TEST(Reconstruction, RienDeChargeOuDistanceRefuseeNeChangeRien) {
    Reconstructeur r(1);
    std::vector<float> i{1, 2, 3};
    EXPECT_THROW(r.Intensite(1.0, i), reconstruction::ErreurReconstruction);
    EXPECT_EQ(i, (std::vector<float>{1, 2, 3}));
    // Periodic: the uniform plate gives a known uniform light.
    const reconstruction::Optique o{64, 0.0254 / 600, 632.8e-9, true};
    r.Charger(std::vector<uint8_t>(64 * 64, 200), o);
    for (const double d : {0.0, -1.0, std::nan(""), 1e9}) {
        EXPECT_THROW(r.Intensite(d, i), reconstruction::ErreurReconstruction) << d;
        EXPECT_EQ(i, (std::vector<float>{1, 2, 3}));
    }
    // A plate of the wrong size leaves the loaded one.
    EXPECT_THROW(r.Charger(std::vector<uint8_t>(10, 0), o), reconstruction::ErreurReconstruction);
    ASSERT_TRUE(r.Charge());
    r.Intensite(0.5, i);
    EXPECT_NEAR(i[0], (200.0 / 255) * (200.0 / 255), 1e-5);
}

} // namespace
