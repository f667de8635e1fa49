#include "reconstructeur.h"

#include "distance.h"
#include "plans_fftw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>

namespace zonaplot::reconstruction {

namespace {

int FilsEffectifs(int demande) {
    if (demande > 0) return demande;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// f(debut, fin) over [0, n) cut into one slice per thread; small loops stay
// on the calling thread.
template <class F> void EnParallele(int64_t n, int fils, int64_t travailParElement, F&& f) {
    const int64_t minimum = 1 << 16; // elements of work worth a thread
    const int t = static_cast<int>(std::clamp<int64_t>(n * travailParElement / minimum, 1, fils));
    if (t <= 1) {
        f(int64_t{0}, n);
        return;
    }
    std::vector<std::jthread> equipe;
    equipe.reserve(static_cast<size_t>(t - 1));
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
    return {a.real() * bRe + a.imag() * bIm, a.real() * bIm - a.imag() * bRe};
}

} // namespace

Reconstructeur::Reconstructeur(int fils) : fils_(FilsEffectifs(fils)) {}
Reconstructeur::~Reconstructeur() = default;

size_t Reconstructeur::Memoire(const Optique& optique) {
    return PlansFftw::Memoire(Grille(optique));
}

bool Reconstructeur::PlansMesures() const {
    return charge_ && plans_->PlansMesures();
}

bool Reconstructeur::ApprendrePlans() {
    if (!charge_) return false;
    if (!plans_->PlansMesures() && !MesurerPlans(plans_->Cote(), fils_)) return false;
    plans_->SuivreSagesse();
    return plans_->PlansMesures();
}

void Reconstructeur::Charger(std::span<const uint8_t> niveaux, const Optique& optique) {
    VerifierOptique(optique);
    const int32_t n = optique.Cote;
    const size_t elements = static_cast<size_t>(n) * static_cast<size_t>(n);
    if (niveaux.size() != elements)
        throw ErreurReconstruction("L'image de l'hologramme n'a pas la taille annoncée");
    charge_ = false;
    const int32_t m = Grille(optique);
    if (!plans_ || plans_->Cote() != m) {
        plans_.reset(); // the old arrays go before the new ones come
        plans_ = std::make_unique<PlansFftw>(m, fils_);
    }
    std::array<float, 256> transmittance;
    for (int k = 0; k < 256; ++k)
        transmittance[static_cast<size_t>(k)] = static_cast<float>(k) / 255.0f;
    // The plate in the grid's top-left corner, the padding opaque.
    float* reel = plans_->TravailReel();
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
    plans_->SuivreSagesse();
    plans_->Directe();
    optique_ = optique;
    charge_ = true;
}

void Reconstructeur::Intensite(double distance, std::vector<float>& sortie) {
    if (!charge_) throw ErreurReconstruction("Aucun hologramme n'a été calculé");
    VerifierDistance(distance, optique_);
    const int32_t n = Grille(optique_);
    const int32_t colonnes = plans_->ColonnesSpectre();
    const Transfert transfert(optique_, distance);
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
            const int64_t jm = (n - j) % n;
            const double v = static_cast<double>(j) * du;
            const double v2 = v * v;
            Complexe* ligne = travail + j * n;
            Complexe* ligneMiroir = travail + jm * n;
            const Complexe* s = spectre + j * colonnes;
            const Complexe* sMiroir = spectre + jm * colonnes;
            for (int32_t i = 0; i < colonnes; ++i) {
                const int32_t im = (n - i) % n;
                const double u = static_cast<double>(i) * du;
                double c = 0, si = 0;
                float hRe = 0, hIm = 0;
                if (transfert.Phase(u * u, v2, c, si)) {
                    hRe = static_cast<float>(c * echelle);
                    hIm = static_cast<float>(si * echelle);
                }
                ligne[i] = Produit(s[i], hRe, hIm);
                ligneMiroir[im] = ProduitConjugue(s[i], hRe, hIm);
                if (jm != j) {
                    ligneMiroir[i] = Produit(sMiroir[i], hRe, hIm);
                    ligne[im] = ProduitConjugue(sMiroir[i], hRe, hIm);
                }
            }
        }
    });
    plans_->SuivreSagesse();
    plans_->Inverse();

    // The plate's own area: the grid's top-left cote x cote square.
    const int32_t cote = optique_.Cote;
    sortie.resize(static_cast<size_t>(cote) * static_cast<size_t>(cote));
    float* out = sortie.data();
    EnParallele(cote, fils_, cote, [&](int64_t debut, int64_t fin) {
        for (int64_t y = debut; y < fin; ++y) {
            const Complexe* ligne = travail + y * n;
            float* o = out + y * cote;
            for (int32_t x = 0; x < cote; ++x)
                o[x] = ligne[x].real() * ligne[x].real() + ligne[x].imag() * ligne[x].imag();
        }
    });
}

} // namespace zonaplot::reconstruction
