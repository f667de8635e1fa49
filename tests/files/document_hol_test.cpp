/*
 * Pins the .hol byte layout through CoderDocument, DecoderDocument and the file functions built on
 * them. The layout shown is "H1", an option byte, the two 16-bit sizes low byte first, two
 * reserved bytes, three texts each after a one-byte length, then a 16-bit point count and three
 * bytes per point. DocumentComplet is the shared sample. The TEST_F cases run in a fresh folder
 * and use Contenu to show that no other file is left beside the document.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/erreurs.h"
#include "core/reglages.h"
#include "dossier_temporaire.h"
#include "files/document_hol.h"
#include "files/document_saisie.h"
#include "files/erreurs_fichier.h"

namespace zonaplot {
namespace {

using Octets = std::vector<uint8_t>;

// Every field differs from its default, the texts mix '.' and ',', and the points reach 0 and 255
// so every byte position is exercised.
DocumentHol DocumentComplet() {
    DocumentHol d;
    d.Options = BitsOptions::FondBlanc | BitsOptions::Limiter | BitsOptions::RayonPix;
    d.CoteHolo = 4464;
    d.TailleObjet = 75;
    d.TailleZ = "0,25";
    d.PositionZ = "1.5";
    d.Etendue = "120";
    d.Points = {{100, 100, 100}, {0, 200, 7}, {255, 201, 1}};
    return d;
}

TEST(DocumentHol, DemarrageFraisDonneLesDixNeufOctets) {
    for (const char separateur : {'.', ','}) {
        SaisieReglages s;
        s.TailleZ = std::string("0") + separateur + "5";
        // Default settings give options 0x0A, 300 as 0x2C 0x01, 60 as 0x3C 0x00, two zero reserved
        // bytes, "0.5" or "0,5" after length 3, "1" and "6" after length 1, then a zero point
        // count: 19 bytes.
        const Octets attendu{0x48, 0x31, 0x0A, 0x2C, 0x01, 0x3C, 0x00, 0x00, 0x00, 0x03,
                             '0',  static_cast<uint8_t>(separateur), '5', 0x01, '1', 0x01, '6', 0x00, 0x00};
        EXPECT_EQ(CoderDocument(DocumentDepuisSaisie(s, {})), attendu) << separateur;
    }
}

TEST(DocumentHol, UnPointAuCentreEstStockeTelQuel) {
    const Octets o = CoderDocument(DocumentDepuisSaisie(SaisieReglages{}, {{100, 100, 100}}));
    // The 19 bytes of the empty document plus 3 for the point; the count 1 is written low byte
    // first.
    ASSERT_EQ(o.size(), 22u);
    EXPECT_EQ((Octets(o.end() - 5, o.end())), (Octets{0x01, 0x00, 0x64, 0x64, 0x64}));
}

TEST(DocumentHol, AllerRetourGardeChaqueOctet) {
    std::vector<DocumentHol> cas{DocumentHol{}, DocumentComplet()};
    DocumentHol longs = DocumentComplet();
    // 255 is the longest text a one-byte length can describe, and PointsMaxHol points the largest
    // count.
    longs.TailleZ = std::string(255, '9');
    longs.Etendue = "";
    longs.Options = 0x3F;
    longs.CoteHolo = 65535;
    longs.Points.assign(PointsMaxHol, THoloObj{1, 2, 3});
    cas.push_back(longs);
    for (const DocumentHol& d : cas) {
        const Octets o = CoderDocument(d);
        // Fourteen fixed bytes: two of header, one option, four of sizes, two reserved, three
        // lengths and two of count. For DocumentComplet that is 14 + 4 + 3 + 3 + 9 = 33.
        EXPECT_EQ(o.size(), 14 + d.TailleZ.size() + d.PositionZ.size() + d.Etendue.size() + 3 * d.Points.size());
        const DocumentHol relu = DecoderDocument(o);
        EXPECT_EQ(relu, d);
        EXPECT_EQ(CoderDocument(relu), o);
    }
}

TEST(DocumentHol, LesBitsSixEtSeptNeSontJamaisEcritsEtLesReservesIgnores) {
    DocumentHol d = DocumentComplet();
    d.Options = 0xFF;
    Octets o = CoderDocument(d);
    // Options 0xFF are written as 0x3F, and the reserved bytes are written as zero; what they hold
    // on reading does not change the result.
    EXPECT_EQ(o[2], 0x3F);
    EXPECT_EQ(o[7], 0);
    EXPECT_EQ(o[8], 0);
    o[7] = 0xAB;
    o[8] = 0xCD;
    d.Options = 0x3F;
    EXPECT_EQ(DecoderDocument(o), d);
}

TEST(DocumentHol, ChaqueTroncatureEstRefuseeAvecEfichier) {
    const Octets o = CoderDocument(DocumentComplet());
    // Each prefix, from empty to one byte short, must throw Efichier with the same message: no cut
    // point yields a partial document.
    for (size_t longueur = 0; longueur < o.size(); ++longueur) {
        const Octets tronque(o.begin(), o.begin() + static_cast<std::ptrdiff_t>(longueur));
        try {
            DecoderDocument(tronque);
            ADD_FAILURE() << "accepté à " << longueur << " octets";
        } catch (const Efichier& e) {
            EXPECT_STREQ(e.what(), "Il s'est produit une erreur fichier. Le fichier est incomplet : il s'arrête "
                                   "avant la fin du document");
        }
    }
}

TEST(DocumentHol, EnTeteIncorrecteRefusee) {
    const Octets bon = CoderDocument(DocumentComplet());
    // The header must be exactly 'H' then '1': lower case, another digit, other letters and zeros
    // are all refused.
    for (const auto& [o0, o1] : std::vector<std::pair<uint8_t, uint8_t>>{{'h', '1'}, {'H', '2'}, {'L', 'O'}, {0, 0}}) {
        Octets o = bon;
        o[0] = o0;
        o[1] = o1;
        EXPECT_THROW(DecoderDocument(o), Efichier);
    }
}

TEST(DocumentHol, CeQuiSuitLeDernierPointEstIgnore) {
    Octets o = CoderDocument(DocumentComplet());
    // The count alone decides how many points are read; trailing bytes are never looked at.
    o.insert(o.end(), {9, 9, 9, 9, 9});
    EXPECT_EQ(DecoderDocument(o), DocumentComplet());
}

TEST(DocumentHol, PlusDe65535PointsOuUnTexteTropLongSontRefuses) {
    DocumentHol d;
    // 65536 points fail at encoding with an Erreur that is not an Efichier; the Efichier handler
    // comes first so a read-style error counts as a failure.
    d.Points.assign(PointsMaxHol + 1, THoloObj{});
    try {
        CoderDocument(d);
        ADD_FAILURE();
    } catch (const Efichier&) {
        ADD_FAILURE() << "pas une erreur de lecture";
    } catch (const Erreur& e) {
        EXPECT_STREQ(e.what(), "La scène compte 65536 points ; un document en contient au plus 65535");
    }
    DocumentHol texte;
    // 256 characters no longer fit a one-byte length.
    texte.PositionZ = std::string(256, '1');
    EXPECT_THROW(CoderDocument(texte), Erreur);
}

using DocumentFichier = test::DossierTemporaire;

TEST_F(DocumentFichier, EcritPuisRelitLeMemeDocumentSansFichierTemporaire) {
    const auto p = Chemin("scene.hol");
    EcrireDocument(p, DocumentComplet());
    EXPECT_EQ(Lire(p), CoderDocument(DocumentComplet()));
    EXPECT_EQ(LireDocument(p), DocumentComplet());
    EXPECT_EQ(Contenu(), std::vector<std::string>{"scene.hol"});
}

TEST_F(DocumentFichier, EnregistrerPlusCourtLaisseExactementLeNouveauDocument) {
    const auto p = Chemin("scene.hol");
    DocumentHol d = DocumentComplet();
    d.Points.assign(10, THoloObj{5, 5, 5});
    EcrireDocument(p, d);
    // Ten points then five: the second file is 15 bytes shorter and must keep none of the old
    // tail.
    d.Points.resize(5);
    EcrireDocument(p, d);
    EXPECT_EQ(Lire(p), CoderDocument(d));
}

TEST_F(DocumentFichier, ChaqueTroncatureDuFichierEstRefusee) {
    const Octets o = CoderDocument(DocumentComplet());
    const auto p = Chemin("coupe.hol");
    for (size_t longueur = 0; longueur < o.size(); ++longueur) {
        Ecrire(p, Octets(o.begin(), o.begin() + static_cast<std::ptrdiff_t>(longueur)));
        EXPECT_THROW(LireDocument(p), Efichier) << longueur;
    }
}

TEST_F(DocumentFichier, FichierAbsentOuDossierRefuses) {
    EXPECT_THROW(LireDocument(Chemin("absent.hol")), Efichier);
    // A missing file and a folder both fail as read errors.
    EXPECT_THROW(LireDocument(Dossier()), Efichier);
}

TEST_F(DocumentFichier, UnEnregistrementRefuseLaisseLAncienFichierIntact) {
    const auto p = Chemin("scene.hol");
    EcrireDocument(p, DocumentComplet());
    const Octets avant = Lire(p);

    DocumentHol tropDePoints = DocumentComplet();
    tropDePoints.Points.assign(PointsMaxHol + 1, THoloObj{});
    EXPECT_THROW(EcrireDocument(p, tropDePoints), Erreur);

    SaisieReglages coteIncorrect;
    coteIncorrect.CoteHolo = "3OO";
    EXPECT_THROW(EcrireDocument(p, DocumentDepuisSaisie(coteIncorrect, {})), ErreurConversion);

    // Neither refusal, too many points or a size text with letters O instead of zeros, may touch
    // the saved file.
    EXPECT_EQ(Lire(p), avant);
    EXPECT_EQ(Contenu(), std::vector<std::string>{"scene.hol"});
}

} // namespace
} // namespace zonaplot
