#include "lecture_modele.h"

#include "controle_ply.h"
#include "core/conversions.h"
#include "erreur_import.h"
#include "files/erreurs_fichier.h"
#include "files/lecture_fichier.h"
#include "lecture_isolee.h"
#include "liste_texte.h"
#include "triangulation.h"

#include <algorithm>
#include <array>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace zonaplot {

namespace {

struct Format {
    std::string_view Extension;
    std::string_view Libelle;
    bool Texte;
};

constexpr std::array<Format, 9> Formats{{
    {"ply", "Nuages et maillages PLY (*.ply)", false},
    {"obj", "Maillages OBJ (*.obj)", false},
    {"stl", "Maillages STL (*.stl)", false},
    {"off", "Maillages OFF (*.off)", false},
    {"gltf", "Scènes glTF 2.0 (*.gltf;*.glb)", false},
    {"glb", "", false},
    {"xyz", "Listes de points texte (*.xyz;*.txt;*.csv)", true},
    {"txt", "", true},
    {"csv", "", true},
}};

std::string ExtensionModele(std::string_view nom) {
    const size_t point = nom.find_last_of('.');
    if (point == std::string_view::npos) return {};
    const std::string_view ext = nom.substr(point + 1);
    if (ext.find('/') != std::string_view::npos) return {};
    return MinusculesAscii(ext);
}

const Format* FormatDe(std::string_view extension) {
    for (const Format& f : Formats)
        if (f.Extension == extension) return &f;
    return nullptr;
}

// Assimp opens nothing but the memory buffer: a name in the model (an OBJ's
// material library, a glTF's buffer or image) could be a pipe or a device,
// or point anywhere on the disk.
class AucunFichier : public Assimp::IOSystem {
  public:
    bool Exists(const char*) const override { return false; }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char*, const char*) override { return nullptr; }
    void Close(Assimp::IOStream* flux) override { delete flux; }
};

void AjouterMaillage(const aiMesh& m, const aiMatrix4x4& transformation, Modele3D& modele) {
    // Places in the model of the mesh's vertices; -1 for a skipped one.
    std::vector<int64_t> places(m.mNumVertices);
    for (unsigned i = 0; i < m.mNumVertices; ++i) {
        const aiVector3D v = transformation * m.mVertices[i];
        places[i] = AjouterSommet(modele, v.x, v.y, v.z);
    }
    // A transformation that mirrors (negative determinant) turns every face
    // over: its corners are taken the other way round to keep the side it
    // faces.
    const bool retourne = transformation.Determinant() < 0;
    // Polygons cut by the project's ear clipping, concave ones included.
    // Assimp's own triangulation is not used: on some broken files (an OFF
    // cut short) it stops on an internal assertion.
    std::vector<Sommet3D> coins;
    std::vector<uint32_t> indices;
    for (unsigned f = 0; f < m.mNumFaces; ++f) {
        const aiFace& face = m.mFaces[f];
        if (face.mIndices == nullptr || face.mNumIndices < 3) continue;
        coins.clear();
        indices.clear();
        bool garde = true;
        for (unsigned k = 0; k < face.mNumIndices && garde; ++k) {
            const unsigned s = face.mIndices[k];
            garde = s < m.mNumVertices && places[s] >= 0;
            if (!garde) break;
            const uint32_t place = static_cast<uint32_t>(places[s]);
            indices.push_back(place);
            coins.push_back(modele.Sommets[place]);
        }
        if (!garde) continue;
        for (const std::array<uint32_t, 3>& t : Trianguler(coins)) {
            Triangle3D triangle{indices[t[0]], indices[t[1]], indices[t[2]]};
            if (retourne) std::swap(triangle[1], triangle[2]);
            modele.Triangles.push_back(triangle);
        }
    }
}

void AjouterNoeud(const aiScene& scene, const aiNode& noeud, const aiMatrix4x4& parent,
                  Modele3D& modele) {
    const aiMatrix4x4 transformation = parent * noeud.mTransformation;
    for (unsigned i = 0; i < noeud.mNumMeshes; ++i) {
        if (noeud.mMeshes[i] < scene.mNumMeshes)
            AjouterMaillage(*scene.mMeshes[noeud.mMeshes[i]], transformation, modele);
    }
    for (unsigned i = 0; i < noeud.mNumChildren; ++i)
        AjouterNoeud(scene, *noeud.mChildren[i], transformation, modele);
}

Modele3D DecoderAvecAssimp(std::span<const uint8_t> octets, const std::string& extension) {
    Assimp::Importer importeur;
    importeur.SetIOHandler(new AucunFichier);
    // No post-processing: the validation refuses a mesh without faces, that
    // is a point cloud. Polygons are cut and the node transformations
    // applied here, while walking the nodes.
    const aiScene* scene =
        importeur.ReadFileFromMemory(octets.data(), octets.size(), 0, extension.c_str());
    if (scene == nullptr || scene->mRootNode == nullptr) {
        // Assimp's own reasons are in English and name its internals.
        if (extension == "gltf")
            throw ErreurLectureModele(
                "fichier glTF illisible, ou dont les données sont dans des fichiers "
                "séparés (seuls les .glb et les .gltf aux données intégrées sont lus)");
        throw ErreurLectureModele("fichier corrompu ou illisible dans ce format");
    }
    Modele3D modele;
    AjouterNoeud(*scene, *scene->mRootNode, aiMatrix4x4(), modele);
    return modele;
}

// Why the file cannot be read, as the user understands it.
std::string RaisonLecture(const std::filesystem::path& fichier) {
    struct stat etat {};
    if (::stat(fichier.c_str(), &etat) != 0) {
        if (errno == ENOENT) return "le fichier n'existe pas";
        if (errno == EACCES) return "accès refusé";
        return "le fichier ne peut pas être ouvert";
    }
    if (S_ISDIR(etat.st_mode)) return "c'est un dossier";
    if (!S_ISREG(etat.st_mode)) return "ce n'est pas un fichier ordinaire";
    if (static_cast<uintmax_t>(etat.st_size) > TailleMaxModele) return "le fichier dépasse 1 Gio";
    if (::access(fichier.c_str(), R_OK) != 0) return "accès refusé";
    return "erreur de lecture";
}

} // namespace

bool EstModele3D(std::string_view nom) {
    return FormatDe(ExtensionModele(nom)) != nullptr;
}

std::string FiltreModeles3D() {
    // "Libellé|motifs" pairs, as the other file dialogs of the program take them.
    std::string tous;
    std::string parFormat;
    for (const Format& f : Formats) {
        tous.append(tous.empty() ? "*." : ";*.");
        tous.append(f.Extension);
        if (f.Libelle.empty()) continue;
        const std::string_view libelle = f.Libelle;
        const size_t ouverture = libelle.find('(');
        const std::string motifs(libelle.substr(ouverture + 1, libelle.size() - ouverture - 2));
        parFormat.append("|").append(libelle).append("|").append(motifs);
    }
    std::string filtre = "Tous les modèles 3D (";
    filtre.append(tous).append(")|").append(tous).append(parFormat);
    return filtre;
}

namespace {

// The checks and the reading, the model library in a child process or here.
Modele3D Decoder(std::span<const uint8_t> octets, std::string_view extension, bool isole) {
    const Format* format = FormatDe(extension);
    if (format == nullptr) throw ErreurLectureModele("extension inconnue");
    if (octets.empty()) throw ErreurLectureModele("le fichier est vide");
    Modele3D modele;
    if (format->Texte) {
        modele = LireListeTexte(octets);
    } else {
        const std::string ext(extension);
        if (ext == "ply") ControlerPly(octets);
        if (ext == "off") ControlerOff(octets);
        // Assimp in a child process: some of its readers crash on altered
        // files.
        const auto lire = [&] { return DecoderAvecAssimp(octets, ext); };
        modele = isole ? LireDansUnProcessus(lire) : lire();
    }
    if (modele.Sommets.empty()) {
        if (modele.SommetsIgnores > 0)
            throw ErreurLectureModele("aucun sommet n'a des coordonnées finies");
        throw ErreurLectureModele("le modèle ne contient aucun sommet");
    }
    return modele;
}

} // namespace

Modele3D DecoderModele3D(std::span<const uint8_t> octets, std::string_view extension) {
    return Decoder(octets, extension, true);
}

Modele3D DecoderModele3DDansCeProcessus(std::span<const uint8_t> octets,
                                        std::string_view extension) {
    return Decoder(octets, extension, false);
}

Modele3D LireModele3D(const std::filesystem::path& fichier) {
    const std::string nom = fichier.filename().string();
    std::vector<uint8_t> octets;
    try {
        octets = LireOctets(fichier, TailleMaxModele, AuDelaLimite::Refuser);
    } catch (const Efichier&) {
        throw ErreurImport(nom, RaisonLecture(fichier));
    }
    Modele3D modele;
    try {
        modele = DecoderModele3D(octets, ExtensionModele(nom));
    } catch (const ErreurLectureModele& e) {
        throw ErreurImport(nom, e.what());
    }
    return modele;
}

} // namespace zonaplot
