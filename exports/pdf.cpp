// PDF written directly, object by object, as the rows come: one page, the image at its exact
// physical size (N pixels at R dpi measure N / R inches, 72 N / R points),
// never interpolated. A black-and-white hologram is a 1-bit image mask
// painted with DeviceGray 0, so that a CMYK RIP prints pure K; grey and
// colour images are 8-bit DeviceGray or DeviceRGB, Flate-compressed. The
// caption is in Helvetica (one of the fonts every PDF reader has), in
// DeviceGray black too. Nothing in the file depends on the moment it is
// written except the creation date, which SOURCE_DATE_EPOCH fixes. The
// image stream is deflated row by row straight into the file; its length,
// known only at its end, is an indirect object written after it.
#include "core/conversions.h"
#include "core/erreurs.h"
#include "codeurs.h"

#include <algorithm>
#include <climits>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <new>
#include <string>
#include <vector>
#include <zlib.h>

namespace zonaplot {

namespace {

// Numbers in the file: at most 6 decimals, trailing zeros dropped, always a
// point whatever the locale.
std::string Nombre(double v) {
    char texte[64];
    const auto r = std::to_chars(texte, texte + sizeof texte, v, std::chars_format::fixed, 6);
    std::string s(texte, r.ptr);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

// The caption's text in WinAnsiEncoding (the encoding of the standard
// Helvetica), from UTF-8; a character it lacks becomes '?'.
std::string VersWinAnsi(const std::string& utf8) {
    std::string sortie;
    for (size_t i = 0; i < utf8.size();) {
        const auto o = static_cast<unsigned char>(utf8[i]);
        char32_t c = '?';
        size_t n = 1;
        if (o < 0x80) {
            c = o;
        } else if ((o & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            c = (o & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            n = 2;
        } else if ((o & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
            c = (o & 0x0Fu) << 12 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6 |
                (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            n = 3;
        } else if ((o & 0xF8) == 0xF0) {
            n = 4;
        }
        i += n;
        unsigned char w = '?';
        if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF))
            w = static_cast<unsigned char>(c);
        else if (c == 0x2014)
            w = 0x97;
        else if (c == 0x2013)
            w = 0x96;
        else if (c == 0x2019)
            w = 0x92;
        else if (c == 0x2018)
            w = 0x91;
        else if (c == 0x20AC)
            w = 0x80;
        else if (c == 0x2026)
            w = 0x85;
        sortie += static_cast<char>(w);
    }
    return sortie;
}

// Advance widths of Helvetica, in thousandths of the type size, for the
// printable ASCII characters (the font's published metrics).
constexpr short LargeursAscii[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // ' '..'/'
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // '0'..'?'
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778, // '@'..'O'
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // 'P'..'_'
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // '`'..'o'
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,       // 'p'..'~'
};

double LargeurTexte(const std::string& winAnsi, double corps) {
    double milliemes = 0;
    for (const char c : winAnsi) {
        const auto o = static_cast<unsigned char>(c);
        if (o >= 0x20 && o < 0x7F)
            milliemes += LargeursAscii[o - 0x20];
        else if (o == 0x97)
            milliemes += 1000;
        else if (o == 0xD7)
            milliemes += 584;
        else if (o == 0x91 || o == 0x92)
            milliemes += 222;
        else if (o >= 0xC0 && o < 0xE0)
            milliemes += 722; // accented capitals
        else
            milliemes += 556; // accented small letters, dashes, signs
    }
    return milliemes * corps / 1000;
}

// A PDF literal string: the bytes as they are, with the three that have a
// meaning escaped and the others outside printable ASCII in octal.
std::string ChainePdf(const std::string& octets) {
    std::string s = "(";
    for (const char c : octets) {
        const auto o = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            s += '\\';
            s += c;
        } else if (o < 0x20 || o >= 0x7F) {
            const char chiffres[] = {'\\', static_cast<char>('0' + (o >> 6)),
                                     static_cast<char>('0' + ((o >> 3) & 7)),
                                     static_cast<char>('0' + (o & 7))};
            s.append(chiffres, 4);
        } else {
            s += c;
        }
    }
    return s + ")";
}

// "D:YYYYMMDDHHmmSSZ": SOURCE_DATE_EPOCH when it is set and reads as a
// number of seconds (reproducible builds' convention), the present otherwise.
std::string DateCreation() {
    std::time_t t = std::time(nullptr);
    if (const char* epoque = std::getenv("SOURCE_DATE_EPOCH"); epoque != nullptr && *epoque != 0) {
        long long secondes = 0;
        const char* fin = epoque + std::char_traits<char>::length(epoque);
        const auto r = std::from_chars(epoque, fin, secondes);
        if (r.ec == std::errc() && r.ptr == fin && secondes >= 0) t = static_cast<std::time_t>(secondes);
    }
    std::tm utc{};
    gmtime_r(&t, &utc);
    char texte[32];
    std::strftime(texte, sizeof texte, "D:%Y%m%d%H%M%SZ", &utc);
    return texte;
}

struct Page {
    double largeur, hauteur; // points
};

// The page's side as the file states it (Nombre's 6 decimals): the image
// is placed on the page a reader will see, not on a finer one.
double Arrondi(double points) {
    return std::round(points * 1e6) / 1e6;
}

Page TaillePage(PagePdf page, double largeur, double hauteur) {
    switch (page) {
    case PagePdf::A4:
        return {Arrondi(210 / 25.4 * 72), Arrondi(297 / 25.4 * 72)};
    case PagePdf::A3:
        return {Arrondi(297 / 25.4 * 72), Arrondi(420 / 25.4 * 72)};
    case PagePdf::Letter:
        return {612, 792};
    case PagePdf::Image:
        return {largeur, hauteur};
    }
    return {largeur, hauteur};
}

const char* NomPage(PagePdf page) {
    switch (page) {
    case PagePdf::A4:
        return "A4";
    case PagePdf::A3:
        return "A3";
    case PagePdf::Letter:
        return "Letter";
    case PagePdf::Image:
        break;
    }
    return "image";
}

constexpr double CorpsLegende = 7;  // points
constexpr double EcartLegende = 10; // between the image and the caption's baseline

// Where the image goes on the page, in points from the page's top-left
// corner (the corner from which a RIP counts its dots).
struct Placement {
    Page page;
    double gauche, haut, largeur, hauteur;
    bool legende;
};

Placement Placer(const DescriptionImage& image, const OptionsPdf& options) {
    const double largeur = 72.0 * static_cast<double>(image.Largeur) / image.Resolution;
    const double hauteur = 72.0 * static_cast<double>(image.Hauteur) / image.Resolution;
    Placement p{TaillePage(options.Page, largeur, hauteur), 0, 0, largeur, hauteur, false};
    if (options.Page == PagePdf::Image) return p;
    VerifierPagePdf(image.Largeur, image.Hauteur, image.Resolution, options.Page);
    p.legende = !options.Legende.empty() &&
                hauteur + EcartLegende + CorpsLegende <= p.page.hauteur + 1e-9;
    const double hauteurUtile = hauteur + (p.legende ? EcartLegende + CorpsLegende : 0);
    // Centred, the margins shrinking as the page requires; then moved up
    // and left onto the page's 1/R-inch grid, so that a device at R dpi
    // maps each pixel onto one dot without resampling.
    const double pas = 72.0 / image.Resolution;
    const double gauche = std::max(0.0, (p.page.largeur - largeur) / 2);
    const double haut = std::max(0.0, (p.page.hauteur - hauteurUtile) / 2);
    p.gauche = std::floor(gauche / pas + 1e-9) * pas;
    p.haut = std::floor(haut / pas + 1e-9) * pas;
    return p;
}

// The objects, numbered as written; the offsets for the cross-reference
// table are counted as the bytes go out.
class FichierPdf {
  public:
    explicit FichierPdf(TamponFlux& sortie) : sortie_(sortie) { Texte("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"); }
    void Texte(const std::string& t) { sortie_.Ajouter(t); }
    void Objet(int numero) {
        if (decalages_.size() < static_cast<size_t>(numero)) decalages_.resize(static_cast<size_t>(numero));
        decalages_[static_cast<size_t>(numero) - 1] = sortie_.Position();
        Texte(std::to_string(numero) + " 0 obj\n");
    }
    void Flux(const std::string& dictionnaire, const std::string& contenu) {
        Texte("<< " + dictionnaire + " /Length " + std::to_string(contenu.size()) + " >>\nstream\n");
        Texte(contenu);
        Texte("\nendstream\nendobj\n");
    }
    // Writes the cross-reference table and the trailer.
    void Terminer(int racine, int info) {
        const uint64_t xref = sortie_.Position();
        Texte("xref\n0 " + std::to_string(decalages_.size() + 1) + "\n0000000000 65535 f \n");
        for (const uint64_t d : decalages_) {
            std::string n = std::to_string(d);
            Texte(std::string(10 - std::min<size_t>(10, n.size()), '0') + n + " 00000 n \n");
        }
        Texte("trailer\n<< /Size " + std::to_string(decalages_.size() + 1) + " /Root " + std::to_string(racine) +
              " 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
        sortie_.Vider();
    }

  private:
    TamponFlux& sortie_;
    std::vector<uint64_t> decalages_;
};

// The largest image stream a PDF can describe: its length is an integer,
// and integers stop at 2^31 - 1 in the readers the format's own limits
// describe. Deflate may grow data that does not compress, by zlib's bound.
uint64_t FluxAuPire(const DescriptionImage& image) {
    const uint64_t brut = image.OctetsBruts();
    return brut + brut / 1000 + (brut >> 12) + (brut >> 14) + (brut >> 25) + 4096;
}

class CodeurPdf final : public CodeurFichier {
  public:
    CodeurPdf(FluxEcriture& flux, const DescriptionImage& image, const OptionsPdf& options)
        : sortie_(flux), fichier_(sortie_), image_(image), bloc_(size_t{1} << 16) {
        if (image.Largeur < 1 || image.Hauteur < 1 || image.Resolution < 1)
            throw Erreur("Image vide : rien à enregistrer");
        VerifierLimitePdf(image, options);
        const Placement p = Placer(image, options);
        if (deflateInit(&z_, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::bad_alloc();
        zOuvert_ = true;
        const bool noirBlanc = image.Genre == GenreImage::NoirBlanc;
        const double bas = p.page.hauteur - p.haut - p.hauteur; // PDF counts from the bottom
        std::string contenu = "q\n" + Nombre(p.largeur) + " 0 0 " + Nombre(p.hauteur) + " " + Nombre(p.gauche) +
                              " " + Nombre(bas) + " cm\n" + (noirBlanc ? "0 g\n" : "") + "/Im0 Do\nQ\n";
        if (p.legende) {
            const std::string texte = VersWinAnsi(options.Legende);
            const double x = (p.page.largeur - LargeurTexte(texte, CorpsLegende)) / 2;
            const double y = bas - EcartLegende - CorpsLegende;
            contenu += "BT\n0 g\n/F0 " + Nombre(CorpsLegende) + " Tf\n" + Nombre(x) + " " + Nombre(y) + " Td\n" +
                       ChainePdf(texte) + " Tj\nET\n";
        }
        FichierPdf& f = fichier_;
        f.Objet(1);
        f.Texte("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
        f.Objet(2);
        f.Texte("<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n");
        f.Objet(3);
        f.Texte("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Nombre(p.page.largeur) + " " +
                Nombre(p.page.hauteur) + "] /Resources << /XObject << /Im0 5 0 R >>" +
                (p.legende ? " /Font << /F0 6 0 R >>" : "") + " >> /Contents 4 0 R >>\nendobj\n");
        f.Objet(4);
        f.Flux("", contenu);
        f.Objet(5);
        const std::string espace = noirBlanc                          ? "/ImageMask true /BitsPerComponent 1"
                                   : image.Genre == GenreImage::Gris ? "/ColorSpace /DeviceGray /BitsPerComponent 8"
                                                                     : "/ColorSpace /DeviceRGB /BitsPerComponent 8";
        // In a mask a 0 sample is painted: the image's 0 is black. The
        // length follows the stream, which is compressed straight into the
        // file.
        f.Texte("<< /Type /XObject /Subtype /Image /Width " + std::to_string(image.Largeur) + " /Height " +
                std::to_string(image.Hauteur) + " " + espace +
                " /Interpolate false /Filter /FlateDecode /Length 8 0 R >>\nstream\n");
        debutFlux_ = sortie_.Position();
    }
    ~CodeurPdf() override {
        if (zOuvert_) deflateEnd(&z_);
    }
    CodeurPdf(const CodeurPdf&) = delete;
    CodeurPdf& operator=(const CodeurPdf&) = delete;

    void Ligne(const uint8_t* octets) override { Comprimer(octets, image_.OctetsParLigne(), Z_NO_FLUSH); }

    void Finir() override {
        Comprimer(nullptr, 0, Z_FINISH);
        const uint64_t longueur = sortie_.Position() - debutFlux_;
        FichierPdf& f = fichier_;
        f.Texte("\nendstream\nendobj\n");
        f.Objet(6);
        f.Texte("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>\nendobj\n");
        f.Objet(7);
        f.Texte("<< /Producer (Zonaplot) /Creator (Zonaplot) /CreationDate " + ChainePdf(DateCreation()) +
                " >>\nendobj\n");
        f.Objet(8);
        f.Texte(std::to_string(longueur) + "\nendobj\n");
        f.Terminer(1, 7);
    }

  private:
    void Comprimer(const uint8_t* octets, size_t n, int mode) {
        z_.next_in = const_cast<uint8_t*>(octets);
        z_.avail_in = static_cast<uInt>(n);
        int etat = Z_OK;
        do {
            z_.next_out = bloc_.data();
            z_.avail_out = static_cast<uInt>(bloc_.size());
            etat = deflate(&z_, mode);
            if (etat == Z_STREAM_ERROR) throw std::bad_alloc();
            sortie_.Ajouter(bloc_.data(), static_cast<size_t>(z_.next_out - bloc_.data()));
        } while (z_.avail_out == 0 || (mode == Z_FINISH && etat != Z_STREAM_END));
    }

    TamponFlux sortie_;
    FichierPdf fichier_;
    DescriptionImage image_;
    z_stream z_{};
    bool zOuvert_ = false;
    std::vector<uint8_t> bloc_;
    uint64_t debutFlux_ = 0;
};

} // namespace

void VerifierPagePdf(int32_t cote, int32_t resolution, PagePdf page) {
    VerifierPagePdf(cote, cote, resolution, page);
}

void VerifierPagePdf(int64_t largeur, int64_t hauteur, int32_t resolution, PagePdf page) {
    if (page == PagePdf::Image || largeur < 1 || hauteur < 1 || resolution < 1) return;
    // The image must fit on the page as it is: a custom page would not go
    // through a printer loaded with that paper, and a reduced image would
    // not diffract as computed.
    const double pointsX = 72.0 * static_cast<double>(largeur) / resolution;
    const double pointsY = 72.0 * static_cast<double>(hauteur) / resolution;
    const Page taille = TaillePage(page, pointsX, pointsY);
    if (pointsX > taille.largeur + 1e-9 || pointsY > taille.hauteur + 1e-9) {
        const double mmX = static_cast<double>(largeur) / resolution * 25.4;
        const double mmY = static_cast<double>(hauteur) / resolution * 25.4;
        const std::string mesure =
            largeur == hauteur
                ? std::to_string(largeur) + " pixels à " + std::to_string(resolution) + " ppp, soit " +
                      FormaterDecimal(mmX, 1, ',') + " mm de côté"
                : std::to_string(largeur) + " × " + std::to_string(hauteur) + " pixels à " +
                      std::to_string(resolution) + " ppp, soit " + FormaterDecimal(mmX, 1, ',') + " × " +
                      FormaterDecimal(mmY, 1, ',') + " mm";
        throw Erreur("L'image mesure " + mesure + " : elle ne tient pas sur une page " + NomPage(page) +
                     " ; choisissez une page plus grande, ou la page à la taille de l'image");
    }
}

void VerifierLimitePdf(const DescriptionImage& image, const OptionsPdf&) {
    if (FluxAuPire(image) <= static_cast<uint64_t>(INT32_MAX)) return;
    const double gio = static_cast<double>(image.OctetsBruts()) / (uint64_t{1} << 30);
    throw Erreur("L'image de " + std::to_string(image.Largeur) + " × " + std::to_string(image.Hauteur) +
                 " pixels (" + FormaterDecimal(gio, 1, ',') +
                 " Gio de pixels) dépasse ce qu'une image PDF peut contenir (2 Gio) : choisissez le format "
                 "TIFF (.tif), fait pour les grandes images");
}

std::unique_ptr<CodeurFichier> CreerCodeurPdf(FluxEcriture& flux, const DescriptionImage& image,
                                              const OptionsPdf& options) {
    return std::make_unique<CodeurPdf>(flux, image, options);
}

} // namespace zonaplot
