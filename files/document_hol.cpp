/*
 * Encodes and decodes the .hol layout. CoderDocument checks the limits, then appends the header,
 * three texts each preceded by its length, the point count and the points. DecoderDocument reads
 * them back in the same order through Curseur, which throws Efichier rather than read past the
 * end. LireDocument and EcrireDocument tie these two to files.
 */
#include "document_hol.h"

#include "ecriture_sure.h"
#include "erreurs_fichier.h"
#include "lecture_fichier.h"

namespace zonaplot {

namespace {

void AjouterMot(std::vector<uint8_t>& octets, uint16_t mot) {
    octets.push_back(static_cast<uint8_t>(mot & 0xFF));
    octets.push_back(static_cast<uint8_t>(mot >> 8));
}

void AjouterTexte(std::vector<uint8_t>& octets, const std::string& texte) {
    // The length is stored in a single byte, so at most 255 is allowed; the message quotes the
    // first 20 bytes.
    if (texte.size() > TexteMaxHol) {
        throw Erreur("Le texte « " + texte.substr(0, 20) +
                     "… » est trop long pour un document : 255 caractères au plus");
    }
    octets.push_back(static_cast<uint8_t>(texte.size()));
    octets.insert(octets.end(), texte.begin(), texte.end());
}

// Reads forward through the bytes; running past the end is Efichier.
class Curseur {
public:
    explicit Curseur(std::span<const uint8_t> octets) : octets_(octets) {}
    std::span<const uint8_t> Prendre(size_t n) {
        // Written as size minus position, not position plus n, so it cannot overflow; since
        // position never exceeds size, the subtraction never wraps.
        if (n > octets_.size() - position_) throw Efichier("est incomplet : il s'arrête avant la fin du document");
        const auto morceau = octets_.subspan(position_, n);
        position_ += n;
        return morceau;
    }
    uint8_t Octet() { return Prendre(1)[0]; }
    uint16_t Mot() {
        const auto m = Prendre(2);
        return static_cast<uint16_t>(m[0] | (m[1] << 8));
    }
    std::string Texte() {
        // The length byte is read first; a length of 0 gives an empty string.
        const auto m = Prendre(Octet());
        return std::string(m.begin(), m.end());
    }

private:
    std::span<const uint8_t> octets_;
    size_t position_ = 0;
};

} // namespace

std::vector<uint8_t> CoderDocument(const DocumentHol& d) {
    // The count is stored as a 16-bit word.
    if (d.Points.size() > PointsMaxHol) {
        throw Erreur("La scène compte " + std::to_string(d.Points.size()) +
                     " points ; un document en contient au plus 65535");
    }
    std::vector<uint8_t> octets;
    // The exact size: a 9-byte header, 3 length bytes, the three texts, a 2-byte count and 3 bytes
    // for each point.
    octets.reserve(TailleEnTeteHol + 3 + d.TailleZ.size() + d.PositionZ.size() + d.Etendue.size() +
                   2 + 3 * d.Points.size());
    octets.push_back('H');
    octets.push_back('1');
    // Bits 6 and 7 are cleared, so only the defined option bits are written.
    octets.push_back(d.Options & BitsOptions::Definis);
    AjouterMot(octets, d.CoteHolo);
    AjouterMot(octets, d.TailleObjet);
    AjouterMot(octets, 0); // reserved
    AjouterTexte(octets, d.TailleZ);
    AjouterTexte(octets, d.PositionZ);
    AjouterTexte(octets, d.Etendue);
    AjouterMot(octets, static_cast<uint16_t>(d.Points.size()));
    for (const THoloObj& p : d.Points) {
        octets.push_back(p.X);
        octets.push_back(p.Y);
        octets.push_back(p.Z);
    }
    return octets;
}

DocumentHol DecoderDocument(std::span<const uint8_t> octets) {
    Curseur c(octets);
    const auto entete = c.Prendre(TailleEnTeteHol);
    if (entete[0] != 'H' || entete[1] != '1') {
        throw Efichier("n'est pas un document Zonaplot : il ne commence pas par « H1 »");
    }
    DocumentHol d;
    // Kept as read, bits 6 and 7 included; only CoderDocument masks them.
    d.Options = entete[2];
    d.CoteHolo = static_cast<uint16_t>(entete[3] | (entete[4] << 8));
    d.TailleObjet = static_cast<uint16_t>(entete[5] | (entete[6] << 8));
    // Bytes 7 and 8 are reserved: not looked at.
    d.TailleZ = c.Texte();
    d.PositionZ = c.Texte();
    d.Etendue = c.Texte();
    const uint16_t n = c.Mot();
    // The whole point block is taken at once, so a truncated file fails before any point is
    // stored: a count of 2 needs 6 more bytes.
    const auto brut = c.Prendre(3 * static_cast<size_t>(n));
    d.Points.resize(n);
    for (size_t i = 0; i < n; ++i) {
        d.Points[i] = THoloObj{brut[3 * i], brut[3 * i + 1], brut[3 * i + 2]};
    }
    return d;
}

DocumentHol LireDocument(const std::filesystem::path& fichier) {
    // Nothing past the longest possible document is ever read.
    const std::vector<uint8_t> octets = LireOctets(fichier, TailleMaxHol, AuDelaLimite::Ignorer);
    try {
        return DecoderDocument(octets);
    } catch (const Efichier& e) {
        // Thrown again naming the file, with the decoder's cause kept.
        throw Efichier(fichier.string(), e.Cause());
    }
}

void EcrireDocument(const std::filesystem::path& fichier, const DocumentHol& document) {
    const std::vector<uint8_t> octets = CoderDocument(document);
    EcrireFichierSur(fichier, octets);
}

} // namespace zonaplot
