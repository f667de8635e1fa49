// Replays the fuzzing corpus through both readers in the normal build: the
// valid documents read and re-encode to their own bytes, the damaged ones
// are refused with Efichier, the lists give size div 3 points.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "files/choix_fichier.h"
#include "files/document_hol.h"
#include "files/erreurs_fichier.h"
#include "files/liste_objets.h"

namespace zonaplot {
namespace {

std::vector<std::filesystem::path> FichiersDuCorpus() {
    std::vector<std::filesystem::path> fichiers;
    for (const auto& e : std::filesystem::directory_iterator(ZONAPLOT_CORPUS)) fichiers.push_back(e.path());
    std::sort(fichiers.begin(), fichiers.end());
    return fichiers;
}

std::vector<uint8_t> Octets(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool CommencePar(const std::string& nom, const std::string& debut) { return nom.rfind(debut, 0) == 0; }

TEST(Corpus, ChaqueFichierEstLuOuRefuseCommeSonNomLAnnonce) {
    const auto fichiers = FichiersDuCorpus();
    ASSERT_GE(fichiers.size(), 10u);
    for (const auto& p : fichiers) {
        const std::string nom = p.filename().string();
        const std::vector<uint8_t> o = Octets(p);
        ASSERT_LE(o.size(), 1024u) << nom << " : le corpus reste petit";
        SCOPED_TRACE(nom);

        // Both readers accept any bytes without failing otherwise.
        EXPECT_EQ(DecoderListe(o).size(), o.size() / 3);
        if (CommencePar(nom, "valide-")) {
            const DocumentHol d = DecoderDocument(o);
            const std::vector<uint8_t> recode = CoderDocument(d);
            ASSERT_LE(recode.size(), o.size());
            for (size_t i = 0; i < recode.size(); ++i) {
                if (i == 7 || i == 8) continue; // reserved
                EXPECT_EQ(recode[i], i == 2 ? (o[i] & 0x3F) : o[i]) << "octet " << i;
            }
            EXPECT_TRUE(std::holds_alternative<DocumentHol>(LireFichierScene(p)));
        } else if (CommencePar(nom, "abime-")) {
            EXPECT_THROW(DecoderDocument(o), Efichier);
            EXPECT_THROW(LireFichierScene(p), Efichier);
        } else if (CommencePar(nom, "liste-")) {
            const FichierScene lue = LireFichierScene(p);
            ASSERT_TRUE(std::holds_alternative<ListeObjets>(lue));
            EXPECT_EQ(std::get<ListeObjets>(lue).Points, DecoderListe(o));
        } else {
            // Inputs the fuzzer found: only the absence of a crash matters.
            try {
                DecoderDocument(o);
            } catch (const Efichier&) {
            }
        }
    }
}

} // namespace
} // namespace zonaplot
