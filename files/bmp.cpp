/*
 * Writes and reads uncompressed BMP files: 24-bit colour, or 8-bit levels through a 256-grey
 * palette, always stored bottom-up. EnTetes builds the file and information headers after
 * VerifierTailleBmp has refused any file whose size the 32-bit fields cannot hold. CoderLigne and
 * CoderLigneGris fill one stored row with its padding. The Coder functions build the whole file in
 * memory; the Ecrire functions send the same bytes as packets of rows through a FluxEcriture.
 * EcrireBmpParLignes takes rows from a producer through LignesVersFichier, which needs them from
 * the last row up to row 0. DecoderBmp reads back 24-bit uncompressed files in either row order.
 */
#include "bmp.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "brouillon.h"
#include "cible_ecriture.h"
#include "ecriture_sure.h"
#include "erreurs_fichier.h"
#include "lecture_fichier.h"

namespace zonaplot {

namespace {

// 3780 × 0.0254 ≈ 96.01 pixels per inch.
constexpr uint32_t PixelsParMetre = 3780; // 96 dpi, the usual screen value

// Little-endian, as BMP stores every field: 0x1234 goes out as 0x34, then 0x12.
void Mot16(std::vector<uint8_t>& o, uint16_t v) {
    o.push_back(static_cast<uint8_t>(v));
    o.push_back(static_cast<uint8_t>(v >> 8));
}
void Mot32(std::vector<uint8_t>& o, uint32_t v) {
    for (int k = 0; k < 4; ++k) o.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// The two kinds written: 24-bit colour, or 8-bit levels through a palette
// of the 256 greys.
enum class Profondeur { Couleur24, Gris8 };

// Every stored row is padded to a multiple of 4 bytes: a grey row 5 pixels wide takes 8 bytes, a
// colour one 15 + 3 = 18 rounded down to a multiple of 4, which is 16.
uint64_t OctetsParLigne(int64_t largeur, Profondeur p) {
    return p == Profondeur::Couleur24 ? OctetsParLigneBmp(largeur) : (static_cast<uint64_t>(largeur) + 3) & ~uint64_t{3};
}

uint32_t TailleEnTetes(Profondeur p) {
    return TailleEnTetesBmp + (p == Profondeur::Gris8 ? 256 * 4 : 0);
}

// A negative height counts as no rows, so the size is then the headers alone.
uint64_t TailleFichier(int64_t largeur, int64_t hauteur, Profondeur p = Profondeur::Couleur24) {
    return TailleEnTetes(p) + OctetsParLigne(largeur, p) * static_cast<uint64_t>(std::max<int64_t>(hauteur, 0));
}

std::vector<uint8_t> EnTetes(int64_t largeur, int64_t hauteur, Profondeur p = Profondeur::Couleur24) {
    // Called first, so the cast of the size to 32 bits below cannot truncate.
    VerifierTailleBmp(largeur, hauteur, p == Profondeur::Gris8 ? 8 : 24);
    const uint64_t taille = TailleFichier(largeur, hauteur, p);
    const bool gris = p == Profondeur::Gris8;
    std::vector<uint8_t> o;
    o.reserve(TailleEnTetes(p));
    // File header.
    o.push_back('B');
    o.push_back('M');
    Mot32(o, static_cast<uint32_t>(taille));
    Mot32(o, 0); // reserved
    Mot32(o, TailleEnTetes(p));
    // Information header.
    Mot32(o, 40);
    Mot32(o, static_cast<uint32_t>(largeur));
    Mot32(o, static_cast<uint32_t>(hauteur)); // positive: bottom-up
    Mot16(o, 1);                               // planes
    Mot16(o, gris ? 8 : 24);                   // bits per pixel
    Mot32(o, 0);                               // BI_RGB, uncompressed
    // The pixel data's size: the file's size less the headers and the palette.
    Mot32(o, static_cast<uint32_t>(taille - TailleEnTetes(p)));
    Mot32(o, PixelsParMetre);
    Mot32(o, PixelsParMetre);
    Mot32(o, gris ? 256 : 0); // colours used
    Mot32(o, 0);              // important colours
    // Palette entries are blue, green, red, reserved; entry g is grey g, so each stored byte is
    // the level itself.
    if (gris) {
        for (int g = 0; g < 256; ++g) {
            const auto v = static_cast<uint8_t>(g);
            o.insert(o.end(), {v, v, v, 0});
        }
    }
    return o;
}

// Pixels 0x00BBGGRR as the file stores them: blue, green, red. Each pixel
// is stored as 4 bytes, the fourth overwritten by the next pixel.
void CoderPixels(const Couleur* source, int n, uint8_t* sortie) {
    // An empty or negative count writes nothing, and source[n - 1] is then never read.
    if (n <= 0) return;
    // All pixels but the last: the 4-byte copy spills one byte into the next pixel's place, which
    // that pixel then overwrites.
    for (int x = 0; x < n - 1; ++x) {
        // Worked example: 0x00112233 swaps to 0x33221100, shifted to 0x00332211, and is stored as
        // 11 22 33 00.
        const uint32_t bgr = __builtin_bswap32(source[x]) >> 8;  // bytes B, G, R, 0
        std::memcpy(sortie + 3 * static_cast<size_t>(x), &bgr, 4);
    }
    // The last pixel is written byte by byte so nothing lands past 3n bytes; a row with no padding
    // can end exactly at the end of its buffer.
    const Couleur c = source[n - 1];
    uint8_t* fin = sortie + 3 * static_cast<size_t>(n - 1);
    fin[0] = static_cast<uint8_t>(c >> 16);
    fin[1] = static_cast<uint8_t>(c >> 8);
    fin[2] = static_cast<uint8_t>(c);
}

// Bytes handed to the file at once: few writes, and a buffer small enough
// that mapping it costs little.
constexpr size_t Paquet = size_t{256} << 10;

// Rows from the bottom up, `coder(y, ligne)` filling each row's bytes in
// place, gathered into packets of whole rows handed to the file.
template <class Coder>
void EcrireLignesEnPaquets(FluxEcriture& flux, int hauteur, size_t parLigne, Coder&& coder) {
    // Whole rows per packet, at least one: with 3000-byte rows, 262144 / 3000 gives 87 rows in a
    // 261000-byte buffer.
    const size_t lignes = std::max<size_t>(1, Paquet / std::max<size_t>(parLigne, 1));
    std::vector<uint8_t> paquet(lignes * parLigne);
    size_t plein = 0;
    for (int y = hauteur - 1; y >= 0; --y) {
        coder(y, paquet.data() + plein);
        plein += parLigne;
        // A packet goes out when full, or after row 0, the file's last; a height of 0 or less
        // writes nothing.
        if (plein == paquet.size() || y == 0) {
            flux.Ecrire(std::span<const uint8_t>(paquet.data(), plein));
            plein = 0;
        }
    }
}

// One row of levels as stored, then the padding.
void CoderLigneGris(std::span<const uint8_t> gris, int largeur, int y, size_t parLigne, uint8_t* ligne) {
    // The levels are row-major from the top, largeur bytes per row, so row y starts at y ×
    // largeur.
    const auto debut = gris.begin() + static_cast<std::ptrdiff_t>(y) * largeur;
    std::copy(debut, debut + largeur, ligne);
    std::fill(ligne + largeur, ligne + parLigne, uint8_t{0});
}

void VerifierGris(int largeur, int hauteur, std::span<const uint8_t> gris) {
    // The exact size check is what keeps CoderLigneGris's copies inside the span.
    if (largeur < 1 || hauteur < 1 || gris.size() != static_cast<size_t>(largeur) * static_cast<size_t>(hauteur))
        throw std::invalid_argument("CoderBmpGris: size");
}

// One image row as stored: blue, green, red per pixel, then the padding.
void CoderLigne(const ImageHolo& image, int y, uint8_t* ligne) {
    // 3 bytes per pixel, then zeros up to the 4-byte boundary.
    const size_t octets = OctetsParLigneBmp(image.Largeur());
    const size_t pixels = 3 * static_cast<size_t>(image.Largeur());
    CoderPixels(image.Ligne(y), image.Largeur(), ligne);
    std::fill(ligne + pixels, ligne + octets, uint8_t{0});
}

// Reads a little-endian field; the caller's check on the span's size must cover p + 3.
uint32_t Lire32(std::span<const uint8_t> o, size_t p) {
    return static_cast<uint32_t>(o[p]) | static_cast<uint32_t>(o[p + 1]) << 8 |
           static_cast<uint32_t>(o[p + 2]) << 16 | static_cast<uint32_t>(o[p + 3]) << 24;
}
uint16_t Lire16(std::span<const uint8_t> o, size_t p) {
    return static_cast<uint16_t>(o[p] | o[p + 1] << 8);
}

} // namespace

uint64_t OctetsParLigneBmp(int64_t largeur) {
    // A negative width counts as 0; width 1 gives 4 bytes, width 4 exactly 12.
    return (static_cast<uint64_t>(std::max<int64_t>(largeur, 0)) * 3 + 3) & ~uint64_t{3};
}

void VerifierTailleBmp(int64_t largeur, int64_t hauteur, int bits) {
    const Profondeur p = bits == 8 ? Profondeur::Gris8 : Profondeur::Couleur24;
    // The headers hold the file's size in 32 bits.
    if (TailleFichier(largeur, hauteur, p) <= 0xFFFFFFFFu) return;
    const double gio = static_cast<double>(TailleFichier(largeur, hauteur, p)) / (uint64_t{1} << 30);
    char texte[32];
    std::snprintf(texte, sizeof texte, "%.1f", gio);
    std::string taille(texte);
    // The message is French, so the decimal point becomes a comma.
    for (char& c : taille)
        if (c == '.') c = ',';
    throw Erreur("L'image de " + std::to_string(largeur) + " × " + std::to_string(hauteur) +
                 " pixels ferait un fichier bitmap de " + taille +
                 " Gio ; ce format ne dépasse pas 4 Gio : choisissez le format TIFF (.tif)");
}

std::vector<uint8_t> CoderBmp(const ImageHolo& image) {
    // Throws for an oversized image before the pixel buffer is allocated.
    std::vector<uint8_t> o = EnTetes(image.Largeur(), image.Hauteur());
    const size_t parLigne = OctetsParLigneBmp(image.Largeur());
    o.resize(static_cast<size_t>(TailleFichier(image.Largeur(), image.Hauteur())));
    // Colour files have no palette, so the pixels start right after the fixed headers.
    uint8_t* ligne = o.data() + TailleEnTetesBmp;
    // The first stored row is the image's bottom one, y = Hauteur − 1.
    for (int y = image.Hauteur() - 1; y >= 0; --y, ligne += parLigne) CoderLigne(image, y, ligne);
    return o;
}

void EcrireBmp(const std::filesystem::path& fichier, const ImageHolo& image) {
    const std::vector<uint8_t> entetes = EnTetes(image.Largeur(), image.Hauteur()); // refuses before the file is touched
    const size_t parLigne = OctetsParLigneBmp(image.Largeur());
    EcrireFichierSur(fichier, [&](FluxEcriture& flux) {
        flux.Ecrire(entetes);
        EcrireLignesEnPaquets(flux, image.Hauteur(), parLigne,
                              [&](int y, uint8_t* ligne) { CoderLigne(image, y, ligne); });
    });
}

std::vector<uint8_t> CoderBmpGris(int largeur, int hauteur, std::span<const uint8_t> gris) {
    VerifierGris(largeur, hauteur, gris);
    std::vector<uint8_t> o = EnTetes(largeur, hauteur, Profondeur::Gris8);
    const size_t parLigne = OctetsParLigne(largeur, Profondeur::Gris8);
    // The headers here include the 1024-byte palette, so the rows start at their end.
    const size_t debut = o.size();
    o.resize(static_cast<size_t>(TailleFichier(largeur, hauteur, Profondeur::Gris8)));
    uint8_t* ligne = o.data() + debut;
    for (int y = hauteur - 1; y >= 0; --y, ligne += parLigne) CoderLigneGris(gris, largeur, y, parLigne, ligne);
    return o;
}

void EcrireBmpGris(const std::filesystem::path& fichier, int largeur, int hauteur, std::span<const uint8_t> gris) {
    VerifierGris(largeur, hauteur, gris);
    const std::vector<uint8_t> entetes = EnTetes(largeur, hauteur, Profondeur::Gris8);
    const size_t parLigne = OctetsParLigne(largeur, Profondeur::Gris8);
    EcrireFichierSur(fichier, [&](FluxEcriture& flux) {
        flux.Ecrire(entetes);
        EcrireLignesEnPaquets(flux, hauteur, parLigne, [&](int y, uint8_t* ligne) {
            CoderLigneGris(gris, largeur, y, parLigne, ligne);
        });
    });
}

namespace {

// The rows as they come, into packets of whole rows handed to the file.
class LignesVersFichier final : public SortieImage {
public:
    // attendue_ is the next row accepted, counting down from the last; the packet holds a whole
    // number of rows.
    LignesVersFichier(FluxEcriture& flux, int largeur, int hauteur)
        : flux_(flux), largeur_(largeur), attendue_(hauteur - 1), parLigne_(OctetsParLigneBmp(largeur)),
          taillePaquet_(std::max<size_t>(1, Paquet / std::max<size_t>(parLigne_, 1)) * parLigne_),
          paquet_(new uint8_t[taillePaquet_]) {}  // each row is written in full before it is read

    // The same packet size whatever the argument.
    size_t MemoireAPrendre(int32_t) const override { return taillePaquet_; }
    void Ligne(int32_t y, const Couleur* pixels, int32_t n) override {
        // Each row exactly once, from the bottom up; pixels beyond the width are ignored, and
        // fewer are refused.
        if (y != attendue_ || n < largeur_) throw std::logic_error("ligne de bitmap hors d'ordre");
        --attendue_;
        uint8_t* ligne = paquet_.get() + plein_;
        CoderPixels(pixels, largeur_, ligne);
        std::fill(ligne + 3 * static_cast<size_t>(largeur_), ligne + parLigne_, uint8_t{0});
        plein_ += parLigne_;
        // Full packets go out here; a partial one waits for Finir.
        if (plein_ == taillePaquet_) Vider();
    }
    void Finir() {
        // attendue_ reaches −1 only once row 0 has come, so every row was received.
        if (attendue_ != -1) throw std::logic_error("bitmap incomplet");
        Vider();
    }

private:
    void Vider() {
        flux_.Ecrire(std::span<const uint8_t>(paquet_.get(), plein_));
        plein_ = 0;
    }
    FluxEcriture& flux_;
    int largeur_;
    int32_t attendue_;
    size_t parLigne_;
    size_t taillePaquet_;
    std::unique_ptr<uint8_t[]> paquet_;
    size_t plein_ = 0;
};

} // namespace

void EcrireBmpParLignes(const std::filesystem::path& fichier, int32_t largeur, int32_t hauteur,
                        const std::function<void(SortieImage&)>& produire) {
    const std::vector<uint8_t> entetes = EnTetes(largeur, hauteur); // refuses before the file is touched
    // Only for a target rewritten in its own place; other targets go through EcrireFichierSur
    // below.
    if (ExaminerCible(fichier).Facon == FaconEcriture::EnPlace) {
        // A file rewritten in its own place would be left cut short by an
        // interruption or a failed computation: the whole file is made in a
        // scratch file first (disk, not memory), then copied at once.
        Brouillon brouillon(fichier);
        FluxEcriture flux(brouillon.fd());
        try {
            flux.Ecrire(entetes);
            LignesVersFichier lignes(flux, largeur, hauteur);
            produire(lignes);
            lignes.Finir();
        } catch (...) {
            // A failure that is not the stream's, such as the producer's own exception, goes on as
            // thrown; a failed write becomes a file-creation error with its cause.
            if (!flux.EnEchec()) throw;
            throw ErreurCreationFichier(fichier.string(), CauseEcriture(flux.Erreur()));
        }
        // The target is touched only after every row has reached the scratch file.
        brouillon.RecopierDans(fichier);
        return;
    }
    EcrireFichierSur(fichier, [&](FluxEcriture& flux) {
        flux.Ecrire(entetes);
        LignesVersFichier lignes(flux, largeur, hauteur);
        produire(lignes);
        lignes.Finir();
    });
}

ImageHolo DecoderBmp(std::span<const uint8_t> o) {
    if (o.size() < TailleEnTetesBmp || o[0] != 'B' || o[1] != 'M') throw Efichier();
    // The pixel data's offset, then the information header's size, width and signed height, at
    // their fixed offsets.
    const uint32_t debutPixels = Lire32(o, 10);
    const uint32_t tailleInfo = Lire32(o, 14);
    const auto largeur = static_cast<int32_t>(Lire32(o, 18));
    const auto hauteurBrute = static_cast<int32_t>(Lire32(o, 22));
    // Only one plane, 24 bits and no compression are accepted; palettes and other depths are
    // refused.
    if (tailleInfo < 40 || Lire16(o, 26) != 1 || Lire16(o, 28) != 24 || Lire32(o, 30) != 0) {
        throw Efichier();
    }
    // INT32_MIN is refused because its negation does not fit in 32 bits.
    if (largeur < 0 || hauteurBrute == INT32_MIN) throw Efichier();
    const bool basEnHaut = hauteurBrute > 0;
    const int32_t hauteur = basEnHaut ? hauteurBrute : -hauteurBrute;
    // Computed in 64 bits so that width × 3 cannot overflow.
    const uint64_t parLigne = (static_cast<uint64_t>(largeur) * 3 + 3) & ~uint64_t{3};
    // The offset is checked first so that o.size() − debutPixels cannot wrap.
    if (debutPixels > o.size() || parLigne * static_cast<uint64_t>(hauteur) > o.size() - debutPixels) {
        throw Efichier();
    }
    ImageHolo image(largeur, hauteur);
    for (int32_t ligne = 0; ligne < hauteur; ++ligne) {
        // A positive height stores the bottom row first; a negative one the top row first.
        const int32_t y = basEnHaut ? hauteur - 1 - ligne : ligne;
        const size_t debut = debutPixels + static_cast<size_t>(ligne) * parLigne;
        for (int32_t x = 0; x < largeur; ++x) {
            const size_t p = debut + 3 * static_cast<size_t>(x);
            // The stored blue byte goes to bits 16 to 23 and red to the low byte, the reverse of
            // CoderPixels.
            image.FixerPixel(x, y,
                             static_cast<Couleur>(o[p + 2]) | static_cast<Couleur>(o[p + 1]) << 8 |
                                 static_cast<Couleur>(o[p]) << 16);
        }
    }
    return image;
}

ImageHolo LireBmp(const std::filesystem::path& fichier) {
    // The read is bounded by the largest size the 32-bit header field can state.
    return DecoderBmp(LireOctets(fichier, 0xFFFFFFFFu, AuDelaLimite::Refuser));
}

} // namespace zonaplot
