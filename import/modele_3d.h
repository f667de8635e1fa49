#pragma once
// The geometry of a 3D model as read from its file, in the model's own
// coordinates: a viewer looking at it from the front sees +X to the right,
// +Y up and +Z coming toward them.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace zonaplot {

struct Sommet3D {
    double X = 0;
    double Y = 0;
    double Z = 0;
    friend bool operator==(const Sommet3D&, const Sommet3D&) = default;
};

// Three places in Sommets, counter-clockwise as seen from the side the
// surface faces.
using Triangle3D = std::array<uint32_t, 3>;

struct Modele3D {
    // Finite coordinates only: the readers skip the others, with the
    // triangles that use them.
    std::vector<Sommet3D> Sommets;
    // Empty for a point cloud, whose vertices are the points.
    std::vector<Triangle3D> Triangles;
    // Vertices the file had that were skipped for a non-finite coordinate.
    uint64_t SommetsIgnores = 0;
    bool EstMaillage() const { return !Triangles.empty(); }
};

// Adds a vertex read from a file unless a coordinate is not finite. Returns
// its place, or -1 when it was skipped.
int64_t AjouterSommet(Modele3D& modele, double x, double y, double z);

// The place given to a corner whose vertex was skipped.
inline constexpr uint32_t SommetIgnore = UINT32_MAX;

// A polygon read from a file (places in Sommets, in the file's order) as
// triangles, cut by ear clipping (concave ones included); with a skipped
// corner, as a fan without the triangles that touch it; fewer than three
// corners add nothing.
void AjouterPolygone(Modele3D& modele, std::span<const uint32_t> coins);

// A triangle strip: triangle k is corners k, k+1, k+2, every other one
// turned back so that all keep the strip's winding.
void AjouterBande(Modele3D& modele, std::span<const uint32_t> coins);

// A mesh keeps only the vertices its triangles use, so that a vertex of
// no face (a stray point, the ends of a line) does not move or shrink the
// model when it is fitted into the cube. A cloud keeps all.
void GarderSommetsDesFaces(Modele3D& modele);

} // namespace zonaplot
