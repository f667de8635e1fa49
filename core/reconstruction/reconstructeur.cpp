/*
 * Computes the light a printed plate gives at a chosen distance, by the angular spectrum method of
 * propagation.h. Charger turns the printed levels into a transmittance and writes it into the
 * top-left corner of the PlansFftw working array, with opaque padding. It then runs the forward
 * transform once and keeps the spectrum. For each distance, Intensite multiplies that spectrum by
 * the band-limited transfer function into the working array and runs the inverse transform; Lire
 * then reduces the field to intensities over the plate's own area. Eclairer swaps the viewing beam
 * of the loaded plate without a new transform, and Intensite refuses to run until a Charger has
 * completed.
 */
#include "reconstructeur.h"

#include "distance.h"
#include "plans_fftw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <thread>

namespace zonaplot::reconstruction {

namespace {

int FilsEffectifs(int demande) {
    // Zero or less asks for the hardware's thread count, at least 1 when that count is reported as
    // 0.
    if (demande > 0) return demande;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// f(debut, fin) over [0, n) cut into one slice per thread; small loops stay
// on the calling thread.
template <class F> void EnParallele(int64_t n, int fils, int64_t travailParElement, F&& f) {
    const int64_t minimum = 1 << 16; // elements of work worth a thread
    // Threads = n x work / 65536, clamped to [1, fils]. Example: 100 rows of 100 give 10,000 /
    // 65,536 = 0, so one thread, run inline.
    const int t = static_cast<int>(std::clamp<int64_t>(n * travailParElement / minimum, 1, fils));
    if (t <= 1) {
        f(int64_t{0}, n);
        return;
    }
    std::vector<std::jthread> equipe;
    equipe.reserve(static_cast<size_t>(t - 1));
    // Slice k is [n k / t, n (k+1) / t); with n = 10 and t = 3: [3, 6) and [6, 10). The calling
    // thread takes [0, 3). The jthreads join when equipe is destroyed at return, so f and its
    // captures outlive every slice.
    for (int k = 1; k < t; ++k)
        equipe.emplace_back([&f, n, t, k] { f(n * k / t, n * (k + 1) / t); });
    f(int64_t{0}, n / t);
}

// (a.re + i a.im)(b.re + i b.im) without the library's checks for infinities,
// which would make the loop call a function per element.
inline Complexe Produit(Complexe a, float bRe, float bIm) {
    return {a.real() * bRe - a.imag() * bIm, a.real() * bIm + a.imag() * bRe};
}
inline Complexe ProduitConjugue(Complexe a, float bRe, float bIm) {
    // conj(a) times b: the spectrum's mirror value times the same transfer value, which avoids a
    // conjugation per element.
    return {a.real() * bRe + a.imag() * bIm, a.real() * bIm - a.imag() * bRe};
}

} // namespace

Reconstructeur::Reconstructeur(int fils) : fils_(FilsEffectifs(fils)) {}
Reconstructeur::~Reconstructeur() = default;

size_t Reconstructeur::Memoire(const Optique& optique, const Impression& impression) {
    // Sized for the grid, not the plate: a 2400 plate outside periodic mode needs the arrays of a
    // 4800 grid.
    return PlansFftw::Memoire(Grille(optique), TransmittanceComplexe(impression));
}

bool Reconstructeur::Eclairer(const Optique& optique, const Impression& impression) {
    VerifierOptique(optique);
    // Only the viewing beam may differ: Cote, Pas, Periodique and the print fix the stored
    // spectrum and the grid. Lambda and Source are read at each distance by Transfert and Lire. On
    // false, the loaded state is left as it was.
    if (!charge_ || optique.Cote != optique_.Cote || optique.Pas != optique_.Pas ||
        optique.Periodique != optique_.Periodique || !(impression == impression_))
        return false;
    optique_ = optique;
    return true;
}

bool Reconstructeur::PlansMesures() const {
    return charge_ && plans_->PlansMesures();
}

bool Reconstructeur::ApprendrePlans() {
    if (!charge_) return false;
    // Measures only when the plans are not already measured. It measures at the grid's side, which
    // is the size of the transforms.
    if (!plans_->PlansMesures() && !MesurerPlans(plans_->Cote(), fils_)) return false;
    plans_->SuivreSagesse();
    return plans_->PlansMesures();
}

void Reconstructeur::Charger(std::span<const uint8_t> niveaux, const Optique& optique,
                             const Impression& impression) {
    VerifierOptique(optique);
    VerifierImpression(impression);
    const int32_t n = optique.Cote;
    const size_t elements = static_cast<size_t>(n) * static_cast<size_t>(n);
    if (niveaux.size() != elements)
        throw ErreurReconstruction("L'image de l'hologramme n'a pas la taille annoncée");
    // Cleared first, so that a throw while rebuilding leaves the object unloaded rather than
    // holding a half-written array.
    charge_ = false;
    const int32_t m = Grille(optique);
    const bool complexe = TransmittanceComplexe(impression);
    if (!plans_ || plans_->Cote() != m || plans_->EstComplexe() != complexe) {
        plans_.reset(); // the old arrays go before the new ones come
        plans_ = std::make_unique<PlansFftw>(m, fils_, complexe);
    }
    if (impression.Engraissement > 0) {
        ChargerClarte(ClarteImprimee(niveaux, n, impression.Engraissement), n, m, impression.Modele);
    } else if (complexe) {
        std::vector<float> clarte(elements);
        for (size_t k = 0; k < elements; ++k)
            clarte[k] = static_cast<float>(niveaux[k]) / 255.0f;
        ChargerClarte(clarte, n, m, impression.Modele);
    } else {
        // Computes TransmittanceReelle once per level: 256 calls instead of one per pixel.
        std::array<float, 256> transmittance;
        for (int k = 0; k < 256; ++k)
            transmittance[static_cast<size_t>(k)] =
                TransmittanceReelle(static_cast<float>(k) / 255.0f, impression.Modele);
        // The plate in the grid's top-left corner, the padding opaque.
        float* reel = plans_->TravailReel();
        // One task per grid row, m elements of work each. Rows never overlap, so the slices write
        // disjoint memory.
        EnParallele(m, fils_, m, [&](int64_t debut, int64_t fin) {
            for (int64_t y = debut; y < fin; ++y) {
                float* ligne = reel + y * m;
                if (y < n) {
                    const uint8_t* source = niveaux.data() + y * n;
                    for (int32_t x = 0; x < n; ++x)
                        ligne[x] = transmittance[source[x]];
                    std::fill(ligne + n, ligne + m, 0.0f);
                } else {
                    std::fill(ligne, ligne + m, 0.0f);
                }
            }
        });
    }
    // Before the forward transform, so that it uses a measured plan if wisdom for it has come.
    plans_->SuivreSagesse();
    plans_->Directe();
    optique_ = optique;
    impression_ = impression;
    // Set last, after the spectrum and the recorded optics and print agree.
    charge_ = true;
}

void Reconstructeur::ChargerClarte(const std::vector<float>& clarte, int32_t n, int32_t m,
                                   ModelePlaque modele) {
    if (plans_->EstComplexe()) {
        // exp(i pi c); the padding opaque.
        Complexe* champ = plans_->Travail();
        // Four units of work per element, since each pixel costs a cosine and a sine.
        EnParallele(m, fils_, m * 4, [&](int64_t debut, int64_t fin) {
            for (int64_t y = debut; y < fin; ++y) {
                Complexe* ligne = champ + y * m;
                if (y < n) {
                    const float* c = clarte.data() + y * n;
                    for (int32_t x = 0; x < n; ++x) {
                        // c = 0 gives 1, c = 1 gives -1, and c = 0.5 gives i: a phase plate from 0
                        // to pi.
                        const double phase = std::numbers::pi * c[x];
                        ligne[x] = {static_cast<float>(std::cos(phase)),
                                    static_cast<float>(std::sin(phase))};
                    }
                    std::fill(ligne + n, ligne + m, Complexe{});
                } else {
                    std::fill(ligne, ligne + m, Complexe{});
                }
            }
        });
        return;
    }
    float* reel = plans_->TravailReel();
    EnParallele(m, fils_, m, [&](int64_t debut, int64_t fin) {
        for (int64_t y = debut; y < fin; ++y) {
            float* ligne = reel + y * m;
            if (y < n) {
                const float* c = clarte.data() + y * n;
                for (int32_t x = 0; x < n; ++x)
                    ligne[x] = TransmittanceReelle(c[x], modele);
                std::fill(ligne + n, ligne + m, 0.0f);
            } else {
                std::fill(ligne, ligne + m, 0.0f);
            }
        }
    });
}

void Reconstructeur::Intensite(double distance, std::vector<float>& sortie) {
    if (!charge_) throw ErreurReconstruction("Aucun hologramme n'a été calculé");
    VerifierDistance(distance, optique_);
    const int32_t n = Grille(optique_);
    // The transfer function is taken at the plane wave's equivalent distance. Lire then spreads
    // the result using the real distance.
    const Transfert transfert(optique_, DistanceEquivalente(distance, optique_));
    if (plans_->EstComplexe())
        ProduitComplet(transfert);
    else
        ProduitHermitien(transfert);
    plans_->SuivreSagesse();
    // The inverse overwrites travail, which is why the product is rebuilt from Spectre() at each
    // distance.
    plans_->Inverse();
    Lire(distance, n, sortie);
}

void Reconstructeur::ProduitHermitien(const Transfert& transfert) {
    const int32_t n = Grille(optique_);
    const int32_t colonnes = plans_->ColonnesSpectre();
    const double du = transfert.Du();
    // The forward and the inverse transforms together scale by n^2.
    const double echelle = 1.0 / (static_cast<double>(n) * n);
    const Complexe* spectre = plans_->Spectre();
    Complexe* travail = plans_->Travail();

    // The plate is real, so its spectrum at (-u, -v) is the conjugate of that
    // at (u, v), and the transfer function depends on u^2 and v^2 only: each
    // value computed for a row pair (j, n - j) and a column i of the half
    // spectrum fills four places of the full product.
    EnParallele(n / 2 + 1, fils_, colonnes * 8, [&](int64_t debut, int64_t fin) {
        for (int64_t j = debut; j < fin; ++j) {
            // Rows 0 to n/2 only, each also filling row n - j. With n = 8, j = 3 fills rows 3 and
            // 5, while j = 0 and j = 4 are their own mirrors. Different j write different rows, so
            // the threads never collide.
            const int64_t jm = (n - j) % n;
            const double v = static_cast<double>(j) * du;
            const double v2 = v * v;
            Complexe* ligne = travail + j * n;
            Complexe* ligneMiroir = travail + jm * n;
            const Complexe* s = spectre + j * colonnes;
            const Complexe* sMiroir = spectre + jm * colonnes;
            for (int32_t i = 0; i < colonnes; ++i) {
                // i = 0 mirrors to 0. The column i < colonnes plus its mirror im cover all n
                // columns of the full product.
                const int32_t im = (n - i) % n;
                const double u = static_cast<double>(i) * du;
                double c = 0, si = 0;
                float hRe = 0, hIm = 0;
                if (transfert.Phase(u * u, v2, c, si)) {
                    hRe = static_cast<float>(c * echelle);
                    hIm = static_cast<float>(si * echelle);
                }
                ligne[i] = Produit(s[i], hRe, hIm);
                // The place (-v, -u) holds conj(S(v, u)) times the same transfer value, since the
                // transfer value is even in u and v.
                ligneMiroir[im] = ProduitConjugue(s[i], hRe, hIm);
                // On rows 0 and n/2 the mirror row is this row, and these writes would repeat the
                // two above.
                if (jm != j) {
                    ligneMiroir[i] = Produit(sMiroir[i], hRe, hIm);
                    ligne[im] = ProduitConjugue(sMiroir[i], hRe, hIm);
                }
            }
        }
    });
}

void Reconstructeur::ProduitComplet(const Transfert& transfert) {
    const int32_t n = Grille(optique_);
    const double du = transfert.Du();
    const double echelle = 1.0 / (static_cast<double>(n) * n);
    const Complexe* spectre = plans_->Spectre();
    Complexe* travail = plans_->Travail();
    // The whole spectrum of a complex plate; the transfer function, even in
    // u and v, is computed once for the four places (+-u, +-v).
    EnParallele(n / 2 + 1, fils_, n * 4, [&](int64_t debut, int64_t fin) {
        for (int64_t j = debut; j < fin; ++j) {
            const int64_t jm = (n - j) % n;
            const double v = static_cast<double>(j) * du;
            const double v2 = v * v;
            // Columns 0 to n/2 with their mirrors cover the full row. Where im == i (i = 0, and i
            // = n/2 for even n), the column is written once.
            for (int32_t i = 0; i <= n / 2; ++i) {
                const int32_t im = (n - i) % n;
                const double u = static_cast<double>(i) * du;
                double c = 0, si = 0;
                float hRe = 0, hIm = 0;
                if (transfert.Phase(u * u, v2, c, si)) {
                    hRe = static_cast<float>(c * echelle);
                    hIm = static_cast<float>(si * echelle);
                }
                const auto appliquer = [&](int64_t ligne) {
                    const size_t base = static_cast<size_t>(ligne) * static_cast<size_t>(n);
                    travail[base + static_cast<size_t>(i)] =
                        Produit(spectre[base + static_cast<size_t>(i)], hRe, hIm);
                    if (im != i)
                        travail[base + static_cast<size_t>(im)] =
                            Produit(spectre[base + static_cast<size_t>(im)], hRe, hIm);
                };
                appliquer(j);
                if (jm != j) appliquer(jm);
            }
        }
    });
}

void Reconstructeur::Lire(double distance, int32_t n, std::vector<float>& sortie) const {
    const Complexe* travail = plans_->Travail();
    const auto module2 = [](Complexe c) { return c.real() * c.real() + c.imag() * c.imag(); };
    // The plate's own area: the grid's top-left cote x cote square.
    const int32_t cote = optique_.Cote;
    sortie.resize(static_cast<size_t>(cote) * static_cast<size_t>(cote));
    float* out = sortie.data();
    const double m = Grandissement(distance, optique_);
    // Grandissement returns exactly 1 for a plane wave, so this path is a plain copy of |field|^2.
    if (m == 1) {
        EnParallele(cote, fils_, cote, [&](int64_t debut, int64_t fin) {
            for (int64_t y = debut; y < fin; ++y) {
                const Complexe* ligne = travail + y * n;
                float* o = out + y * cote;
                for (int32_t x = 0; x < cote; ++x)
                    o[x] = module2(ligne[x]);
            }
        });
        return;
    }
    // A diverging beam: the plane wave's light spread by m about the axis
    // through the plate's centre, and m^2 times fainter (see propagation.h),
    // read linearly between the pixels. Every point read lies within the
    // plate's area, since m > 1.
    const double axe = (cote - 1) / 2.0;
    const float attenuation = static_cast<float>(1 / (m * m));
    const auto position = [&](int32_t k, int32_t& bas, float& poids) {
        const double p = std::clamp(axe + (k - axe) / m, 0.0, static_cast<double>(cote - 1));
        // bas is held to cote - 2, so bas + 1 stays inside. At p = 3 with cote 4, bas is 2 with
        // poids 1, which reads pixel 3 whole.
        bas = std::min(static_cast<int32_t>(p), cote - 2 < 0 ? 0 : cote - 2);
        poids = static_cast<float>(p - bas);
    };
    EnParallele(cote, fils_, cote * 4, [&](int64_t debut, int64_t fin) {
        for (int64_t y = debut; y < fin; ++y) {
            int32_t y0 = 0;
            float fy = 0;
            position(static_cast<int32_t>(y), y0, fy);
            const int32_t y1 = std::min(y0 + 1, cote - 1);
            const Complexe* haut = travail + static_cast<int64_t>(y0) * n;
            const Complexe* bas = travail + static_cast<int64_t>(y1) * n;
            float* o = out + y * cote;
            for (int32_t x = 0; x < cote; ++x) {
                int32_t x0 = 0;
                float fx = 0;
                position(x, x0, fx);
                const int32_t x1 = std::min(x0 + 1, cote - 1);
                // Intensities are interpolated, not the complex field, so no interference appears
                // between neighbouring pixels.
                const float h = module2(haut[x0]) * (1 - fx) + module2(haut[x1]) * fx;
                const float b = module2(bas[x0]) * (1 - fx) + module2(bas[x1]) * fx;
                o[x] = (h * (1 - fy) + b * fy) * attenuation;
            }
        }
    });
}

} // namespace zonaplot::reconstruction
