/*
 * Checks the link between the settings form and a document. OctetOptions and EtatsDepuisOctet map
 * the six check states to the option byte and back, DocumentDepuisSaisie turns form texts into a
 * DocumentHol, and AppliquerDocument puts a read document back into the form and the mode memory.
 * Ouvrir applies a document with fixed sizes to default settings, so each test sees only the
 * effect of the option byte and of Etendue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/erreurs.h"
#include "core/memoire_modes.h"
#include "core/reglages.h"
#include "files/document_hol.h"
#include "files/document_saisie.h"

namespace zonaplot {
namespace {

TEST(OctetOptions, ChaqueControleASonBit) {
    // The six states, first to last, take the bits 0x20 down to 0x01.
    const std::vector<std::pair<EtatsOptions, uint8_t>> table{
        {{true, false, false, false, false, false}, 0x20},
        {{false, true, false, false, false, false}, 0x10},
        {{false, false, true, false, false, false}, 0x08},
        {{false, false, false, true, false, false}, 0x04},
        {{false, false, false, false, true, false}, 0x02},
        {{false, false, false, false, false, true}, 0x01},
        {{true, true, true, true, true, true}, 0x3F},
        {{}, 0x00},
    };
    for (const auto& [etats, octet] : table) {
        EXPECT_EQ(OctetOptions(etats), octet);
        EXPECT_EQ(EtatsDepuisOctet(octet), etats);
        EXPECT_EQ(EtatsDepuisOctet(octet | 0xC0), etats) << "bits 6 et 7 ignorés";
    }
    // The default form sets the third and fifth states: 0x08 | 0x02 = 0x0A.
    EXPECT_EQ(OctetOptions(EtatsDepuisSaisie(SaisieReglages{})), 0x0A);
}

TEST(DocumentDepuisSaisie, CoteEtTailleGardentLeursSeizeBitsBasEtLesTextesRestentTelsQuels) {
    SaisieReglages s;
    s.CoteHolo = "70000";
    s.TailleObjet = "-1";
    s.TailleZ = "0,5";
    s.PositionZ = " 1.0";
    s.Etendue = "6e0";
    const DocumentHol d = DocumentDepuisSaisie(s, {{1, 2, 3}});
    // 70000 keeps its low sixteen bits, 70000 − 65536 = 4464, and "-1" becomes 65535.
    EXPECT_EQ(d.CoteHolo, 4464);
    EXPECT_EQ(d.TailleObjet, 65535);
    // The texts are stored unchanged, with their comma, leading space and exponent.
    EXPECT_EQ(d.TailleZ, "0,5");
    EXPECT_EQ(d.PositionZ, " 1.0");
    EXPECT_EQ(d.Etendue, "6e0");
    EXPECT_EQ(d.Points, (std::vector<THoloObj>{{1, 2, 3}}));

    SaisieReglages relue;
    MemoireModes memoire;
    // Encoded, decoded and applied, the sizes come back as their wrapped values in decimal text.
    AppliquerDocument(DecoderDocument(CoderDocument(d)), relue, memoire);
    EXPECT_EQ(relue.CoteHolo, "4464");
    EXPECT_EQ(relue.TailleObjet, "65535");
    EXPECT_EQ(relue.TailleZ, "0,5");
}

TEST(DocumentDepuisSaisie, UnCoteOuUneTailleNonEntiersSontRefuses) {
    // The message names the field that holds the text.
    const std::pair<std::string SaisieReglages::*, const char*> table[] = {
        {&SaisieReglages::CoteHolo, "« Taille holo (pix) »"}, {&SaisieReglages::TailleObjet, "« Taille objet (%) »"}};
    // Member pointers let one loop put "12.5" in each integer field in turn, the other field
    // keeping its default.
    for (const auto& [champ, nom] : table) {
        SaisieReglages s;
        s.*champ = "12.5";
        try {
            DocumentDepuisSaisie(s, {});
            ADD_FAILURE();
        } catch (const ErreurConversion& e) {
            EXPECT_EQ(std::string(e.what()),
                      "« 12.5 » n'est pas une valeur entière correcte. " + std::string(nom) + " attend un nombre entier");
        }
    }
}

// The settings after opening a document whose option byte is `octet`,
// starting from a fresh start.
struct Ouverture {
    SaisieReglages Saisie;
    MemoireModes Memoire;
};
// Only the option byte and Etendue vary between callers; the sizes are always 300 and 60.
Ouverture Ouvrir(uint8_t octet, const std::string& etendue = "9") {
    Ouverture o;
    DocumentHol d;
    d.Options = octet;
    d.CoteHolo = 300;
    d.TailleObjet = 60;
    d.Etendue = etendue;
    AppliquerDocument(d, o.Saisie, o.Memoire);
    return o;
}

TEST(AppliquerDocument, BoutonsDeModeSelonLesBits) {
    struct Cas {
        uint8_t Octet;
        bool Var, Pix, TminL;
    };
    // Several bits: the last of rbPix, rbVar, rbTminL whose bit is set wins.
    for (const Cas& c : std::vector<Cas>{{0x00, false, false, false},
                                         {0x04, false, true, false},
                                         {0x02, true, false, false},
                                         {0x01, false, false, true},
                                         {0x06, true, false, false},
                                         {0x05, false, false, true},
                                         {0x07, false, false, true}}) {
        // Bit 0x04 selects RayonPix, 0x02 NbLambdas and 0x01 TailleMinLambda; so 0x06 gives
        // NbLambdas, and 0x05 and 0x07 give TailleMinLambda.
        const Ouverture o = Ouvrir(c.Octet);
        EXPECT_EQ(o.Saisie.NbLambdas, c.Var) << int(c.Octet);
        EXPECT_EQ(o.Saisie.RayonPix, c.Pix) << int(c.Octet);
        EXPECT_EQ(o.Saisie.TailleMinLambda, c.TminL) << int(c.Octet);
        EXPECT_EQ(o.Saisie.Etendue, "9") << "le texte stocké remplace celui du mode";
    }
}

TEST(AppliquerDocument, LaMemoireDesModesSuitLesClics) {
    // From "Nb lambdas" with 6 to "Rayon (pix)": 6 is filed for Nb lambdas.
    Ouverture pix = Ouvrir(BitsOptions::RayonPix, "120");
    // At start NbLambdas is active with "6" (bit 0x02 of the default byte); after opening, the
    // slot of the mode now shown holds "C", as the Var slot did at start, and TminL keeps "2".
    EXPECT_EQ(pix.Memoire.Var, "6");
    EXPECT_EQ(pix.Memoire.Pix, "C");
    EXPECT_EQ(pix.Memoire.TminL, "2");
    // The current mode again: nothing is filed.
    Ouverture meme = Ouvrir(BitsOptions::NbLambdas, "7");
    // These are the start values: reopening the active mode only shows the stored "7" and files
    // nothing.
    EXPECT_EQ(meme.Memoire.Var, "C");
    EXPECT_EQ(meme.Memoire.Pix, "80");
    EXPECT_EQ(meme.Memoire.TminL, "2");
    // A later click on "Nb lambdas" brings back 6 and files the stored 120.
    ChoisirMode(ModeEtendue::NbLambdas, pix.Saisie, pix.Memoire);
    // ChoisirMode acts on the state Ouvrir left: the text filed at opening returns to the field,
    // and the text shown until then goes to the Pix slot.
    EXPECT_EQ(pix.Saisie.Etendue, "6");
    EXPECT_EQ(pix.Memoire.Pix, "120");
    EXPECT_TRUE(pix.Saisie.NbLambdas);
    EXPECT_FALSE(pix.Saisie.RayonPix);
}

TEST(AppliquerDocument, CasesACocherEtTextes) {
    DocumentHol d;
    d.Options = BitsOptions::FondBlanc | BitsOptions::InverserCouleurs;
    // 0 and 65535 are the bounds of the 16-bit sizes, and both come back as plain decimal text.
    d.CoteHolo = 65535;
    d.TailleObjet = 0;
    d.TailleZ = "0,75";
    d.PositionZ = "";
    // Etendue is taken as it is, even when it is not a number.
    d.Etendue = "abc";
    SaisieReglages s;
    MemoireModes m;
    AppliquerDocument(d, s, m);
    EXPECT_TRUE(s.FondBlanc);
    EXPECT_TRUE(s.InverserCouleurs);
    // Each control follows the byte, so Limiter, whose bit is absent, reads false.
    EXPECT_FALSE(s.Limiter);
    EXPECT_EQ(s.CoteHolo, "65535");
    EXPECT_EQ(s.TailleObjet, "0");
    EXPECT_EQ(s.TailleZ, "0,75");
    EXPECT_EQ(s.PositionZ, "");
    EXPECT_EQ(s.Etendue, "abc");
    // Not in the document: untouched.
    EXPECT_EQ(s.ResImp, "600");
    EXPECT_EQ(s.Lambda, "632.8");
}

} // namespace
} // namespace zonaplot
