#include "moteur_couleurs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/arithmetique.h"
#include "jeu_instructions.h"

namespace zonaplot::moteur {

Palette::Palette(const PlanCalcul& plan)
    : noirBlanc_(plan.NoirBlanc), seuil_(plan.Reglages.Seuil), norme_(plan.Norme), facteur_(plan.Facteur),
      borner_(plan.Borner && !plan.NoirBlanc), ecretes_(plan.Ecretes), rouge_(plan.Rouge), vert_(plan.Vert),
      bleu_(plan.Bleu) {
    for (int k = 0; k < 256; ++k) parUnite_[k] = CouleurNiveau(k + 0.5, rouge_, vert_, bleu_);
    // Each channel rises, falls or stays by one per level: unless a channel
    // leaves 0..255 (a start colour changed alone), the colour of unit
    // interval k is an affine function of k.
    base_ = parUnite_[0];
    pas_ = int64_t{parUnite_[1]} - parUnite_[0];
    lineaire_ = !noirBlanc_;
    for (int k = 0; k < 256; ++k) lineaire_ &= base_ + k * pas_ == int64_t{parUnite_[k]};
}

Couleur Palette::Exacte(double somme, bool compter) const {
    if (noirBlanc_) return somme >= seuil_ ? Blanc : Noir;
    double niveau = static_cast<double>((static_cast<Etendu>(somme) + norme_) * facteur_);
    if (borner_) {
        // Facteur is positive: a level below 0 is a sum below the rule's
        // lowest, exactly; 256 is the highest's level.
        if (niveau < 0 || niveau > 256) {
            if (compter && ecretes_ != nullptr) ecretes_->fetch_add(1, std::memory_order_relaxed);
        }
        niveau = std::clamp(niveau, 0.0, 255.0);
    }
    return CouleurNiveau(niveau, rouge_, vert_, bleu_);
}

bool Palette::Ecretee(double somme) const {
    if (noirBlanc_ || !borner_) return false;
    const double niveau = static_cast<double>((static_cast<Etendu>(somme) + norme_) * facteur_);
    return niveau < 0 || niveau > 256;
}

namespace {

// The colours of levels in ]marge, 256 - marge[ that lie at least marge
// from an integer, from the colour of each unit interval. Marge covers the
// double arithmetic of the level; for an approximate sum, its bound times
// Facteur is added.
constexpr double Marge = 0x1p-30;

// What the kernels need of the palette. The colour of unit interval k is
// Base + k Pas when Lineaire, else ParUnite[k].
struct Teinte {
    double Norme, Facteur, Seuil;
    const Couleur* ParUnite;
    bool Lineaire;
    int64_t Base, Pas;
};

// The lanes' types beside the doubles: 32-bit integers, colours.
template <class Isa>
struct Voisins {
    typedef int32_t Entiers __attribute__((vector_size(Isa::Voies * 4)));
    typedef uint32_t Couleurs __attribute__((vector_size(Isa::Voies * 4)));
};

// The bounds of sums of k[i] terms: 2 k (Alpha + k Beta).
template <class Isa, bool AvecEcarts>
__attribute__((always_inline)) inline void Ecarts(const int32_t* comptes, int32_t x, int voies,
                                                  const BorneSommes& borne, typename Isa::V& e) {
    using V = typename Isa::V;
    if constexpr (!AvecEcarts) {
        e = V{};
    } else {
        typename Voisins<Isa>::Entiers k{};
        std::memcpy(&k, comptes + x, sizeof(int32_t) * static_cast<size_t>(voies));
        const V kd = __builtin_convertvector(k, V);
        e = 2 * kd * (borne.Alpha + kd * borne.Beta);
    }
}

template <class Isa>
__attribute__((always_inline)) inline void Ecrire(const typename Isa::I& couleurs, int voies, Couleur* sortie) {
    const auto c = __builtin_convertvector(couleurs, typename Voisins<Isa>::Couleurs);
    std::memcpy(sortie, &c, sizeof(Couleur) * static_cast<size_t>(voies));
}

// Lanes x..x+voies-1 of sums s and bounds e (voies at most a vector):
// colours them where certain, lists the others.
template <class Isa, bool AvecEcarts>
__attribute__((always_inline)) inline void NiveauxDesVoies(int32_t x, const typename Isa::V& s,
                                                           const typename Isa::V& e, int voies, const Teinte& teinte,
                                                           Couleur* sortie, int32_t* incertains, int32_t& compte) {
    using V = typename Isa::V;
    using I = typename Isa::I;
    V marge = V{} + Marge;
    if constexpr (AvecEcarts) marge = e * teinte.Facteur + marge;
    const V niveau = (s + teinte.Norme) * teinte.Facteur;
    // floor(niveau) for the levels kept: adding 1.5 * 2^52 to niveau - 1/2
    // rounds it to an integer (an integer level may come out one below or
    // above, and then fails the test on the rest).
    const V t = (niveau - 0.5) + 0x1.8p52;
    const V reste = niveau - (t - 0x1.8p52);
    const I k = (I)t & 255;
    // The comparisons also turn away a NaN.
    const unsigned facile = Isa::AuMoins(niveau, marge) & Isa::AuMoins(256 - marge, niveau) &
                            Isa::AuMoins(reste, marge) & Isa::AuMoins(1 - marge, reste);
    if (teinte.Lineaire) {
        Ecrire<Isa>(teinte.Base + k * teinte.Pas, voies, sortie + x);
    } else {
        for (int l = 0; l < voies; ++l) sortie[x + l] = teinte.ParUnite[k[l]];
    }
    for (unsigned m = ~facile & ((1u << voies) - 1); m != 0; m &= m - 1) incertains[compte++] = x + __builtin_ctz(m);
}

// The same in black and white: white where even the sum minus its bound
// reaches the threshold, black where even the sum plus its bound stays below.
template <class Isa, bool AvecEcarts>
__attribute__((always_inline)) inline void NoirBlancDesVoies(int32_t x, const typename Isa::V& s,
                                                             const typename Isa::V& e, int voies, const Teinte& teinte,
                                                             Couleur* sortie, int32_t* incertains, int32_t& compte) {
    using V = typename Isa::V;
    using I = typename Isa::I;
    const V seuil = V{} + teinte.Seuil;
    const I blanc = (s - e) >= seuil;
    Ecrire<Isa>(blanc & (I{} + static_cast<int64_t>(Blanc)), voies, sortie + x);
    if constexpr (AvecEcarts) {
        const unsigned certain = Isa::AuMoins(s - e, seuil) | ~Isa::AuMoins(s + e, seuil);
        for (unsigned m = ~certain & ((1u << voies) - 1); m != 0; m &= m - 1) incertains[compte++] = x + __builtin_ctz(m);
    }
}

// Colours the sums whose colour is certain (every sum, without bounds) and
// lists the others; returns their number.
template <class Isa, bool AvecEcarts, bool NoirBlanc>
__attribute__((always_inline)) inline int32_t ColorerParVecteurs(const double* sommes, const int32_t* comptes,
                                                                 BorneSommes borne, int32_t n, Teinte teinte,
                                                                 Couleur* sortie, int32_t* incertains) {
    using V = typename Isa::V;
    constexpr int Voies = Isa::Voies;
    int32_t compte = 0;
    const auto voies = [&](int32_t x, const V& s, int nombre) __attribute__((always_inline)) {
        V e;
        Ecarts<Isa, AvecEcarts>(comptes, x, nombre, borne, e);
        if constexpr (NoirBlanc) {
            NoirBlancDesVoies<Isa, AvecEcarts>(x, s, e, nombre, teinte, sortie, incertains, compte);
        } else {
            NiveauxDesVoies<Isa, AvecEcarts>(x, s, e, nombre, teinte, sortie, incertains, compte);
        }
    };
    int32_t x = 0;
    V s{};
    for (; x + Voies <= n; x += Voies) {
        std::memcpy(&s, sommes + x, sizeof s);
        voies(x, s, Voies);
    }
    if (x < n) {
        s = V{};
        std::memcpy(&s, sommes + x, sizeof(double) * static_cast<size_t>(n - x));
        voies(x, s, n - x);
    }
    return compte;
}

#define ZONAPLOT_COLORER(NOM, BORNES, NOIR_BLANC)                                                          \
    template <class Isa>                                                                                   \
    __attribute__((always_inline)) inline int32_t NOM(const double* sommes, const int32_t* comptes,        \
                                                      BorneSommes borne, int32_t n, Teinte teinte,         \
                                                      Couleur* sortie, int32_t* incertains) {              \
        return ColorerParVecteurs<Isa, BORNES, NOIR_BLANC>(sommes, comptes, borne, n, teinte, sortie, incertains); \
    }
ZONAPLOT_COLORER(NiveauxExacts, false, false)
ZONAPLOT_COLORER(NiveauxApproches, true, false)
ZONAPLOT_COLORER(NoirBlancExacts, false, true)
ZONAPLOT_COLORER(NoirBlancApproches, true, true)
#undef ZONAPLOT_COLORER

} // namespace

#define ZONAPLOT_PARAMETRES_COLORER                                                                        \
    (const double* sommes, const int32_t* comptes, BorneSommes borne, int32_t n, Teinte teinte, Couleur* sortie, \
     int32_t* incertains)
#define ZONAPLOT_ARGUMENTS_COLORER (sommes, comptes, borne, n, teinte, sortie, incertains)
ZONAPLOT_PAR_JEU_RESULTAT(int32_t, ColorerNiveaux, ZONAPLOT_PARAMETRES_COLORER, NiveauxExacts,
                          ZONAPLOT_ARGUMENTS_COLORER)
ZONAPLOT_PAR_JEU_RESULTAT(int32_t, ColorerNiveauxApproches, ZONAPLOT_PARAMETRES_COLORER, NiveauxApproches,
                          ZONAPLOT_ARGUMENTS_COLORER)
ZONAPLOT_PAR_JEU_RESULTAT(int32_t, ColorerNoirBlanc, ZONAPLOT_PARAMETRES_COLORER, NoirBlancExacts,
                          ZONAPLOT_ARGUMENTS_COLORER)
ZONAPLOT_PAR_JEU_RESULTAT(int32_t, ColorerNoirBlancApproche, ZONAPLOT_PARAMETRES_COLORER, NoirBlancApproches,
                          ZONAPLOT_ARGUMENTS_COLORER)
#undef ZONAPLOT_PARAMETRES_COLORER
#undef ZONAPLOT_ARGUMENTS_COLORER

void Palette::Colorer(const double* sommes, int32_t n, Couleur* sortie) const {
    const Teinte teinte{norme_, facteur_, seuil_, parUnite_, lineaire_, base_, pas_};
    if (noirBlanc_) {
        ColorerNoirBlanc(sommes, nullptr, {}, n, teinte, sortie, nullptr);
        return;
    }
    // By pieces, so that the rare positions left over fit on the stack.
    constexpr int32_t Piece = 1024;
    int32_t incertains[Piece];
    for (int32_t debut = 0; debut < n; debut += Piece) {
        const int32_t m = std::min(Piece, n - debut);
        const int32_t compte = ColorerNiveaux(sommes + debut, nullptr, {}, m, teinte, sortie + debut, incertains);
        for (int32_t i = 0; i < compte; ++i) sortie[debut + incertains[i]] = Exacte(sommes[debut + incertains[i]]);
    }
}

int32_t Palette::ColorerApproche(const double* sommes, const int32_t* comptes, BorneSommes borne, int32_t n,
                                 Couleur* sortie, int32_t* incertains) const {
    const Teinte teinte{norme_, facteur_, seuil_, parUnite_, lineaire_, base_, pas_};
    if (noirBlanc_) return ColorerNoirBlancApproche(sommes, comptes, borne, n, teinte, sortie, incertains);
    return ColorerNiveauxApproches(sommes, comptes, borne, n, teinte, sortie, incertains);
}

} // namespace zonaplot::moteur
