// How the print modulates light and how it is lit, against closed forms.
//
// A Fresnel zone plate of radius R focusing at f is drawn here, from its
// definition (rings where cos(pi r^2 / (lambda f)) changes sign, or the
// smooth (1 + cos) / 2 of a Gabor zone plate), not by the program's engine.
// The share of the light falling on it that its first order gathers in the
// focal spot is the square of the first Fourier coefficient of its profile
// in r^2 as the model turns it into amplitude:
//   binary, amplitude (or intensity: 0 and 1 are their own roots): 1/pi^2
//   binary, phase 0 / pi: 4/pi^2
//   Gabor, amplitude (1 + cos)/2: 1/16
//   Gabor, intensity sqrt((1 + cos)/2) = |cos(phi/2)|: (2 / (3 pi))^2
//   Gabor, phase exp(i pi (1 + cos)/2): J1(pi/2)^2
// and the spot is an Airy pattern, of which a disc out to its third dark
// ring holds 1 - J0^2 - J1^2 there.
// Lit with another wavelength lambda', the zone focuses at f lambda /
// lambda'; by a beam diverging from s before the plate, at 1/z = 1/f - 1/s,
// its spot moved away from the beam's axis by 1 + z / s.
#include "core/reconstruction/distance.h"
#include "core/reconstruction/modele_plaque.h"
#include "core/reconstruction/reconstructeur.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

using namespace zonaplot::reconstruction;

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Pas = 0.0254 / 600;
constexpr double Lambda = 632.8e-9;

struct Zone {
    double cx = 0, cy = 0; // centre, pixels (sample coordinates)
    double rayon = 0;      // pixels
    double focale = 0;     // metres, for Lambda
    bool binaire = true;
};

// Levels of a cote x cote plate with one zone plate; outside it, `dehors`
// (0: opaque for the amplitude and intensity models) or, with `damier`, a
// checkerboard of 0 and 255 (as a phase plate, 0 and pi: all its light goes
// out at the grid's highest frequency, which leaves the plate's area before
// any of the distances used here, so it lights nothing).
std::vector<uint8_t> PlaqueDeZone(int cote, const Zone& z, bool damier = false) {
    std::vector<uint8_t> n(static_cast<size_t>(cote) * static_cast<size_t>(cote));
    for (int y = 0; y < cote; ++y)
        for (int x = 0; x < cote; ++x) {
            const double dx = x - z.cx, dy = y - z.cy;
            const double r2 = (dx * dx + dy * dy) * Pas * Pas;
            uint8_t v = 0;
            if (dx * dx + dy * dy <= z.rayon * z.rayon) {
                const double c = std::cos(Pi * r2 / (Lambda * z.focale));
                v = z.binaire ? (c >= 0 ? 255 : 0)
                              : static_cast<uint8_t>(std::lround(255 * (1 + c) / 2));
            } else if (damier) {
                v = (x + y) % 2 == 0 ? 255 : 0;
            }
            n[static_cast<size_t>(y * cote + x)] = v;
        }
    return n;
}

// Pixels inside the zone: the light falling on it, the beam's intensity at
// the plate being 1.
double Aire(const Zone& z, int cote) {
    double a = 0;
    for (int y = 0; y < cote; ++y)
        for (int x = 0; x < cote; ++x)
            if ((x - z.cx) * (x - z.cx) + (y - z.cy) * (y - z.cy) <= z.rayon * z.rayon) a += 1;
    return a;
}

double Somme(const std::vector<float>& i, int cote, double cx, double cy, double rayon) {
    double s = 0;
    for (int y = 0; y < cote; ++y)
        for (int x = 0; x < cote; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= rayon * rayon)
                s += i[static_cast<size_t>(y * cote + x)];
    return s;
}

struct Point {
    int x = 0, y = 0;
    float valeur = -1;
};

// Brightest pixel within `rayon` pixels (a square) of (cx, cy).
Point Brillant(const std::vector<float>& i, int cote, double cx, double cy, int rayon) {
    Point p;
    for (int y = std::max(0, int(std::floor(cy)) - rayon); y <= std::min(cote - 1, int(std::ceil(cy)) + rayon); ++y)
        for (int x = std::max(0, int(std::floor(cx)) - rayon); x <= std::min(cote - 1, int(std::ceil(cx)) + rayon); ++x)
            if (i[static_cast<size_t>(y * cote + x)] > p.valeur) p = {x, y, i[static_cast<size_t>(y * cote + x)]};
    return p;
}

// ---- Efficiency of the first order --------------------------------------

struct CasRendement {
    std::string nom;
    ModelePlaque modele;
    bool binaire;
    double attendu;
};

class Rendement : public testing::TestWithParam<CasRendement> {};

TEST_P(Rendement, LePremierOrdreRassembleSaPartAuFoyer) {
    const CasRendement c = GetParam();
    constexpr int Cote = 512;
    // 28 Fresnel zones (R^2 / (lambda f), even), the outer rings 4 pixels
    // wide: sampled finely enough to be rings, and f = 5.07 m.
    Zone z;
    z.cx = z.cy = 256;
    z.rayon = 224;
    z.focale = std::pow(z.rayon * Pas, 2) / (Lambda * 28);
    z.binaire = c.binaire;
    const bool phase = c.modele == ModelePlaque::Phase;
    const std::vector<uint8_t> niveaux = PlaqueDeZone(Cote, z, phase);
    Reconstructeur r(2);
    r.Charger(niveaux, {Cote, Pas, Lambda}, {c.modele, 0});
    std::vector<float> i;
    r.Intensite(z.focale, i);
    // Out to the Airy pattern's third dark ring, v = 10.1735, where
    // v = 2 pi R rho / (lambda f): about 13 pixels.
    const double v3 = 10.173468135;
    const double rayonSpot = v3 * Lambda * z.focale / (2 * Pi * z.rayon * Pas) / Pas;
    const double dedans = 1 - std::pow(std::cyl_bessel_j(0.0, v3), 2) -
                          std::pow(std::cyl_bessel_j(1.0, v3), 2);
    const double mesure = Somme(i, Cote, z.cx, z.cy, rayonSpot) / Aire(z, Cote);
    // What lands in the spot besides the first order's own light: the
    // undiffracted light of the amplitude plates (amplitude 1/2 over the
    // zone) and the other orders' blur, both spread over the zone's whole
    // area (under 1 % of the spot's energy), and their interference with
    // the focus, at most 2 / (pi N sqrt(eta)) of it for N = 28 zones
    // (about 4 %); the rings drawn on pixels (the outer ones 4 pixels wide)
    // lose a few percent more. Hence 8 %, against differences between the
    // models of 25 % and more.
    EXPECT_NEAR(mesure, c.attendu * dedans, 0.08 * c.attendu * dedans)
        << "mesuré " << mesure / dedans << " au lieu de " << c.attendu;
}

INSTANTIATE_TEST_SUITE_P(
    Plaques, Rendement,
    testing::Values(
        CasRendement{"amplitude_binaire", ModelePlaque::Amplitude, true, 1 / (Pi * Pi)},
        CasRendement{"intensite_binaire", ModelePlaque::Intensite, true, 1 / (Pi * Pi)},
        CasRendement{"phase_binaire", ModelePlaque::Phase, true, 4 / (Pi * Pi)},
        CasRendement{"amplitude_sinusoidale", ModelePlaque::Amplitude, false, 1.0 / 16},
        CasRendement{"intensite_sinusoidale", ModelePlaque::Intensite, false, 4 / (9 * Pi * Pi)},
        CasRendement{"phase_sinusoidale", ModelePlaque::Phase, false,
                     std::pow(std::cyl_bessel_j(1.0, Pi / 2), 2)}),
    [](const auto& info) { return info.param.nom; });

// ---- Another laser, a diverging beam --------------------------------------

struct CasFaisceau {
    std::string nom;
    double lambdaVue;   // metres
    double source;      // in focal lengths; 0: plane wave
    double decalage;    // the zone's centre from the beam's axis, pixels
};

class Faisceau : public testing::TestWithParam<CasFaisceau> {};

TEST_P(Faisceau, LeFoyerSuitLaLongueurDOndeEtLaLoiDesLentilles) {
    const CasFaisceau c = GetParam();
    constexpr int Cote = 384;
    const double axe = (Cote - 1) / 2.0;
    // A Gabor zone plate (a single focusing order), its outer rings 4 pixels
    // wide: R / 8 zones.
    Zone z;
    z.rayon = c.decalage == 0 ? 168 : 120;
    z.cx = axe + c.decalage;
    z.cy = axe;
    z.focale = std::pow(z.rayon * Pas, 2) / (Lambda * z.rayon / 8);
    z.binaire = false;
    Optique o{Cote, Pas, c.lambdaVue};
    o.Source = c.source * z.focale;
    // The closed forms: f' = f lambda / lambda', then 1/z = 1/f' - 1/s.
    const double fVue = z.focale * Lambda / c.lambdaVue;
    const double image = o.Source > 0 ? 1 / (1 / fVue - 1 / o.Source) : fVue;
    // Along the axis the light of a focused disc peaks a little nearer than
    // its focus (sinc^2 / z^2, see FoyerDUneZone); for these zones by 1 to
    // 5 %.
    const double pic = FoyerDUneZone(c.lambdaVue, image, z.rayon * Pas).Pic;
    // The spot lies on the line from the source through the zone's centre.
    const auto xImage = [&](double d) { return axe + c.decalage * (o.Source > 0 ? 1 + d / o.Source : 1); };

    Reconstructeur r(2);
    r.Charger(PlaqueDeZone(Cote, z), {Cote, Pas, Lambda});
    // The same spectrum for every beam.
    ASSERT_TRUE(r.Eclairer(o));
    std::vector<float> i;
    const auto eclat = [&](double d) {
        r.Intensite(d, i);
        return Brillant(i, Cote, xImage(d), axe, 3).valeur;
    };
    // Coarse, around the predicted distance, then a golden-section search
    // within a step of the best (the main lobe has a single maximum).
    double meilleure = 0, max = -1;
    for (double f = 0.8; f <= 1.26; f += 0.05)
        if (const float e = eclat(image * f); e > max) {
            max = e;
            meilleure = image * f;
        }
    double a = meilleure - 0.05 * image, b = meilleure + 0.05 * image;
    const double g = (std::sqrt(5.0) - 1) / 2;
    double c1 = b - g * (b - a), c2 = a + g * (b - a);
    float e1 = eclat(c1), e2 = eclat(c2);
    for (int k = 0; k < 8; ++k) {
        if (e1 > e2) {
            b = c2, c2 = c1, e2 = e1, c1 = b - g * (b - a), e1 = eclat(c1);
        } else {
            a = c1, c1 = c2, e1 = e2, c2 = a + g * (b - a), e2 = eclat(c2);
        }
    }
    meilleure = (a + b) / 2;
    EXPECT_NEAR(meilleure, pic, 0.02 * image) << "foyer attendu à " << image << " m";
    // Where the light gathers at that distance: the top of a Gaussian
    // through the brightest pixel of the whole picture and its two
    // neighbours, along each axis, within a quarter of a pixel.
    r.Intensite(meilleure, i);
    const Point p = Brillant(i, Cote, axe, axe, Cote);
    const auto sommet = [&](int dx, int dy) {
        const double g = std::log(i[static_cast<size_t>((p.y - dy) * Cote + p.x - dx)]);
        const double m = std::log(p.valeur);
        const double d = std::log(i[static_cast<size_t>((p.y + dy) * Cote + p.x + dx)]);
        return (g - d) / (2 * (g - 2 * m + d));
    };
    EXPECT_NEAR(p.x + sommet(1, 0), xImage(meilleure), 0.25);
    EXPECT_NEAR(p.y + sommet(0, 1), axe, 0.25);
}

INSTANTIATE_TEST_SUITE_P(
    Vue, Faisceau,
    testing::Values(CasFaisceau{"laser_405_nm", 405e-9, 0, 0},
                    CasFaisceau{"laser_532_nm", 532e-9, 0, 0},
                    CasFaisceau{"laser_650_nm", 650e-9, 0, 0},
                    CasFaisceau{"source_a_4_focales", Lambda, 4, 0},
                    CasFaisceau{"source_a_2_focales_zone_decalee", Lambda, 2, 60.5},
                    CasFaisceau{"laser_532_nm_source_a_3_focales_zone_decalee", 532e-9, 3, -50.5}),
    [](const auto& info) { return info.param.nom; });

// A clear endless plate lit by a diverging beam: the light of a point
// source, falling as the inverse square of the distance from it, (s / (s +
// z))^2 of what reaches the plate, everywhere.
TEST(Faisceau, PlaqueClaireSousUnFaisceauDivergent) {
    Optique o{200, Pas, Lambda, true};
    o.Source = 0.8;
    Reconstructeur r(2);
    r.Charger(std::vector<uint8_t>(200 * 200, 255), o);
    std::vector<float> i;
    for (const double d : {0.01, 0.8, 3.0}) {
        r.Intensite(d, i);
        const double attendu = std::pow(0.8 / (0.8 + d), 2);
        for (const float v : i)
            ASSERT_NEAR(v, attendu, 1e-5 * attendu) << "distance " << d;
    }
}

// Another beam on the loaded plate gives what loading it anew under that
// beam gives; a plate printed otherwise is not the loaded one.
TEST(Faisceau, UnAutreFaisceauSansRecalculerLaPlaque) {
    Zone z;
    z.cx = z.cy = 60;
    z.rayon = 50;
    z.focale = 0.5;
    const std::vector<uint8_t> niveaux = PlaqueDeZone(128, z);
    const Optique calcul{128, Pas, Lambda};
    for (const Impression impression :
         {Impression{}, Impression{ModelePlaque::Phase, 0}, Impression{ModelePlaque::Intensite, 0.2}}) {
        Optique vue{128, Pas, 532e-9};
        vue.Source = 1.5;
        Reconstructeur r(2), neuf(2);
        r.Charger(niveaux, calcul, impression);
        ASSERT_TRUE(r.Eclairer(vue, impression));
        EXPECT_FALSE(r.Eclairer(vue, Impression{ModelePlaque::Amplitude, 0.1}));
        EXPECT_EQ(r.optique().Lambda, 532e-9);
        neuf.Charger(niveaux, vue, impression);
        std::vector<float> a, b;
        r.Intensite(0.4, a);
        neuf.Intensite(0.4, b);
        EXPECT_EQ(a, b);
    }
}

// The defaults are the plate as it was always modelled: level / 255 in
// amplitude, lit by a plane wave of the computation's wavelength; naming
// them changes no bit.
TEST(Faisceau, LesReglagesParDefautNeChangentRien) {
    Zone z;
    z.cx = 40, z.cy = 70;
    z.rayon = 45;
    z.focale = 0.4;
    z.binaire = false;
    const std::vector<uint8_t> niveaux = PlaqueDeZone(128, z);
    const Optique o{128, Pas, Lambda};
    Reconstructeur r(1);
    std::vector<float> avant, apres;
    r.Charger(niveaux, o);
    r.Intensite(0.4, avant);
    r.Charger(niveaux, o, Impression{ModelePlaque::Amplitude, 0.0});
    r.Intensite(0.4, apres);
    EXPECT_EQ(avant, apres);
    // And that is level / 255 in amplitude: the light of a uniform plate of
    // level L (endless) is (L / 255)^2.
    Reconstructeur u(1);
    u.Charger(std::vector<uint8_t>(64 * 64, 51), {64, Pas, Lambda, true});
    u.Intensite(0.2, apres);
    EXPECT_NEAR(apres[0], 0.04, 1e-6);
}

// The print's models on a uniform grey, whose light, endless, is that of
// its transmittance: |t|^2 = c^2, c and 1.
TEST(Faisceau, ModelesSurUnGrisUniforme) {
    const Optique o{64, Pas, Lambda, true};
    const std::vector<uint8_t> gris(64 * 64, 102); // c = 0.4
    for (const auto& [modele, attendu] : {std::pair{ModelePlaque::Amplitude, 0.16},
                                          std::pair{ModelePlaque::Intensite, 0.4},
                                          std::pair{ModelePlaque::Phase, 1.0}}) {
        Reconstructeur r(1);
        r.Charger(gris, o, {modele, 0});
        std::vector<float> i;
        r.Intensite(0.3, i);
        EXPECT_NEAR(i[100], attendu, 1e-5);
    }
}

// ---- Dot gain --------------------------------------------------------------

// Black and white, where the model is the exact area the grown squares
// leave clear: one black pixel, a black line, and a grey one.
TEST(Engraissement, SurfaceLaisseeClaireAutourDesPointsNoirs) {
    constexpr int Cote = 5;
    const double f = 0.3;
    struct Cas {
        std::string nom;
        std::vector<std::pair<int, uint8_t>> encre; // pixel index, level
        std::vector<std::pair<int, double>> attendu; // pixel index, clearness
    };
    const auto k = [](int x, int y) { return y * Cote + x; };
    const std::vector<Cas> cas{
        {"point", {{k(2, 2), 0}},
         {{k(2, 2), 0}, {k(1, 2), 1 - f}, {k(2, 3), 1 - f}, {k(1, 1), 1 - f * f}, {k(0, 0), 1},
          {k(4, 2), 1}}},
        // A column: its side neighbours lose a band; nothing is lost to a
        // diagonal neighbour that a side band already covers.
        {"colonne", {{k(2, 0), 0}, {k(2, 1), 0}, {k(2, 2), 0}, {k(2, 3), 0}, {k(2, 4), 0}},
         {{k(1, 2), 1 - f}, {k(3, 0), 1 - f}, {k(0, 2), 1}}},
        // Two black pixels on either side: two bands.
        {"entre_deux", {{k(1, 2), 0}, {k(3, 2), 0}}, {{k(2, 2), 1 - 2 * f}}},
        // Left and top neighbours black: the union of two bands.
        {"coin", {{k(1, 2), 0}, {k(2, 1), 0}}, {{k(2, 2), (1 - f) * (1 - f)}}},
        // A half-grey pixel spreads half as much ink.
        {"gris", {{k(2, 2), 153}}, {{k(2, 2), 0.6}, {k(1, 2), 1 - 0.4 * f}}},
    };
    for (const Cas& c : cas) {
        std::vector<uint8_t> n(Cote * Cote, 255);
        for (const auto& [i, v] : c.encre)
            n[static_cast<size_t>(i)] = v;
        const std::vector<float> clarte = ClarteImprimee(n, Cote, f);
        for (const auto& [i, v] : c.attendu)
            EXPECT_NEAR(clarte[static_cast<size_t>(i)], v, 1e-6) << c.nom << " pixel " << i;
        EXPECT_EQ(ClarteImprimee(n, Cote, 0), ClarteImprimee(n, Cote, 0.0));
    }
}

// A grating of black and clear columns 4 pixels wide, endless: beyond the
// band limit only its undiffracted light is left, the square of its mean
// transmittance. Dot gain F narrows each clear column by 2F: (4 - 2F) / 8.
TEST(Engraissement, UnReseauDeTraitsPerdSaLargeurClaire) {
    constexpr int Cote = 256;
    const Optique o{Cote, Pas, Lambda, true};
    std::vector<uint8_t> n(Cote * Cote);
    for (int y = 0; y < Cote; ++y)
        for (int x = 0; x < Cote; ++x)
            // Black at both edges, so that the plate's ends, seen as clear
            // by the dot gain, spread nothing over its repetition.
            n[static_cast<size_t>(y * Cote + x)] = ((x + 2) / 4) % 2 == 1 ? 255 : 0;
    for (const double f : {0.0, 0.25, 0.5}) {
        Reconstructeur r(2);
        r.Charger(n, o, {ModelePlaque::Amplitude, f});
        std::vector<float> i;
        r.Intensite(0.9 * DistanceMax(o), i);
        const double clair = (4 - 2 * f) / 8;
        EXPECT_NEAR(i[1000], clair * clair, 1e-4) << "engraissement " << f;
    }
}

TEST(Engraissement, HorsDeSesBornesRefuse) {
    Reconstructeur r(1);
    const std::vector<uint8_t> n(16 * 16, 128);
    for (const double f : {-0.1, 0.51, std::nan("")})
        EXPECT_THROW(r.Charger(n, {16, Pas, Lambda}, {ModelePlaque::Amplitude, f}), ErreurReconstruction) << f;
}

// ---- Distances under a diverging beam --------------------------------------

// The allowed distances are those whose equivalent plane-wave distance the
// grid allows; beyond the source's own distance from the plate there is no
// upper bound.
TEST(Faisceau, DistancesPermisesSousUnFaisceauDivergent) {
    Optique o{300, Pas, Lambda};
    const double plane = DistanceMax(o);
    o.Source = 2 * plane;
    EXPECT_NEAR(DistanceMax(o), 2 * plane, 1e-9 * plane); // z s / (s + z) = plane
    EXPECT_NO_THROW(VerifierDistance(1.99 * plane, o));
    EXPECT_THROW(VerifierDistance(2.01 * plane, o), ErreurReconstruction);
    o.Source = plane;
    EXPECT_TRUE(std::isinf(DistanceMax(o)));
    EXPECT_NO_THROW(VerifierDistance(1e6, o));
    EXPECT_NE(TextePlage(o).find("l'infini"), std::string::npos) << TextePlage(o);
}

} // namespace
