// The checks made on a glTF document before the model library reads it:
// what JSON is refused, how deep it may nest, which of two members of the
// same name counts, escaped names, and the JSON chunk of a binary file.
#include "import/controle_gltf.h"
#include "import/erreur_import.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace zonaplot {
namespace {

const std::filesystem::path Modeles = ZONAPLOT_MODELES;

const std::string Illisible = "fichier glTF illisible : son texte JSON est incorrect";
const std::string Accepte = "accepté";

// The reason the check gives for these bytes, or Accepte.
std::string Raison(const std::string& octets, bool binaire = false) {
    try {
        ControlerGltf({reinterpret_cast<const uint8_t*>(octets.data()), octets.size()}, binaire);
    } catch (const ErreurLectureModele& e) {
        return e.what();
    }
    return Accepte;
}

// A small glTF document with these members after its "asset".
std::string Document(const std::string& membres) {
    return R"({"asset":{"version":"2.0"})" + (membres.empty() ? "" : "," + membres) + "}";
}

std::string Repete(const std::string& motif, size_t fois) {
    std::string s;
    s.reserve(motif.size() * fois);
    for (size_t i = 0; i < fois; ++i)
        s += motif;
    return s;
}

// `n` arrays one inside the other around `contenu`.
std::string Tableaux(size_t n, const std::string& contenu = "") {
    return Repete("[", n) + contenu + Repete("]", n);
}

void Mot32(std::string& s, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        s += static_cast<char>(v >> (8 * k) & 0xFF);
}

// A binary glTF: header, a JSON chunk of `longueurJson` bytes (the text's
// length unless given) holding `json`, then `suite` as it is.
std::string Glb(const std::string& json, const std::string& suite = "",
                int64_t longueurJson = -1) {
    std::string s = "glTF";
    Mot32(s, 2);
    Mot32(s, static_cast<uint32_t>(20 + json.size() + suite.size()));
    Mot32(s, static_cast<uint32_t>(longueurJson < 0 ? json.size() : longueurJson));
    s += "JSON";
    return s + json + suite;
}

std::string Fixture(const char* nom) {
    std::ifstream f(Modeles / nom, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct Cas {
    const char* Quoi;
    std::string Texte;
    std::string Raison;
};

void Verifier(const std::vector<Cas>& cas, bool binaire = false) {
    for (const Cas& c : cas)
        EXPECT_EQ(Raison(c.Texte, binaire), c.Raison) << c.Quoi;
}

// Nesting counts from the document (depth 0); a value deeper than 256 is
// refused before it is built, however deep the file goes and wherever in
// the document it is, read member or not.
TEST(ControleGltf, ProfondeurLimitee) {
    const size_t tres = 100000;
    Verifier({
        // "extras" is at depth 1: 256 arrays put the innermost at 256.
        {"256 tableaux vides", Document(R"("extras":)" + Tableaux(256)), Accepte},
        {"valeur à 256", Document(R"("extras":)" + Tableaux(255, "0")), Accepte},
        {"valeur à 257", Document(R"("extras":)" + Tableaux(256, "0")), Illisible},
        {"nom à 257", Document(R"("extras":)" + Tableaux(255, R"({"a":0})")), Illisible},
        {"257 tableaux", Document(R"("extras":)" + Tableaux(257)), Illisible},
        // Inside a node: the node list is at depth 1, a node at 2.
        {"dans un nœud, 256", Document(R"("nodes":[{"extras":)" + Tableaux(254) + "}]"), Accepte},
        {"dans un nœud, 257", Document(R"("nodes":[{"extras":)" + Tableaux(255) + "}]"),
         Illisible},
        {"100 000 tableaux", Document(R"("extras":)" + Tableaux(tres)), Illisible},
        {"100 000 tableaux ouverts", Document(R"("extras":)" + Repete("[", tres)), Illisible},
        {"100 000 objets", Document(R"("extras":)" + Repete(R"({"a":)", tres) + "0" + Repete("}", tres)),
         Illisible},
        {"100 000 tableaux dans les nœuds", Document(R"("nodes":)" + Tableaux(tres)), Illisible},
    });
    EXPECT_EQ(Raison(Glb(Repete("[", 10 * tres)), true), Illisible);
}

TEST(ControleGltf, TexteJsonIncorrect) {
    Verifier({
        {"coupé", R"({"asset":{"version":"2.0"})", Illisible},
        {"suite après le document", Document("") + "{}", Illisible},
        {"virgule finale", Document(R"("nodes":[{},])"), Illisible},
        {"nom sans guillemets", Document(R"(nodes:[])"), Illisible},
        {"zéro en tête", Document(R"("scene":01)"), Illisible},
        {"nan", Document(R"("extras":nan)"), Illisible},
        {"nombre hors des doubles", Document(R"("extras":1e999)"), Illisible},
        {"moins seul", Document(R"("extras":-)"), Illisible},
        {"échappement inconnu", Document(R"("extras":"\x41")"), Illisible},
        {"caractère de commande", Document("\"extras\":\"a\x01\""), Illisible},
        {"UTF-8 incorrect", Document("\"extras\":\"\xC3\x28\""), Illisible},
        {"mot inconnu", Document(R"("extras":nul)"), Illisible},
        {"racine tableau", "[" + Document("") + "]", "ce n'est pas un fichier glTF (un texte JSON est attendu)"},
        // Blanks of JSON around the document, a byte order mark before it.
        {"blancs", " \t\r\n" + Document("") + "\n\t ", Accepte},
        {"marque d'ordre", "\xEF\xBB\xBF" + Document(""), Accepte},
        {"UTF-8 correct", Document("\"extras\":\"n\xC5\x93ud \\u00e9\""), Accepte},
    });
}

// JSON allows a name twice in an object; the model library then follows the
// first, so the checks look at that one, at any depth.
TEST(ControleGltf, LePremierDeDeuxMembresDuMemeNomCompte) {
    const std::string cycle = "les nœuds du fichier glTF ne forment pas des arbres : le nœud 0 "
                              "est son propre ancêtre";
    Verifier({
        {"nœuds en cycle puis sans", Document(R"("nodes":[{"children":[0]}],"nodes":[])"), cycle},
        {"nœuds sans puis en cycle", Document(R"("nodes":[],"nodes":[{"children":[0]}])"), Accepte},
        {"extension exigée puis aucune",
         Document(R"("extensionsRequired":["KHR_draco_mesh_compression"],"extensionsRequired":[])"),
         "le fichier glTF exige l'extension « KHR_draco_mesh_compression », que ce lecteur ne "
         "sait pas lire"},
        {"enfants d'un nœud",
         Document(R"("nodes":[{"children":[1]},{"children":[0],"children":[]}])"), cycle},
        {"enfants d'un nœud, ordre inverse",
         Document(R"("nodes":[{"children":[1]},{"children":[],"children":[0]}])"), Accepte},
        // The same name in two different objects is no repetition.
        {"objets voisins", Document(R"("nodes":[{"children":[1]},{"children":[2]},{}])"), Accepte},
        {"objet dans l'objet",
         Document(R"("nodes":[{"extras":{"children":[]},"children":[0]}])"), cycle},
    });
}

// Names and addresses are compared as the model library reads them, escapes
// decoded.
TEST(ControleGltf, LesEchappementsSontDecodes) {
    Verifier({
        {"extension sans effet écrite avec un échappement",
         Document(R"("extensionsRequired":["KHR\u005fmaterials_unlit"])"), Accepte},
        {"extension exigée écrite avec un échappement",
         Document(R"("extensionsRequired":["KHR_mesh\u005fquantization"])"),
         "le fichier glTF exige l'extension « KHR_mesh_quantization », que ce lecteur ne sait "
         "pas lire"},
        {"caractère de commande cité",
         Document(R"("extensionsRequired":["A\u001b[2J"])"),
         "le fichier glTF exige l'extension « A?[2J », que ce lecteur ne sait pas lire"},
    });
    // Some writers escape every "/", which base64 uses: the faces of such a
    // buffer are checked all the same.
    std::string echappe;
    for (char c : Fixture("casse_indice.gltf"))
        echappe += c == '/' ? std::string("\\/") : std::string(1, c);
    ASSERT_NE(echappe.find("\\/"), std::string::npos);
    EXPECT_EQ(Raison(echappe), "maillage 0, primitive 0 : la 12e face désigne le sommet 99, qui "
                               "n'existe pas (il y a 8 sommets, numérotés à partir de 0)");
}

// Children are places in the node list, however the number is written.
TEST(ControleGltf, EnfantsNumerotes) {
    const std::string absent = "fichier glTF : un nœud a pour enfant un nœud qui n'existe pas";
    const auto deux = [](const std::string& enfant) {
        return Document(R"("nodes":[{"children":[)" + enfant + "]},{}]");
    };
    Verifier({
        {"1", deux("1"), Accepte},
        {"1.0", deux("1.0"), Accepte},
        {"1e0", deux("1e0"), Accepte},
        {"-0, le nœud 0 lui-même", deux("-0"),
         "les nœuds du fichier glTF ne forment pas des arbres : le nœud 0 est son propre ancêtre"},
        {"1.5", deux("1.5"), absent},
        {"2", deux("2"), absent},
        {"-1", deux("-1"), absent},
        {"1e300", deux("1e300"), absent},
        {"plus grand qu'un entier de 64 bits", deux("18446744073709551617"), absent},
        {"texte", deux(R"("1")"), absent},
        {"null", deux("null"), absent},
    });
}

// Members of an unexpected kind: refused where the checks cannot go on,
// left to the model library elsewhere.
TEST(ControleGltf, MembresDUneAutreSorte) {
    const char* const draco = "KHR_draco_mesh_compression";
    Verifier({
        {"liste des nœuds objet", Document(R"("nodes":{"a":{}})"), Illisible},
        {"enfants nombre", Document(R"("nodes":[{"children":0}])"), Illisible},
        {"nœud nombre", Document(R"("nodes":[3,{"children":[0]}])"), Accepte},
        {"extensions exigées en texte", Document(R"("extensionsRequired":")" + std::string(draco) + "\""),
         Accepte},
        {"extensions exigées en objet",
         Document(R"("extensionsRequired":{"a":")" + std::string(draco) + "\"}"),
         "le fichier glTF exige l'extension « KHR_draco_mesh_compression », que ce lecteur ne "
         "sait pas lire"},
        {"extension exigée nombre", Document(R"("extensionsRequired":[3])"), Accepte},
        {"maillages objet", Document(R"("meshes":{"primitives":[]})"), Accepte},
        {"attributs nombre", Document(R"("meshes":[{"primitives":[{"attributes":0,"indices":0}]}])"),
         Accepte},
    });
    Verifier({{"racine tableau d'un glb", Glb("[]"), Illisible},
              {"racine nombre d'un glb", Glb("0"), Illisible}},
             true);
}

// Only the JSON chunk of a binary file is read as JSON: what follows it is
// not, and a chunk cut short does not read.
TEST(ControleGltf, MorceauJsonDUnGlb) {
    const std::string json = Document(R"("nodes":[{}])");
    std::string bin;
    Mot32(bin, 4);
    bin += std::string("BIN\0", 4) + "}}]]";
    Verifier(
        {
            {"suivi d'un morceau binaire", Glb(json, bin), Accepte},
            {"bourré d'espaces", Glb(json + "   "), Accepte},
            {"longueur plus courte que le texte", Glb(json, "", static_cast<int64_t>(json.size()) - 1),
             Illisible},
            {"longueur nulle", Glb(json, "", 0), Illisible},
        },
        true);
}

} // namespace
} // namespace zonaplot
