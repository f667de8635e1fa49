#include "lecture_modele.h"

#include "controle_gltf.h"
#include "controle_ply.h"
#include "controle_signature.h"
#include "core/conversions.h"
#include "erreur_import.h"
#include "files/erreurs_fichier.h"
#include "files/lecture_fichier.h"
#include "lecture_isolee.h"
#include "lecture_off.h"
#include "lecture_ply.h"
#include "lecture_stl.h"
#include "liste_texte.h"
#include "obj_un_objet.h"
#include "triangulation.h"

#include <algorithm>
#include <array>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/BaseImporter.h>
#include <assimp/Importer.hpp>
#include <assimp/importerdesc.h>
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
    {"gltf", "Scènes glTF 2.0 (*.gltf *.glb)", false},
    {"glb", "", false},
    {"xyz", "Listes de points texte (*.xyz *.txt *.csv)", true},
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

void AjouterMaillage(const aiMesh& m, const aiMatrix4x4& transformation, Modele3D& modele,
                     uint64_t& faces) {
    // Places in the model of the mesh's vertices; SommetIgnore for a skipped one.
    std::vector<uint32_t> places(m.mNumVertices);
    for (unsigned i = 0; i < m.mNumVertices; ++i) {
        const aiVector3D v = transformation * m.mVertices[i];
        const int64_t p = AjouterSommet(modele, v.x, v.y, v.z);
        places[i] = p < 0 ? SommetIgnore : static_cast<uint32_t>(p);
    }
    // A transformation that mirrors (negative determinant) turns every face
    // over: its corners are taken the other way round to keep the side it
    // faces.
    const bool retourne = transformation.Determinant() < 0;
    // Assimp's own triangulation is not used: on some broken files it
    // stops the program on an internal assertion.
    std::vector<uint32_t> coins;
    for (unsigned f = 0; f < m.mNumFaces; ++f) {
        const aiFace& face = m.mFaces[f];
        ++faces;
        if (face.mIndices == nullptr) continue;
        coins.clear();
        for (unsigned k = 0; k < face.mNumIndices; ++k) {
            if (face.mIndices[k] >= m.mNumVertices)
                throw ErreurFaceHorsLimites(faces, face.mIndices[k], m.mNumVertices);
            coins.push_back(places[face.mIndices[k]]);
        }
        if (retourne) std::reverse(coins.begin(), coins.end());
        AjouterPolygone(modele, coins);
    }
}

void AjouterNoeud(const aiScene& scene, const aiNode& noeud, const aiMatrix4x4& parent,
                  Modele3D& modele, uint64_t& faces) {
    const aiMatrix4x4 transformation = parent * noeud.mTransformation;
    for (unsigned i = 0; i < noeud.mNumMeshes; ++i) {
        if (noeud.mMeshes[i] < scene.mNumMeshes)
            AjouterMaillage(*scene.mMeshes[noeud.mMeshes[i]], transformation, modele, faces);
    }
    for (unsigned i = 0; i < noeud.mNumChildren; ++i)
        AjouterNoeud(scene, *noeud.mChildren[i], transformation, modele, faces);
}

// True when the space-separated list names the extension.
bool Nomme(std::string_view liste, std::string_view extension) {
    size_t i = 0;
    while (i < liste.size()) {
        const size_t fin = std::min(liste.find(' ', i), liste.size());
        if (liste.substr(i, fin - i) == extension) return true;
        i = fin + 1;
    }
    return false;
}

// Only the readers of the file's extension stay: when they refuse a file,
// Assimp would otherwise try every other reader on its content, one of
// which may read garbage, or hang.
void GarderLesLecteursDe(Assimp::Importer& importeur, const std::string& extension) {
    std::vector<Assimp::BaseImporter*> autres;
    for (size_t i = 0; i < importeur.GetImporterCount(); ++i) {
        const aiImporterDesc* description = importeur.GetImporterInfo(i);
        if (description == nullptr || description->mFileExtensions == nullptr ||
            !Nomme(description->mFileExtensions, extension))
            autres.push_back(importeur.GetImporter(i));
    }
    for (Assimp::BaseImporter* lecteur : autres) {
        // Unregistered, a reader is no longer the importer's to delete.
        if (importeur.UnregisterLoader(lecteur) == AI_SUCCESS) delete lecteur;
    }
}

Modele3D DecoderAvecAssimp(std::span<const uint8_t> octets, const std::string& extension) {
    std::vector<uint8_t> unObjet;
    if (extension == "obj") {
        unObjet = ObjEnUnObjet(octets);
        if (!unObjet.empty()) octets = unObjet;
    }
    Assimp::Importer importeur;
    importeur.SetIOHandler(new AucunFichier);
    GarderLesLecteursDe(importeur, extension);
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
    uint64_t faces = 0;
    AjouterNoeud(*scene, *scene->mRootNode, aiMatrix4x4(), modele, faces);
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
    // "Libellé (motifs)|motifs" pairs, as the other file dialogs of the
    // program take them: spaces between the patterns in the label, as file
    // dialogs read them there, ';' in the second half.
    const auto separes = [](std::string motifs) {
        std::replace(motifs.begin(), motifs.end(), ' ', ';');
        return motifs;
    };
    std::string tous;
    std::string parFormat;
    for (const Format& f : Formats) {
        tous.append(tous.empty() ? "*." : " *.");
        tous.append(f.Extension);
        if (f.Libelle.empty()) continue;
        const std::string_view libelle = f.Libelle;
        const size_t ouverture = libelle.find('(');
        const std::string motifs(libelle.substr(ouverture + 1, libelle.size() - ouverture - 2));
        parFormat.append("|").append(libelle).append("|").append(separes(motifs));
    }
    std::string filtre = "Tous les modèles 3D (";
    filtre.append(tous).append(")|").append(separes(tous)).append(parFormat);
    return filtre;
}

namespace {

// The checks and the reading, the model readers in a child process (with
// its limits, stopped on request) or here.
Modele3D Decoder(std::span<const uint8_t> octets, std::string_view extension, bool isole,
                 const JetonArret* arret) {
    const Format* format = FormatDe(extension);
    if (format == nullptr) throw ErreurLectureModele("extension inconnue");
    if (octets.empty()) throw ErreurLectureModele("le fichier est vide");
    Modele3D modele;
    if (format->Texte) {
        modele = LireListeTexte(octets);
    } else {
        const std::string ext(extension);
        ControlerSignature(octets, ext);
        // In a child process: some of Assimp's readers crash on altered
        // files, and any reader may be stopped there or run out of its
        // limits.
        const auto lire = [&] {
            if (ext == "gltf" || ext == "glb") ControlerGltf(octets, ext == "glb");
            Modele3D m = ext == "ply"   ? LirePly(octets)
                         : ext == "off" ? LireOff(octets)
                         : ext == "stl" ? LireStl(octets)
                                        : DecoderAvecAssimp(octets, ext);
            GarderSommetsDesFaces(m);
            return m;
        };
        modele = isole ? LireDansUnProcessus(lire, arret, LimitesPourFichier(octets.size())) : lire();
    }
    if (modele.Sommets.empty()) {
        if (modele.SommetsIgnores > 0)
            throw ErreurLectureModele("aucun sommet n'a des coordonnées finies");
        throw ErreurLectureModele("le modèle ne contient aucun sommet");
    }
    return modele;
}

} // namespace

Modele3D DecoderModele3D(std::span<const uint8_t> octets, std::string_view extension,
                         const JetonArret* arret) {
    return Decoder(octets, extension, true, arret);
}

Modele3D DecoderModele3DDansCeProcessus(std::span<const uint8_t> octets,
                                        std::string_view extension) {
    return Decoder(octets, extension, false, nullptr);
}

Modele3D LireModele3D(const std::filesystem::path& fichier, const JetonArret* arret) {
    const std::string nom = fichier.filename().string();
    std::vector<uint8_t> octets;
    try {
        octets = LireOctets(fichier, TailleMaxModele, AuDelaLimite::Refuser);
    } catch (const Efichier&) {
        throw ErreurImport(nom, RaisonLecture(fichier));
    }
    Modele3D modele;
    try {
        modele = DecoderModele3D(octets, ExtensionModele(nom), arret);
    } catch (const ErreurLectureModele& e) {
        throw ErreurImport(nom, e.what());
    }
    return modele;
}

} // namespace zonaplot
