/*
 * Reads exported PNG, TIFF and PDF files back through libpng, libtiff, zlib and poppler's
 * command-line tools, so each check goes through code other than the writer's. The PNG and TIFF
 * readers return header fields plus pixels as 0x00BBGGRR, rows from the top. The PDF helpers run
 * pdfimages or pdfinfo through Sortie, with paths quoted by Guillemets, and parse their text
 * output. ContenusPdf scans the file's raw bytes for content streams, and MatricesPdf reads cm
 * operators out of those streams. ExtraireImagePdf chains a pdfimages extraction, LirePngLibpng
 * and ListerImagesPdf.
 */
#include "lecteurs_independants.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <png.h>
#include <sstream>
#include <stdexcept>
#include <tiffio.h>
#include <zlib.h>

namespace zonaplot::test {

// The file is read twice. The classic read struct gives colour type, bit depth and pHYs, which the
// simplified png_image interface does not expose. png_image then decodes the pixels.
PngLu LirePngLibpng(const std::filesystem::path& fichier) {
    PngLu lu;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // The header and pHYs through the classic interface.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(fichier.c_str(), "rb"), &std::fclose);
    if (!f) throw std::runtime_error("PNG introuvable");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error in the calls below longjmps here. The structs are destroyed before throwing,
    // and the unique_ptr still closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error("PNG illisible");
    }
    png_init_io(png, f.get());
    png_read_info(png, info);
    lu.Couleur = png_get_color_type(png, info);
    lu.Bits = png_get_bit_depth(png, info);
    int unite = 0;
    png_uint_32 px = 0, py = 0;
    // pHYs is optional. Without it ParMetreX and ParMetreY stay 0 and Metres stays false, which
    // the test's ASSERT_TRUE(lu.Metres) catches.
    if (png_get_pHYs(png, info, &px, &py, &unite)) {
        lu.ParMetreX = px, lu.ParMetreY = py;
        lu.Metres = unite == PNG_RESOLUTION_METER;
    }
    // The classic structs go before the second pass, which reopens the file by name; f stays open
    // until return.
    png_destroy_read_struct(&png, &info, nullptr);
    // The pixels through the simplified interface, as RGB.
    if (!png_image_begin_read_from_file(&image, fichier.c_str()))
        throw std::runtime_error("PNG illisible");
    // Setting format after begin_read makes libpng convert any stored type and depth to 8-bit RGB,
    // and PNG_IMAGE_SIZE then gives width × height × 3 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        throw std::runtime_error("PNG illisible");
    lu.Image.Largeur = static_cast<int32_t>(image.width);
    lu.Image.Hauteur = static_cast<int32_t>(image.height);
    // Packs each triple with red in the low byte: bytes 0x12, 0x34, 0x56 give 0x563412. The i + 2
    // bound stops before a partial triple.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        lu.Image.Pixels.push_back(Couleur{rgb[i]} | Couleur{rgb[i + 1]} << 8 |
                                  Couleur{rgb[i + 2]} << 16);
    return lu;
}

// TIFFGetField leaves a missing tag's local at 0, while the Defaulted calls give the TIFF default
// instead, e.g. predictor 1, one sample, unit 2 (inch).
TiffLu LireTiffLibtiff(const std::filesystem::path& fichier, bool pixels) {
    TiffLu lu;
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(fichier.c_str(), "r"), &TIFFClose);
    if (!tif) throw std::runtime_error("TIFF illisible");
    uint32_t l = 0, h = 0;
    uint16_t bits = 0, echantillons = 0, compression = 0, photometrie = 0, unite = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &l);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &echantillons);
    TIFFGetField(tif.get(), TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometrie);
    uint16_t predicteur = 0;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PREDICTOR, &predicteur);
    lu.Predicteur = predicteur;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_RESOLUTIONUNIT, &unite);
    TIFFGetField(tif.get(), TIFFTAG_XRESOLUTION, &lu.ResolutionX);
    TIFFGetField(tif.get(), TIFFTAG_YRESOLUTION, &lu.ResolutionY);
    lu.Bits = bits, lu.Echantillons = echantillons, lu.Compression = compression,
    lu.Photometrie = photometrie;
    lu.Unite = unite;
    lu.BigTiff = TIFFIsBigTIFF(tif.get()) != 0;
    lu.Bandes = TIFFNumberOfStrips(tif.get());
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ROWSPERSTRIP, &lu.LignesParBande);
    lu.Image.Largeur = static_cast<int32_t>(l);
    lu.Image.Hauteur = static_cast<int32_t>(h);
    // With pixels false, the size is set but Pixels stays empty and no strip is decoded.
    if (!pixels) return lu;
    // libtiff's RGBA reader applies the photometric interpretation itself.
    std::vector<uint32_t> rgba(static_cast<size_t>(l) * h);
    // ORIENTATION_TOPLEFT puts row 0 at the top, as ImageLue expects; the final 0 stops at the
    // first decoding error.
    if (!TIFFReadRGBAImageOriented(tif.get(), l, h, rgba.data(), ORIENTATION_TOPLEFT, 0))
        throw std::runtime_error("TIFF illisible");
    for (const uint32_t p : rgba)
        lu.Image.Pixels.push_back(p & 0xFFFFFF); // ABGR: red in the low byte
    return lu;
}

// The buffer holds a full strip. A last, shorter strip decodes fewer bytes, so the vector is cut
// to the n actually read.
std::vector<uint8_t> LireBandeTiff(const std::filesystem::path& fichier, uint32_t bande) {
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(fichier.c_str(), "r"), &TIFFClose);
    if (!tif) throw std::runtime_error("TIFF illisible");
    std::vector<uint8_t> octets(static_cast<size_t>(TIFFStripSize(tif.get())));
    const tmsize_t n = TIFFReadEncodedStrip(tif.get(), bande, octets.data(), static_cast<tmsize_t>(octets.size()));
    if (n < 0) throw std::runtime_error("bande TIFF illisible");
    octets.resize(static_cast<size_t>(n));
    return octets;
}

// Single quotes make a path with spaces reach the shell command as one word.
std::string Guillemets(const std::filesystem::path& chemin) {
    std::string texte(1, '\'');
    texte.append(chemin.string());
    texte.push_back('\'');
    return texte;
}

// popen runs the command through the shell, and only stdout is read, to end of file. pclose
// returns a wait status, so 0 means the command exited with 0. release() hands the pipe over so
// the unique_ptr does not close it a second time.
std::string Sortie(const std::string& commande, int* statut) {
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(commande.c_str(), "r"), &pclose);
    if (!p) throw std::runtime_error("commande impossible : " + commande);
    std::string texte;
    char tampon[4096];
    for (size_t n; (n = std::fread(tampon, 1, sizeof tampon, p.get())) > 0;)
        texte.append(tampon, n);
    const int s = pclose(p.release());
    if (statut) *statut = s;
    return texte;
}

// The tokens are read in pdfimages' column order (page, num, type, width, height, color, comp,
// bpc, enc, interp, object, id, x-ppi, y-ppi); the unneeded ones go to locals.
std::vector<ImagePdf> ListerImagesPdf(const std::filesystem::path& fichier) {
    std::istringstream lignes(Sortie("pdfimages -list " + Guillemets(fichier)));
    std::vector<ImagePdf> images;
    std::string ligne;
    for (int i = 0; std::getline(lignes, ligne); ++i) {
        if (i < 2) continue; // header and rule
        std::istringstream champs(ligne);
        ImagePdf im;
        int page = 0, num = 0, objet = 0, id = 0;
        std::string enc;
        champs >> page >> num >> im.Type >> im.Largeur >> im.Hauteur >> im.CouleurPdf >>
            im.Composantes >> im.Bits >> enc >> im.Interp >> objet >> id >> im.PpiX >> im.PpiY;
        images.push_back(im);
    }
    return images;
}

// -1 is left when no "Page size:" line is found. For "Page size: 612 x 792 pts", substr(10) drops
// the label and x swallows the "x". rfind(…, 0) == 0 tests the prefix.
void TaillePagePdf(const std::filesystem::path& fichier, double& largeur, double& hauteur) {
    std::istringstream lignes(Sortie("pdfinfo " + Guillemets(fichier)));
    std::string ligne;
    largeur = hauteur = -1;
    while (std::getline(lignes, ligne)) {
        if (ligne.rfind("Page size:", 0) != 0) continue;
        std::istringstream champs(ligne.substr(10));
        std::string x;
        champs >> largeur >> x >> hauteur;
    }
}

// A text scan, not a PDF parser. Each "stream" that is not the tail of "endstream" opens a stream,
// and its dictionary is taken from the last " obj" before it. Image XObjects are skipped,
// uncompressed streams are kept raw, and FlateDecode streams are inflated.
std::vector<std::string> ContenusPdf(const std::filesystem::path& fichier) {
    std::ifstream f(fichier, std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<std::string> contenus;
    for (size_t debut = pdf.find("stream"); debut != std::string::npos;
         debut = pdf.find("stream", debut + 1)) {
        if (debut >= 3 && pdf.compare(debut - 3, 3, "end") == 0) continue;
        // The stream's dictionary: from the last "obj" before it.
        const size_t objet = pdf.rfind(" obj", debut);
        const std::string dictionnaire =
            pdf.substr(objet == std::string::npos ? 0 : objet, debut - objet);
        size_t d = debut + 6;
        // The keyword is followed by CRLF or LF before the data.
        if (pdf[d] == '\r') ++d;
        if (pdf[d] == '\n') ++d;
        const size_t fin = pdf.find("endstream", d);
        if (fin == std::string::npos) break;
        if (dictionnaire.find("/Image") != std::string::npos) continue;
        if (dictionnaire.find("/FlateDecode") == std::string::npos) {
            contenus.push_back(pdf.substr(d, fin - d));
            continue;
        }
        // A 1 MiB buffer. A stream that inflates larger fails uncompress and is skipped.
        std::string texte(1 << 20, '\0');
        uLongf n = texte.size();
        if (uncompress(reinterpret_cast<Bytef*>(texte.data()), &n,
                       reinterpret_cast<const Bytef*>(pdf.data() + d), fin - d) != Z_OK)
            continue;
        texte.resize(n);
        contenus.push_back(texte);
    }
    return contenus;
}

// Every word is pushed onto pile. At each "cm" the six words before it are parsed as a b c d e f:
// "q 120 0 0 120 237.6 421 cm /Im0 Do" gives {120, 0, 0, 120, 237.6, 421}. stod throws on a word
// that is not a number.
std::vector<std::vector<double>> MatricesPdf(const std::filesystem::path& fichier) {
    std::vector<std::vector<double>> matrices;
    for (const std::string& texte : ContenusPdf(fichier)) {
        std::istringstream mots(texte);
        std::vector<std::string> pile;
        for (std::string mot; mots >> mot;) {
            if (mot == "cm" && pile.size() >= 6) {
                std::vector<double> m;
                for (size_t i = pile.size() - 6; i < pile.size(); ++i)
                    m.push_back(std::stod(pile[i]));
                matrices.push_back(m);
            }
            pile.push_back(mot);
        }
    }
    return matrices;
}

// pdfimages -png names its files root-NNN.png, so extrait-000.png is the first image in the file.
// A non-zero status throws before anything is read.
ImageLue ExtraireImagePdf(const std::filesystem::path& fichier,
                          const std::filesystem::path& dossier) {
    const std::filesystem::path racine = dossier / "extrait";
    int statut = 0;
    Sortie("pdfimages -png " + Guillemets(fichier) + " " + Guillemets(racine), &statut);
    if (statut != 0) throw std::runtime_error("pdfimages a échoué");
    ImageLue image = LirePngLibpng(dossier / "extrait-000.png").Image;
    // pdfimages writes a stencil mask's samples with the painted ones
    // white; the page shows them black.
    const std::vector<ImagePdf> images = ListerImagesPdf(fichier);
    if (!images.empty() && images[0].Type == "stencil") {
        for (Couleur& c : image.Pixels)
            c = c == 0 ? 0xFFFFFFu : 0;
    }
    return image;
}

} // namespace zonaplot::test
