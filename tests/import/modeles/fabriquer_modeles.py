#!/usr/bin/env python3
"""Writes the small 3D models that the import tests read.

Run from this folder: python3 fabriquer_modeles.py. Every file is made here
from simple geometry, so the fixtures can be checked and remade.

- cube.*: the cube -1..1, 12 triangles, counter-clockwise seen from outside.
- sphere.stl: an icosphere of radius 1 (320 triangles), ASCII STL.
- triedre_*.ply / triedre.xyz / triedre.csv: a point cloud along the three
  axes, 2 long on +X, 1 on +Y, 0.5 on +Z, so that the orientation shows.
- triedre_tableur.csv, triedre_compte.txt, triedre_guillemets.csv: the same
  cloud as spreadsheets and other programs write text lists.
- lettre_c.obj: a letter C (outer radius 1, inner 0.5, opening of 90 degrees
  about +X) extruded 0.5 deep, its two faces 48-corner concave polygons.
- sphere_miroir.glb: the icosphere of sphere.stl under a node that mirrors
  X (scale -1, 1, 1), its triangles counter-clockwise in the mesh's frame.
- nuage_isole.xyz: 600 points spread over the unit sphere and one stray
  point 100 radii away.
- casse_* and the others: files that must be refused (casse_plante.off,
  found by fuzzing, crashes Assimp's OFF reader).
"""
import base64
import json
import math
import struct

CUBE_SOMMETS = [(-1, -1, -1), (1, -1, -1), (1, 1, -1), (-1, 1, -1),
                (-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)]
# Counter-clockwise seen from outside.
CUBE_FACES = [(4, 5, 6), (4, 6, 7),  # +Z (front)
              (1, 0, 3), (1, 3, 2),  # -Z (back)
              (5, 1, 2), (5, 2, 6),  # +X
              (0, 4, 7), (0, 7, 3),  # -X
              (7, 6, 2), (7, 2, 3),  # +Y
              (0, 1, 5), (0, 5, 4)]  # -Y


def normale(a, b, c):
    u = [b[i] - a[i] for i in range(3)]
    v = [c[i] - a[i] for i in range(3)]
    n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
    l = math.sqrt(sum(x * x for x in n)) or 1
    return [x / l for x in n]


def stl_binaire(sommets, faces):
    octets = bytearray(b"cube zonaplot".ljust(80, b" "))
    octets += struct.pack("<I", len(faces))
    for f in faces:
        a, b, c = (sommets[i] for i in f)
        octets += struct.pack("<3f", *normale(a, b, c))
        for s in (a, b, c):
            octets += struct.pack("<3f", *s)
        octets += b"\0\0"
    return bytes(octets)


def stl_ascii(nom, sommets, faces):
    lignes = [f"solid {nom}"]
    for f in faces:
        a, b, c = (sommets[i] for i in f)
        lignes.append("facet normal %g %g %g" % tuple(normale(a, b, c)))
        lignes.append(" outer loop")
        for s in (a, b, c):
            lignes.append("  vertex %.6f %.6f %.6f" % tuple(s))
        lignes.append(" endloop")
        lignes.append("endfacet")
    lignes.append(f"endsolid {nom}")
    return "\n".join(lignes) + "\n"


def icosphere(subdivisions):
    t = (1 + math.sqrt(5)) / 2
    s = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t),
         (0, -1, -t), (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    s = [tuple(x / math.sqrt(sum(y * y for y in p)) for x in p) for p in s]
    f = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4),
         (11, 10, 2), (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8),
         (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    for _ in range(subdivisions):
        milieux = {}

        def milieu(i, j):
            cle = (min(i, j), max(i, j))
            if cle not in milieux:
                m = [(s[i][k] + s[j][k]) / 2 for k in range(3)]
                l = math.sqrt(sum(x * x for x in m))
                s.append(tuple(x / l for x in m))
                milieux[cle] = len(s) - 1
            return milieux[cle]

        nouvelles = []
        for a, b, c in f:
            ab, bc, ca = milieu(a, b), milieu(b, c), milieu(c, a)
            nouvelles += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        f = nouvelles
    return s, f


def triedre():
    points = [(0.0, 0.0, 0.0)]
    points += [(0.1 * i, 0.0, 0.0) for i in range(1, 21)]
    points += [(0.0, 0.1 * i, 0.0) for i in range(1, 11)]
    points += [(0.0, 0.0, 0.1 * i) for i in range(1, 6)]
    return points


def ply_nuage(points, codage):
    entete = ("ply\nformat %s 1.0\ncomment nuage de test zonaplot\nelement vertex %d\n"
              "property float x\nproperty float y\nproperty float z\nend_header\n" % (codage, len(points)))
    if codage == "ascii":
        return (entete + "".join("%.6f %.6f %.6f\n" % p for p in points)).encode()
    return entete.encode() + b"".join(struct.pack("<3f", *p) for p in points)


def ply_maillage(sommets, faces, codage="ascii", type_="float"):
    entete = ("ply\nformat %s 1.0\nelement vertex %d\nproperty %s x\nproperty %s y\n"
              "property %s z\nelement face %d\nproperty list uchar int vertex_indices\n"
              "end_header\n" % (codage, len(sommets), type_, type_, type_, len(faces)))
    if codage == "ascii":
        return (entete + "".join("%.17g %.17g %.17g\n" % tuple(s) for s in sommets)
                + "".join("%d %s\n" % (len(f), " ".join(map(str, f))) for f in faces)).encode()
    bout = ">" if codage == "binary_big_endian" else "<"
    lettre = "d" if type_ == "double" else "f"
    corps = b"".join(struct.pack(bout + "3" + lettre, *s) for s in sommets)
    corps += b"".join(struct.pack(bout + "B%di" % len(f), len(f), *f) for f in faces)
    return entete.encode() + corps


# The cube's faces as quadrilaterals, counter-clockwise seen from outside.
CUBE_QUADS = [(4, 5, 6, 7), (1, 0, 3, 2), (5, 1, 2, 6), (0, 4, 7, 3), (7, 6, 2, 3), (0, 1, 5, 4)]


def ply_nuage_double(points):
    entete = ("ply\nformat binary_little_endian 1.0\nelement vertex %d\nproperty double x\n"
              "property double y\nproperty double z\nend_header\n" % len(points))
    return entete.encode() + b"".join(struct.pack("<3d", *p) for p in points)


def gltf_cube():
    positions = b"".join(struct.pack("<3f", *p) for p in CUBE_SOMMETS)
    indices = b"".join(struct.pack("<3H", *f) for f in CUBE_FACES)
    donnees = positions + indices
    document = {
        "asset": {"version": "2.0", "generator": "zonaplot tests"},
        "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
        "buffers": [{"byteLength": len(donnees)}],
        "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": len(positions), "target": 34962},
                        {"buffer": 0, "byteOffset": len(positions), "byteLength": len(indices),
                         "target": 34963}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 8, "type": "VEC3",
                       "min": [-1, -1, -1], "max": [1, 1, 1]},
                      {"bufferView": 1, "componentType": 5123, "count": 36, "type": "SCALAR"}],
    }
    return document, donnees


def glb(document, donnees):
    js = json.dumps(document).encode()
    js += b" " * (-len(js) % 4)
    bin_ = donnees + b"\0" * (-len(donnees) % 4)
    corps = struct.pack("<I4s", len(js), b"JSON") + js + struct.pack("<I4s", len(bin_), b"BIN\0") + bin_
    return struct.pack("<4sII", b"glTF", 2, 12 + len(corps)) + corps


def lettre_c():
    """The C's vertices (front face, then back face) and its faces."""
    n = 24
    angles = [math.radians(45 + 270 * i / (n - 1)) for i in range(n)]
    contour = [(math.cos(a), math.sin(a)) for a in angles]
    contour += [(0.5 * math.cos(a), 0.5 * math.sin(a)) for a in reversed(angles)]
    sommets = [(x, y, 0.25) for x, y in contour] + [(x, y, -0.25) for x, y in contour]
    m = len(contour)
    faces = [list(range(m)), [m + i for i in reversed(range(m))]]
    # The contour runs counter-clockwise seen from +Z, so these sides face
    # outward.
    faces += [[i, m + i, m + (i + 1) % m, (i + 1) % m] for i in range(m)]
    return sommets, faces


def gltf_maillage(sommets, faces, noeud):
    positions = b"".join(struct.pack("<3f", *p) for p in sommets)
    indices = b"".join(struct.pack("<3H", *f) for f in faces)
    donnees = positions + indices
    mini = [min(p[k] for p in sommets) for k in range(3)]
    maxi = [max(p[k] for p in sommets) for k in range(3)]
    document = {
        "asset": {"version": "2.0", "generator": "zonaplot tests"},
        "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [dict(noeud, mesh=0)],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
        "buffers": [{"byteLength": len(donnees)}],
        "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": len(positions), "target": 34962},
                        {"buffer": 0, "byteOffset": len(positions), "byteLength": len(indices),
                         "target": 34963}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": len(sommets), "type": "VEC3",
                       "min": mini, "max": maxi},
                      {"bufferView": 1, "componentType": 5123, "count": 3 * len(faces),
                       "type": "SCALAR"}],
    }
    return document, donnees


def nuage_sphere(n):
    """n points spread evenly over the unit sphere (a Fibonacci lattice)."""
    points = []
    for i in range(n):
        z = 1 - (2 * i + 1) / n
        r = math.sqrt(1 - z * z)
        a = i * math.pi * (3 - math.sqrt(5))
        points.append((r * math.cos(a), r * math.sin(a), z))
    return points


def ecrire(nom, contenu):
    with open(nom, "wb") as f:
        f.write(contenu.encode() if isinstance(contenu, str) else contenu)


def main():
    ecrire("cube.obj", "# cube -1..1\n" + "".join("v %d %d %d\n" % s for s in CUBE_SOMMETS)
           + "".join("f %d %d %d\n" % tuple(i + 1 for i in f) for f in CUBE_FACES))
    ecrire("cube.stl", stl_binaire(CUBE_SOMMETS, CUBE_FACES))
    ecrire("cube.off", "OFF\n8 12 0\n" + "".join("%d %d %d\n" % s for s in CUBE_SOMMETS)
           + "".join("3 %d %d %d\n" % f for f in CUBE_FACES))
    document, donnees = gltf_cube()
    ecrire("cube.glb", glb(document, donnees))
    document["buffers"][0]["uri"] = ("data:application/octet-stream;base64,"
                                     + base64.b64encode(donnees).decode())
    ecrire("cube.gltf", json.dumps(document, indent=1) + "\n")
    sommets, faces = icosphere(2)
    ecrire("sphere.stl", stl_ascii("sphere", sommets, faces))
    # An extension about the look only does not stop the reading.
    document, donnees = gltf_cube()
    document["extensionsUsed"] = document["extensionsRequired"] = ["KHR_materials_unlit"]
    ecrire("cube_materiaux.glb", glb(document, donnees))
    ecrire("cube.ply", ply_maillage(CUBE_SOMMETS, CUBE_QUADS, "binary_big_endian", "double"))
    # A scan at georeferenced coordinates, in doubles: steps far below a
    # float's resolution at these magnitudes.
    geo = [(500000 + 0.01 * i, 4500000 + 0.005 * i, 100 + 0.001 * i) for i in range(101)]
    ecrire("georeference.ply", ply_nuage_double(geo))
    # A small sphere with a vertex of no face far away: the mesh is framed
    # by its faces.
    petite, petites_faces = icosphere(1)
    ecrire("sphere_isolee.ply", ply_maillage([(40, 0, 0)] + petite,
                                             [tuple(i + 1 for i in f) for f in petites_faces]))
    ecrire("sphere_isolee.off", "OFF\n%d %d 0\n" % (len(petite) + 1, len(petites_faces))
           + "".join("%.17g %.17g %.17g\n" % tuple(p) for p in petite) + "0 0 40\n"
           + "".join("3 %d %d %d\n" % f for f in petites_faces))
    # Lines and points of an OBJ are not faces either.
    ecrire("sphere_lignes.obj", "".join("v %.17g %.17g %.17g\n" % tuple(p) for p in petite)
           + "v 0 -30 0\nv 0 30 0\nv 25 0 25\n"
           + "".join("f %d %d %d\n" % tuple(i + 1 for i in f) for f in petites_faces)
           + "l %d %d\np %d\n" % (len(petite) + 1, len(petite) + 2, len(petite) + 3))
    # A face of twelve corners (a regular dodecagon, counter-clockwise).
    ecrire("dodecagone.off", "OFF\n12 1 0\n" + "".join(
        "%.17g %.17g 0\n" % (math.cos(k * math.pi / 6), math.sin(k * math.pi / 6)) for k in range(12))
        + "12 " + " ".join(str(k) for k in range(12)) + "\n")

    ecrire("sphere_miroir.glb", glb(*gltf_maillage(sommets, faces, {"scale": [-1, 1, 1]})))
    sommets, faces = lettre_c()
    ecrire("lettre_c.obj", "# lettre C extrudée, faces avant et arrière à 48 coins\n"
           + "".join("v %.6f %.6f %.6f\n" % s for s in sommets)
           + "".join("f " + " ".join(str(i + 1) for i in f) + "\n" for f in faces))
    isole = nuage_sphere(600) + [(100.0, 0.0, 0.0)]
    ecrire("nuage_isole.xyz", "".join("%.5f %.5f %.5f\n" % p for p in isole))

    points = triedre()
    ecrire("triedre_ascii.ply", ply_nuage(points, "ascii"))
    ecrire("triedre_binaire.ply", ply_nuage(points, "binary_little_endian"))
    ecrire("triedre.xyz", "# x y z\n" + "".join("%g %g %g\n" % p for p in points))
    ecrire("triedre.csv", "x;y;z\n" + "".join("%g;%g;%g\n" % p for p in points))
    # The same as a French spreadsheet writes it (byte-order mark, CRLF,
    # semicolons, decimal commas), and as other writers do (CR alone, a
    # count line, tabs and decimal commas; quoted fields).
    ecrire("triedre_tableur.csv", b"\xef\xbb\xbf" + ("x;y;z\r\n" + "".join(
        ("%g;%g;%g\r\n" % p).replace(".", ",") for p in points)).encode())
    ecrire("triedre_compte.txt", "%d\r" % len(points) + "".join(
        ("%g\t%g\t%g\r" % p).replace(".", ",") for p in points))
    ecrire("triedre_guillemets.csv", '"x","y","z"\n' + "".join(
        '"%g","%g","%g"\n' % p for p in points))

    # Refused files.
    binaire = ply_nuage(points, "binary_little_endian")
    ecrire("casse_tronque.ply", binaire[:len(binaire) - 40])
    ascii_ = ply_nuage(points, "ascii").decode().splitlines(True)
    ecrire("casse_tronque_ascii.ply", "".join(ascii_[:len(ascii_) - 5]))
    ecrire("casse_face.ply", ply_maillage([(0, 0, 0), (1, 0, 0), (0, 1, 0)], [(0, 1, 2), (0, 1, 99)]))
    # Billions of rows of nothing in a few bytes.
    ecrire("casse_sans_propriete.ply",
           "ply\nformat binary_little_endian 1.0\nelement vertex 4294967295\nend_header\n")
    ecrire("casse_entete.ply", b"ply\nformat ascii 1.0\n\x01\x9b[2J\xff\xfe junk\nend_header\n")
    ecrire("casse.obj", "v 0 0 0\nv 1 0 0\nf 1 2 7\n")
    ecrire("casse.stl", stl_binaire(CUBE_SOMMETS, CUBE_FACES)[:300])
    ecrire("casse_indice.off", "OFF\n3 2 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n3 0 1 99\n")
    ecrire("casse.off", "OFF\n8 12 0\n0 0 0\n1 0 0\n")
    ecrire("casse.gltf", '{"asset": {"version": "2.0"}, "meshes": [')
    ecrire("casse.glb", glb(*gltf_cube())[:60])
    # glTF the reader must not follow: a required extension that changes
    # the geometry, nodes that are not trees (each lists the next twice, 40
    # deep: 2^40 copies), a cycle, a face naming a missing vertex.
    document, donnees = gltf_cube()
    document["extensionsUsed"] = document["extensionsRequired"] = ["KHR_mesh_quantization"]
    ecrire("casse_quantification.glb", glb(document, donnees))
    document, donnees = gltf_cube()
    document["nodes"] = [{"children": [i + 1, i + 1]} for i in range(40)] + [{"mesh": 0}]
    ecrire("casse_noeuds.glb", glb(document, donnees))
    document["nodes"] = [{"children": [1]}, {"children": [0], "mesh": 0}]
    ecrire("casse_cycle.glb", glb(document, donnees))
    document, donnees = gltf_cube()
    indices = list(sum(CUBE_FACES, ()))
    indices[-1] = 99
    donnees = donnees[:8 * 12] + struct.pack("<36H", *indices)
    ecrire("casse_indice.glb", glb(document, donnees))
    document["buffers"][0]["uri"] = ("data:application/octet-stream;base64,"
                                     + base64.b64encode(donnees).decode())
    ecrire("casse_indice.gltf", json.dumps(document) + "\n")
    # Files of one format under another's name: only the reader of the
    # name may read them.
    ecrire("ply_renomme.glb", ply_nuage(points, "binary_little_endian")[:-40])
    ecrire("ply_renomme.obj", ply_nuage(points, "ascii"))
    ecrire("xml_renomme.gltf", '<?xml version="1.0"?>\n<COLLADA version="1.4.1"></COLLADA>\n')
    ecrire("ply_renomme.stl", ply_nuage(points, "binary_little_endian"))
    ecrire("stl_renomme.obj", stl_binaire(CUBE_SOMMETS, CUBE_FACES))
    ecrire("casse.xyz", "1 2 3\n4 5\n")
    ecrire("vide.stl", b"")
    ecrire("sans_sommet.ply", ply_nuage([], "ascii"))
    ecrire("casse_utf16.csv", "\ufeffx;y;z\r\n1,5;0;0\r\n".encode("utf-16-le"))
    ecrire("casse_melange.csv", "x;y;z\n1,5;0;0\n2.5;0;0\n")
    ecrire("non_finis.xyz", "nan 1 2\n1 inf 2\n-inf 0 0\n")
    # cube.off altered by the fuzzer: Assimp's OFF reader crashes on it.
    ecrire("casse_plante.off", bytes.fromhex(
        "4f46460a3820313220300a2d31202d31202d310a31202d31202d310a312031202d310a2d312031202d310a2d31202d31"
        "20310a31202d3120310a31203120310a2d31203120310a332034203520360a332034203620370a332031203020330a33"
        "2031203320320a33203520318a20320a332035203220360a332030203420370a332030203720330a332037203620320a"
        "33203720322031202d31202d310a762031202d31202d310a7620312031202d310a76202d312031202d310a76202d3120"
        "2d3120310a762031202d3120310a762031203120310a76202d31203120310a662035203620370a662035203720380a66"
        "2032203120340a662032203420330a662036203220330a662036203320370a662031203520380a662031203820340a66"
        "2038203720330a662038203320340a662031203220360a6620312036200000000000000000cdcc4c3e00000000000000"
        "009a99993e0000000000000000cdcccc3e00000000000000000000003f00000000000000009a99193f00000000000000"
        "003333333f0000000000000000cdcc4c3f00000000000000006666663f00000000000000000000803f00000000000000"
        "00cdcc8c3f00000000000000009a99993f00000000000000006666a63f00000000000000003333b33f00000000000000"
        "000000c03f0000000000000000cdcccc3f00000000000000009a99d93f00000000000000006666e63f00000000000000"
        "003333f33f000000000000000000000040000000000000000000000000cdcccc3d0000000000000000cdcc4c3e000000"
        "00000000009a2030203120350a99993e0000000000000000cdcccc3e00000000000000000000003f0000000000000000"
        "9a99193f00000000000000003333333f0000000000000000cdcc4c3f00000000000000006666663f0000000000000000"
        "0000803f000000000000003320302035000000002000cdcccc3d3400000000000a000000"))


if __name__ == "__main__":
    main()
