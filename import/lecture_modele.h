#pragma once
// Reading a 3D model file: PLY, OFF and STL by the readers written here,
// OBJ and glTF 2.0 through Assimp, plain text point lists through
// LireListeTexte. The file's bytes are read by the project's safe reader (a
// pipe or a device is refused at once); the content must be what the
// extension says, and only that extension's reader reads it. Assimp reads
// from memory and is never allowed to open another file: an OBJ's material
// library is not read (materials do not matter here), and a glTF whose
// buffers live in separate files is refused; a .glb, or a .gltf with its
// buffers embedded, reads. A mesh keeps the vertices its faces use.
#include "core/arret_calcul.h"
#include "modele_3d.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace zonaplot {

// Files larger than this are refused before anything is read.
inline constexpr size_t TailleMaxModele = size_t{1} << 30;

// True when the name ends in one of the model extensions, any letter case.
bool EstModele3D(std::string_view nom);

// The filter of the file dialog: one entry per format, then every model.
std::string FiltreModeles3D();

// The model in `fichier`; vertices with a non-finite coordinate and the
// triangles that use them are skipped. Throws ErreurImport, naming the file
// and the reason, when the file is missing, unreadable, corrupt, empty, has
// no vertex or only non-finite ones. When `arret` asks for it, the reading
// stops and throws CalculArrete.
Modele3D LireModele3D(const std::filesystem::path& fichier, const JetonArret* arret = nullptr);

// The same from bytes already read; `extension` ("ply", "obj", ... without
// the dot) chooses the reader. Throws ErreurLectureModele with the reason.
Modele3D DecoderModele3D(std::span<const uint8_t> octets, std::string_view extension,
                         const JetonArret* arret = nullptr);

// The same without the child process: what the child runs, for the fuzzer,
// which sees the coverage of its own process only. A reader that crashes
// takes the caller down.
Modele3D DecoderModele3DDansCeProcessus(std::span<const uint8_t> octets,
                                        std::string_view extension);

} // namespace zonaplot
