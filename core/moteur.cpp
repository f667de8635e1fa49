#include "moteur.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "cosinus.h"
#include "moteur_addition.h"
#include "moteur_couleurs.h"
#include "moteur_fils.h"
#include "moteur_tables.h"

namespace zonaplot::moteur {

namespace {

// Visits the pixels of row y inside zone z's disc: f(x, a) with a = |x - X|,
// for a < longueur (the chord's half-length plus one), clipped to 0..taille-1.
template <class F>
inline void ParcourirCorde(int64_t centre, int64_t longueur, int32_t taille, F&& f) {
    const int64_t debut = std::max<int64_t>(0, centre - longueur + 1);
    const int64_t fin = std::min<int64_t>(taille - 1, centre + longueur - 1);
    const int64_t finGauche = std::min(fin, centre - 1);
    for (int64_t x = debut; x <= finGauche; ++x) f(x, centre - x);
    for (int64_t x = std::max(debut, centre); x <= fin; ++x) f(x, x - centre);
}

// The same pixels, with the pairs at X - a and X + a (same term) visited
// together: paire(xGauche, xDroite, a) where both lie in the image,
// seul(x, a) for the others.
template <class Seul, class Paire>
inline void ParcourirCordeParPaires(int64_t centre, int64_t longueur, int32_t taille, Seul&& seul,
                                    Paire&& paire) {
    if (longueur <= 0) return;
    if (centre >= 0 && centre < taille) seul(centre, 0);
    // Offsets a >= 1 that reach the image on the left, on the right, on both.
    const int64_t gBas = std::max<int64_t>(1, centre - taille + 1), gHaut = std::min(longueur - 1, centre);
    const int64_t dBas = std::max<int64_t>(1, -centre), dHaut = std::min<int64_t>(longueur - 1, taille - 1 - centre);
    const int64_t pBas = std::max(gBas, dBas), pHaut = std::min(gHaut, dHaut);
    const auto gauche = [&](int64_t de, int64_t a) {
        for (int64_t b = de; b <= a; ++b) seul(centre - b, b);
    };
    const auto droite = [&](int64_t de, int64_t a) {
        for (int64_t b = de; b <= a; ++b) seul(centre + b, b);
    };
    if (pBas > pHaut) {
        gauche(gBas, gHaut);
        droite(dBas, dHaut);
        return;
    }
    for (int64_t a = pBas; a <= pHaut; ++a) paire(centre - a, centre + a, a);
    gauche(gBas, std::min(gHaut, pBas - 1));
    gauche(std::max(gBas, pHaut + 1), gHaut);
    droite(dBas, std::min(dHaut, pBas - 1));
    droite(std::max(dBas, pHaut + 1), dHaut);
}

// Adds to the sums of rows y0..y1-1 (each `largeur` wide) the terms of
// every zone, zone after zone, which keeps each pixel's order. Going zone
// by zone over a band of rows keeps the zone's table in the cache.
void BandeLimitee(const std::vector<THoloProp>& zones, const TablesZones& tables, double phasePi,
                  int32_t taille, int32_t y0, int32_t y1, double* sommes) {
    const size_t largeur = static_cast<size_t>(taille);
    std::fill(sommes, sommes + static_cast<size_t>(y1 - y0) * largeur, 0.0);
    for (size_t j = 0; j < zones.size(); ++j) {
        const THoloProp& z = zones[j];
        if (z.R2Max <= 0) continue;
        const int32_t t = tables.TableDeZone[j];
        for (int32_t y = y0; y < y1; ++y) {
            const int64_t dy = static_cast<int64_t>(y) - z.Y;
            const int64_t b2 = dy * dy;
            if (b2 >= z.R2Max) continue;
            double* somme = sommes + static_cast<size_t>(y - y0) * largeur;
            const int64_t longueur = RacineStricte(z.R2Max - b2) + 1;
            if (t >= 0) {
                const int64_t debut = std::max<int64_t>(0, z.X - longueur + 1);
                const int64_t fin = std::min<int64_t>(taille - 1, z.X + longueur - 1);
                if (debut > fin) continue;
                const TableTermes& table = tables.Tables[static_cast<size_t>(t)];
                const StructureRangs& structure = *tables.Structure;
                const uint32_t* rangs = structure.RangLigne.data() +
                                        structure.DebutLigne[static_cast<size_t>(dy < 0 ? -dy : dy)] + (debut - z.X);
                AjouterTermes(somme + debut, table.Haut, table.Bas, rangs, static_cast<size_t>(fin - debut + 1));
            } else {
                ParcourirCorde(z.X, longueur, taille, [&](int64_t x, int64_t a) {
                    somme[x] = static_cast<double>(static_cast<Etendu>(somme[x]) +
                                                   TermeDirect(a * a + b2, z.Coef, z.R2Max, phasePi));
                });
            }
        }
    }
}

void Ecrire(ImageHolo& image, int32_t y, const Couleur* ligne, int32_t taille) {
    if (y >= image.Hauteur()) return;
    const int32_t n = std::min(taille, image.Largeur());
    std::copy(ligne, ligne + n, image.Ligne(y));
}

void PeindreLimite(const PlanCalcul& plan, int32_t taille, ImageHolo& image,
                   const std::function<void()>& ligneTerminee, EquipeFils& equipe, Reserve& reserve) {
    const int fils = equipe.Fils();
    if (taille <= 0) return;
    const TablesZones tables = ConstruireTables(plan.Zones, taille, plan.Reglages.PhasePi, equipe, reserve);
    const Palette palette(plan);
    const size_t largeur = static_cast<size_t>(taille);
    // A band as tall as the largest disc lets each zone reuse its table
    // (cached) over the whole disc; enough bands to keep every thread busy;
    // a bounded size for the sums; and at most 64 rows, since the window
    // only gets its turns (once per row) as whole bands are written.
    int64_t diametre = 2;
    for (const THoloProp& z : plan.Zones) {
        if (z.R2Max > 0) diametre = std::max(diametre, 2 * RacineStricte(z.R2Max) + 1);
    }
    const int64_t parMemoire = std::max<int64_t>(2, (int64_t{8} << 20) / static_cast<int64_t>(largeur * 8));
    const int64_t parFils = std::max<int64_t>(2, taille / (4 * fils));
    const auto hauteur = static_cast<int32_t>(std::min({diametre, parMemoire, parFils, int64_t{64}}));
    const int32_t bandes = (taille + hauteur - 1) / hauteur;
    const int cases = fils <= 1 ? 1 : 2 * fils + 2;
    // Left uninitialised: each page is first touched by the thread that uses it.
    double* const sommes = reserve.Sommes.Preparer(static_cast<size_t>(fils) * hauteur * largeur);
    Couleur* const couleurs = reserve.Couleurs.Preparer(static_cast<size_t>(cases) * hauteur * largeur);
    LignesEnOrdre(
        bandes, equipe, cases,
        [&](int32_t bande, int c, int f) {
            const int32_t y0 = bande * hauteur, y1 = std::min(taille, y0 + hauteur);
            double* s = sommes + static_cast<size_t>(f) * hauteur * largeur;
            BandeLimitee(plan.Zones, tables, plan.Reglages.PhasePi, taille, y0, y1, s);
            Couleur* sortie = couleurs + static_cast<size_t>(c) * hauteur * largeur;
            palette.Colorer(s, static_cast<int32_t>(static_cast<size_t>(y1 - y0) * largeur), sortie);
        },
        [] {},
        [&](int32_t bande, int c) {
            const int32_t y0 = bande * hauteur, y1 = std::min(taille, y0 + hauteur);
            const Couleur* ligne = couleurs + static_cast<size_t>(c) * hauteur * largeur;
            for (int32_t y = y0; y < y1; ++y, ligne += largeur) {
                ligneTerminee();
                Ecrire(image, y, ligne, taille);
            }
        });
}

// Unlimited emission: every zone covers every pixel. The image is done in
// slabs of rows whose sums stay in memory; within a slab the zones are added
// one after the other (which keeps each pixel's order). For each zone, all
// threads first mark the sums of two squares d² that its offsets (|dx|, |dy|)
// reach in the slab, then compute its term once per marked d² (tabulated by
// rank, as for the limited emission), then each thread takes
// some distances b from the centre's row, gathers the row of terms for that
// b once and adds it to the two rows at that distance, on both sides of the
// centre. Beyond LimiteRang the terms are computed per offset instead.
void PeindreSansLimite(const PlanCalcul& plan, int32_t taille, ImageHolo& image,
                       const std::function<void()>& ligneTerminee, EquipeFils& equipe) {
    const int fils = equipe.Fils();
    if (taille <= 0) return;
    const size_t largeur = static_cast<size_t>(taille);
    constexpr size_t octetsParTranche = size_t{48} << 20;
    const int32_t hauteur =
        static_cast<int32_t>(std::clamp<size_t>(octetsParTranche / (largeur * sizeof(double)), 1, largeur));
    int64_t d2Max = 0;
    for (const THoloProp& z : plan.Zones) {
        const int64_t a = std::max(std::abs(int64_t{z.X}), std::abs(taille - 1 - int64_t{z.X}));
        const int64_t b = std::max(std::abs(int64_t{z.Y}), std::abs(taille - 1 - int64_t{z.Y}));
        d2Max = std::max(d2Max, a * a + b * b);
    }
    const bool parRang = d2Max < LimiteRang;
    const std::vector<uint32_t> rang = parRang ? Rangs(d2Max + 1) : std::vector<uint32_t>{};
    std::vector<ValeurExacte> valeurs(parRang ? rang.back() : 0);
    const std::vector<uint32_t> carres = Carres(rang);
    // marques[r] = 1 + the zone whose offsets reach the rank r, in the current slab.
    std::vector<uint32_t> marques(valeurs.size(), 0);
    std::vector<double> sommes(static_cast<size_t>(hauteur) * largeur);
    std::vector<std::vector<ValeurExacte>> termes(static_cast<size_t>(fils),
                                                  std::vector<ValeurExacte>(largeur + 1));
    std::vector<Couleur> couleurs(largeur);
    const Palette palette(plan);
    const double phase = plan.Reglages.PhasePi;
    const int32_t nZones = static_cast<int32_t>(plan.Zones.size());
    int32_t lignesSignalees = 0;
    int64_t etapesFaites = 0;
    const int64_t etapesTotales = 3 * static_cast<int64_t>(nZones) * ((taille + hauteur - 1) / hauteur);

    for (int32_t y0 = 0; y0 < taille; y0 += hauteur) {
        const int32_t y1 = std::min(taille, y0 + hauteur);
        std::fill(sommes.begin(), sommes.end(), 0.0);
        EtapesPartagees(
            3 * nZones, equipe,
            [&](int32_t etape, int f, int nFils) {
                const THoloProp& z = plan.Zones[static_cast<size_t>(etape / 3)];
                const int64_t cx = z.X, cy = z.Y;
                const int64_t aMin = cx < 0 ? -cx : (cx >= taille ? cx - (taille - 1) : 0);
                const int64_t aMax = std::max(std::abs(cx), std::abs(taille - 1 - cx));
                const int64_t bMin = cy < y0 ? y0 - cy : (cy >= y1 ? cy - (y1 - 1) : 0);
                const int64_t bMax = std::max(std::abs(y0 - cy), std::abs(y1 - 1 - cy));
                const auto terme = [&](int64_t d2) {
                    return Scinder(CosEtendu(static_cast<Etendu>(d2) * z.Coef + static_cast<Etendu>(phase)));
                };
                if (etape % 3 == 0) {
                    // Mark the sums of two squares that the zone's offsets reach.
                    if (!parRang) return;
                    const uint32_t marque = static_cast<uint32_t>(etape / 3) + 1;
                    for (int64_t b = bMin + f; b <= bMax; b += nFils) {
                        const uint32_t* r = rang.data() + b * b;
                        for (int64_t a = aMin; a <= aMax; ++a) {
                            std::atomic_ref<uint32_t>(marques[r[a * a]]).store(marque, std::memory_order_relaxed);
                        }
                    }
                    return;
                }
                if (etape % 3 == 1) {
                    if (!parRang) return;
                    const uint32_t marque = static_cast<uint32_t>(etape / 3) + 1;
                    constexpr int64_t bloc = 1024;
                    const int64_t rMin = rang[static_cast<size_t>(aMin * aMin + bMin * bMin)];
                    const int64_t rMax = rang[static_cast<size_t>(aMax * aMax + bMax * bMax)];
                    for (int64_t debut = rMin + f * bloc; debut <= rMax; debut += nFils * bloc) {
                        const int64_t fin = std::min(rMax + 1, debut + bloc);
                        for (int64_t r = debut; r < fin; ++r) {
                            if (std::atomic_ref<uint32_t>(marques[static_cast<size_t>(r)]).load(std::memory_order_relaxed) == marque) {
                                valeurs[static_cast<size_t>(r)] = terme(carres[static_cast<size_t>(r)]);
                            }
                        }
                    }
                    return;
                }
                ValeurExacte* ligneTermes = termes[static_cast<size_t>(f)].data();  // [a - aMin]
                for (int64_t b = bMin; b <= bMax; ++b) {
                    if (b % nFils != f) continue;
                    for (int64_t a = aMin; a <= aMax; ++a) {
                        const int64_t d2 = a * a + b * b;
                        ligneTermes[a - aMin] = parRang ? valeurs[rang[static_cast<size_t>(d2)]] : terme(d2);
                    }
                    const int64_t lignes[2] = {cy - b, cy + b};
                    for (int k = 0; k < (b == 0 ? 1 : 2); ++k) {
                        const int64_t y = lignes[k];
                        if (y < y0 || y >= y1) continue;
                        double* ligne = sommes.data() + static_cast<size_t>(y - y0) * largeur;
                        for (int64_t x = 0; x < taille; ++x) {
                            ligne[x] = static_cast<double>(static_cast<Etendu>(ligne[x]) +
                                                           Rejoindre(ligneTermes[(x < cx ? cx - x : x - cx) - aMin]));
                        }
                    }
                }
            },
            [&](int32_t faites) {
                const int64_t fait = etapesFaites + faites;
                const int32_t cible =
                    etapesTotales == 0 ? y1 : static_cast<int32_t>(fait * taille / etapesTotales);
                for (; lignesSignalees < std::min(cible, y1); ++lignesSignalees) ligneTerminee();
            });
        etapesFaites += 3 * nZones;
        std::fill(marques.begin(), marques.end(), 0);
        for (; lignesSignalees < y1; ++lignesSignalees) ligneTerminee();
        for (int32_t y = y0; y < y1; ++y) {
            palette.Colorer(sommes.data() + static_cast<size_t>(y - y0) * largeur, taille, couleurs.data());
            Ecrire(image, y, couleurs.data(), taille);
        }
    }
}

} // namespace

void Peindre(const PlanCalcul& plan, int32_t taille, ImageHolo& image,
             const std::function<void()>& ligneTerminee, EquipeFils& equipe, Reserve& reserve) {
    if (plan.Reglages.Limiter) {
        PeindreLimite(plan, taille, image, ligneTerminee, equipe, reserve);
    } else {
        PeindreSansLimite(plan, taille, image, ligneTerminee, equipe);
    }
}

} // namespace zonaplot::moteur
