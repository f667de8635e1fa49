#include "repartition.h"

#include <mpi.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <thread>

#include "core/erreurs.h"

namespace zonaplot::distribue {

namespace {

// Rank 0 to the others: a band to compute (its index in the order of the
// output), or one of these.
constexpr int EtiquetteBande = 1;
constexpr int64_t Fin = -1;       // every band is written
constexpr int64_t Abandon = -2;   // rank 0 failed before handing out a band
// The others to rank 0: a band's index, then its pixels.
constexpr int EtiquetteLignes = 2;

// Bands a rank holds ahead of the one it computes, so that it keeps busy
// while rank 0 is computing a band of its own rather than answering.
constexpr int EnAvance = 2;

// Bands that may wait at rank 0, ahead of the next one to write: enough for
// every rank to hold its bands ahead while one band is late.
int64_t Fenetre(int rangs) { return int64_t{EnAvance + 1} * rangs + 2; }

// Waiting without taking a core: Open MPI's blocking calls spin, which on
// a machine with as many ranks as cores would starve the computation.
void Patienter() { std::this_thread::sleep_for(std::chrono::microseconds(200)); }

void Attendre(MPI_Request& requete) {
    for (int fini = 0;;) {
        MPI_Test(&requete, &fini, MPI_STATUS_IGNORE);
        if (fini) return;
        Patienter();
    }
}

// Band b of the rectangle (from the top): rows Debut(b)..Fin(b)-1. The
// output takes them in its own order: k-th is band Ordre(k).
struct Bandes {
    int32_t hauteur = 1;
    int64_t nombre = 0;
    int32_t lignes = 0;
    bool deBasEnHaut = false;
    int32_t Debut(int64_t b) const { return static_cast<int32_t>(b * hauteur); }
    int32_t Fin(int64_t b) const { return static_cast<int32_t>(std::min<int64_t>(lignes, (b + 1) * hauteur)); }
    int64_t Ordre(int64_t k) const { return deBasEnHaut ? nombre - 1 - k : k; }  // its own inverse
};

Bandes Decouper(const RectanglePlaque& r, int rangs, const Repartition& repartition, bool deBasEnHaut) {
    Bandes b;
    b.hauteur = LignesParBande(r, rangs, repartition);
    b.lignes = r.Hauteur;
    b.nombre = (int64_t{r.Hauteur} + b.hauteur - 1) / b.hauteur;
    b.deBasEnHaut = deBasEnHaut;
    return b;
}

// A band's message: its index and its form, then its pixels. A band of two
// colours at most (black and white, always) travels as those two colours
// and one bit per pixel: 32 times less than 4 bytes a pixel.
constexpr size_t EnTete = 16;  // int64 index, uint32 form, uint32 unused
constexpr uint32_t Pixels = 0, DeuxCouleurs = 1;

// The pixels of a band, after the header.
class SortieMessage final : public SortieImage {
public:
    SortieMessage(std::vector<uint8_t>& message, int32_t largeur) : message_(message), largeur_(largeur) {}
    size_t MemoireAPrendre(int32_t) const override { return 0; }
    void Ligne(int32_t y, const Couleur* pixels, int32_t) override {
        std::memcpy(message_.data() + EnTete + static_cast<size_t>(y) * largeur_ * sizeof(Couleur), pixels,
                    static_cast<size_t>(largeur_) * sizeof(Couleur));
    }

private:
    std::vector<uint8_t>& message_;
    int32_t largeur_;
};

// Band b of rectangle r computed into `message`; with `compacter`, in two
// colours and bits when it has no more.
void Calculer(Plaque& plaque, const RectanglePlaque& r, const Bandes& bandes, int64_t b, std::vector<uint8_t>& message,
              bool compacter) {
    const int32_t debut = bandes.Debut(b), fin = bandes.Fin(b);
    const size_t n = static_cast<size_t>(fin - debut) * static_cast<size_t>(r.Largeur);
    message.resize(EnTete + n * sizeof(Couleur));
    std::memcpy(message.data(), &b, sizeof b);
    std::memcpy(message.data() + 8, &Pixels, sizeof Pixels);
    SortieMessage sortie(message, r.Largeur);
    plaque.Peindre({r.X, r.Y + debut, r.Largeur, fin - debut}, sortie, {});
    if (!compacter || n == 0) return;
    Couleur couleurs[2] = {0, 0};
    std::memcpy(&couleurs[0], message.data() + EnTete, sizeof(Couleur));
    couleurs[1] = couleurs[0];
    std::vector<uint8_t> bits((n + 7) / 8, 0);
    for (size_t i = 0; i < n; ++i) {
        Couleur c;
        std::memcpy(&c, message.data() + EnTete + i * sizeof(Couleur), sizeof c);
        if (c == couleurs[0]) continue;
        if (couleurs[1] == couleurs[0]) couleurs[1] = c;
        if (c != couleurs[1]) return;  // a third colour: the pixels go as they are
        bits[i / 8] = static_cast<uint8_t>(bits[i / 8] | 1u << (i % 8));
    }
    message.resize(EnTete + sizeof couleurs + bits.size());
    std::memcpy(message.data() + 8, &DeuxCouleurs, sizeof DeuxCouleurs);
    std::memcpy(message.data() + EnTete, couleurs, sizeof couleurs);
    std::memcpy(message.data() + EnTete + sizeof couleurs, bits.data(), bits.size());
}

// Row `ligne` of a band's message (largeur pixels) into `pixels`.
void LireLigne(const std::vector<uint8_t>& message, int32_t ligne, int32_t largeur, Couleur* pixels) {
    uint32_t forme = Pixels;
    std::memcpy(&forme, message.data() + 8, sizeof forme);
    const size_t premier = static_cast<size_t>(ligne) * static_cast<size_t>(largeur);
    if (forme == Pixels) {
        std::memcpy(pixels, message.data() + EnTete + premier * sizeof(Couleur),
                    static_cast<size_t>(largeur) * sizeof(Couleur));
        return;
    }
    Couleur couleurs[2];
    std::memcpy(couleurs, message.data() + EnTete, sizeof couleurs);
    const uint8_t* bits = message.data() + EnTete + sizeof couleurs;
    for (size_t x = 0; x < static_cast<size_t>(largeur); ++x) {
        const size_t i = premier + x;
        pixels[x] = couleurs[(bits[i / 8] >> (i % 8)) & 1];
    }
}

// The plate's patience given back when a loop ends, whichever way: it
// refers to the loop's own state.
struct PatienceRendue {
    Plaque& plaque;
    ~PatienceRendue() { plaque.FixerPatience({}); }
};

void Envoyer(int64_t valeur, int rang) {
    MPI_Send(&valeur, 1, MPI_INT64_T, rang, EtiquetteBande, MPI_COMM_WORLD);
}

} // namespace

int Rang() {
    int r = 0;
    MPI_Comm_rank(MPI_COMM_WORLD, &r);
    return r;
}

int Rangs() {
    int n = 1;
    MPI_Comm_size(MPI_COMM_WORLD, &n);
    return n;
}

std::vector<uint8_t> Diffuser(const std::vector<uint8_t>& octets) {
    uint64_t taille = octets.size();
    MPI_Bcast(&taille, 1, MPI_UINT64_T, 0, MPI_COMM_WORLD);
    std::vector<uint8_t> recu = Rang() == 0 ? octets : std::vector<uint8_t>(taille);
    // By pieces: an MPI count is an int.
    constexpr uint64_t Morceau = uint64_t{1} << 30;
    for (uint64_t fait = 0; fait < taille; fait += Morceau) {
        MPI_Bcast(recu.data() + fait, static_cast<int>(std::min(Morceau, taille - fait)), MPI_BYTE, 0, MPI_COMM_WORLD);
    }
    return recu;
}

bool EchecQuelquePart(bool echec) {
    int local = echec ? 1 : 0, partout = 0;
    MPI_Allreduce(&local, &partout, 1, MPI_INT, MPI_MAX, MPI_COMM_WORLD);
    return partout != 0;
}

double NormeRepartie(Plaque& plaque, const std::function<void()>& ligneTerminee) {
    // A maximum of maxima: any split of the rows gives the same norm. A
    // failed rank sends +infinity's neighbour as a flag with its norm.
    const int64_t taille = plaque.Taille(), rang = Rang(), rangs = Rangs();
    double locales[2] = {0, 0};
    try {
        locales[0] = plaque.NormeDesLignes(static_cast<int32_t>(taille * rang / rangs),
                                           static_cast<int32_t>(taille * (rang + 1) / rangs), ligneTerminee);
    } catch (...) {
        locales[1] = 1;
        double partout[2];
        MPI_Allreduce(locales, partout, 2, MPI_DOUBLE, MPI_MAX, MPI_COMM_WORLD);
        throw;
    }
    double partout[2];
    MPI_Allreduce(locales, partout, 2, MPI_DOUBLE, MPI_MAX, MPI_COMM_WORLD);
    if (partout[1] != 0) throw Erreur("Un autre rang a échoué pendant la normalisation");
    return partout[0];
}

int32_t LignesParBande(const RectanglePlaque& r, int rangs, const Repartition& repartition) {
    const int64_t ligne = int64_t{std::max(r.Largeur, 1)} * int64_t{sizeof(Couleur)};
    // A message's size is an int: bands stay well within it.
    const int64_t auPlus = std::max<int64_t>(1, (int64_t{1} << 30) / ligne);
    if (repartition.LignesParBande > 0) return static_cast<int32_t>(std::min<int64_t>(repartition.LignesParBande, auPlus));
    // Some sixteen bands per rank for the balance, each within 4 MiB of
    // pixels, and the window of bands waiting at rank 0 within 256 MiB.
    const int64_t parEquilibre = int64_t{r.Hauteur} / (16 * int64_t{std::max(rangs, 1)});
    const int64_t parMemoire =
        std::min<int64_t>(int64_t{4} << 20, (int64_t{256} << 20) / Fenetre(std::max(rangs, 1))) / ligne;
    return static_cast<int32_t>(std::clamp<int64_t>(std::min(parEquilibre, parMemoire), 1, 4096));
}

void Renoncer() {
    for (int rang = 1; rang < Rangs(); ++rang) Envoyer(Abandon, rang);
}

void Diriger(Plaque& plaque, const RectanglePlaque& r, bool deBasEnHaut, SortieImage& sortie,
             const std::function<void()>& ligneEcrite, const Repartition& repartition) {
    const int rangs = Rangs();
    const Bandes bandes = Decouper(r, rangs, repartition, deBasEnHaut);
    // Bands that came back before their turn (by band), at most `fenetre`
    // ahead of the next one to write; aDonner and aEcrire count in the
    // output's order.
    const int64_t fenetre = Fenetre(rangs);
    std::map<int64_t, std::vector<uint8_t>> arrivees;
    std::vector<std::vector<uint8_t>> libres;  // buffers to reuse
    int64_t aDonner = 0, aEcrire = 0;
    std::vector<int> enCours(static_cast<size_t>(rangs), 0);

    const auto donner = [&] {
        // To the ranks with the fewest bands, while the window allows.
        for (bool donne = true; donne;) {
            donne = false;
            for (int rang = 1; rang < rangs && aDonner < bandes.nombre && aDonner < aEcrire + fenetre; ++rang) {
                if (enCours[static_cast<size_t>(rang)] >= EnAvance) continue;
                Envoyer(bandes.Ordre(aDonner++), rang);
                ++enCours[static_cast<size_t>(rang)];
                donne = true;
            }
        }
    };
    std::vector<Couleur> ligne(static_cast<size_t>(std::max(r.Largeur, 0)));
    const auto ecrire = [&] {
        for (auto i = arrivees.find(bandes.Ordre(aEcrire)); i != arrivees.end();
             i = arrivees.find(bandes.Ordre(aEcrire))) {
            const int32_t debut = bandes.Debut(i->first), fin = bandes.Fin(i->first);
            for (int32_t n = 0; n < fin - debut; ++n) {
                const int32_t y = deBasEnHaut ? fin - 1 - n : debut + n;
                LireLigne(i->second, y - debut, r.Largeur, ligne.data());
                sortie.Ligne(y, ligne.data(), r.Largeur);
                if (ligneEcrite) ligneEcrite();
            }
            libres.push_back(std::move(i->second));
            arrivees.erase(i);
            ++aEcrire;
        }
    };
    // Bands being received. A band's transfer may need the sender's help
    // (TCP between machines): rank 0 never waits for it in a blocking call,
    // and the other ranks help between groups of zones (see Travailler).
    struct Reception {
        MPI_Request requete = MPI_REQUEST_NULL;
        std::vector<uint8_t> message;
        int source = 0;
    };
    std::vector<Reception> receptions;
    // Takes in every band that has come, writes what it can, hands out more.
    const auto servir = [&] {
        for (;;) {
            int present = 0;
            MPI_Message annonce;
            MPI_Status etat;
            MPI_Improbe(MPI_ANY_SOURCE, EtiquetteLignes, MPI_COMM_WORLD, &present, &annonce, &etat);
            if (!present) break;
            int octets = 0;
            MPI_Get_count(&etat, MPI_BYTE, &octets);
            Reception r;
            if (!libres.empty()) {
                r.message = std::move(libres.back());
                libres.pop_back();
            }
            r.message.resize(static_cast<size_t>(octets));
            r.source = etat.MPI_SOURCE;
            MPI_Imrecv(r.message.data(), octets, MPI_BYTE, &annonce, &r.requete);
            receptions.push_back(std::move(r));
        }
        for (size_t i = 0; i < receptions.size();) {
            int fini = 0;
            MPI_Test(&receptions[i].requete, &fini, MPI_STATUS_IGNORE);
            if (!fini) {
                ++i;
                continue;
            }
            int64_t b = 0;
            std::memcpy(&b, receptions[i].message.data(), sizeof b);
            --enCours[static_cast<size_t>(receptions[i].source)];
            arrivees.emplace(b, std::move(receptions[i].message));
            receptions.erase(receptions.begin() + static_cast<ptrdiff_t>(i));
        }
        ecrire();
        donner();
    };
    plaque.FixerPatience(servir);
    const PatienceRendue rendue{plaque};
    donner();
    while (aEcrire < bandes.nombre) {
        servir();
        // Rank 0 computes a band too when one is left and the window has
        // room: the others are served between its rows meanwhile.
        if (aDonner < bandes.nombre && aDonner < aEcrire + fenetre) {
            const int64_t b = bandes.Ordre(aDonner++);
            std::vector<uint8_t> message;
            if (!libres.empty()) {
                message = std::move(libres.back());
                libres.pop_back();
            }
            Calculer(plaque, r, bandes, b, message, false);
            arrivees.emplace(b, std::move(message));
            continue;
        }
        if (arrivees.find(bandes.Ordre(aEcrire)) == arrivees.end()) Patienter();
    }
    for (int rang = 1; rang < rangs; ++rang) Envoyer(Fin, rang);
}

bool Travailler(Plaque& plaque, const RectanglePlaque& r, const Repartition& repartition) {
    // Bands come by their index from the top: the output's order is rank 0's.
    const Bandes bandes = Decouper(r, Rangs(), repartition, false);
    std::deque<int64_t> aFaire;
    bool fin = false;
    // Two messages: one travels while the next is computed.
    std::vector<uint8_t> messages[2];
    MPI_Request envois[2] = {MPI_REQUEST_NULL, MPI_REQUEST_NULL};
    int suivant = 0;
    // Takes in the bands handed out; with `attendre`, waits for one (or the
    // end) when none is left to compute.
    const auto recevoir = [&](bool attendre) {
        for (;;) {
            int present = 0;
            MPI_Iprobe(0, EtiquetteBande, MPI_COMM_WORLD, &present, MPI_STATUS_IGNORE);
            if (!present) {
                if (attendre && aFaire.empty() && !fin) {
                    Patienter();
                    continue;
                }
                return true;
            }
            int64_t b = 0;
            MPI_Recv(&b, 1, MPI_INT64_T, 0, EtiquetteBande, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
            if (b == Abandon) return false;
            if (b == Fin) {
                fin = true;
            } else {
                aFaire.push_back(b);
            }
        }
    };
    // Sends progress while the next band is computed: a large message
    // between machines moves only when its sender calls MPI.
    plaque.FixerPatience([&] {
        for (MPI_Request& e : envois) {
            int fini = 0;
            if (e != MPI_REQUEST_NULL) MPI_Test(&e, &fini, MPI_STATUS_IGNORE);
        }
    });
    const PatienceRendue rendue{plaque};
    for (;;) {
        if (!recevoir(true)) return false;
        if (aFaire.empty()) break;  // the end
        const int64_t b = aFaire.front();
        aFaire.pop_front();
        Attendre(envois[suivant]);
        Calculer(plaque, r, bandes, b, messages[suivant], true);
        MPI_Isend(messages[suivant].data(), static_cast<int>(messages[suivant].size()), MPI_BYTE, 0, EtiquetteLignes,
                  MPI_COMM_WORLD, &envois[suivant]);
        suivant = 1 - suivant;
    }
    for (MPI_Request& e : envois) Attendre(e);
    return true;
}

} // namespace zonaplot::distribue
