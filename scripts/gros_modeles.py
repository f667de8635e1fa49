#!/usr/bin/env python3
"""Large 3D models for checking the import by hand (time, memory, the
window's progress and cancel). Not used by the tests.

  python3 scripts/gros_modeles.py objets N fichier.obj     N one-triangle objects
  python3 scripts/gros_modeles.py sphere N fichier.{stl,ply,obj}
                                   a rippled sphere of about N triangles
"""
import math
import struct
import sys


def objets(n, chemin):
    # Each object its own name and its own three vertices, as some
    # exporters write a scene of many small parts.
    with open(chemin, "w") as f:
        for i in range(n):
            x = (i % 300) * 1.5
            y = (i // 300) * 1.5
            f.write(f"o objet{i}\nv {x} {y} 0\nv {x + 1} {y} 0\nv {x} {y + 1} 0\n")
            f.write(f"f {3 * i + 1} {3 * i + 2} {3 * i + 3}\n")


def sphere(triangles):
    lignes = max(2, int(math.sqrt(triangles / 4)))
    colonnes = max(3, triangles // (2 * lignes))
    sommets = []
    for i in range(lignes + 1):
        t = math.pi * i / lignes
        for j in range(colonnes):
            p = 2 * math.pi * j / colonnes
            r = 1 + 0.05 * math.sin(12 * t) * math.cos(9 * p)
            sommets.append((r * math.sin(t) * math.cos(p), r * math.cos(t), r * math.sin(t) * math.sin(p)))
    faces = []
    for i in range(lignes):
        for j in range(colonnes):
            a = i * colonnes + j
            b = i * colonnes + (j + 1) % colonnes
            c, d = a + colonnes, b + colonnes
            faces.append((a, b, c))
            faces.append((b, d, c))
    return sommets, faces


def ecrire_sphere(n, chemin):
    sommets, faces = sphere(n)
    if chemin.endswith(".stl"):
        with open(chemin, "wb") as f:
            f.write(b"\0" * 80 + struct.pack("<I", len(faces)))
            s = struct.Struct("<12fH")
            for a, b, c in faces:
                f.write(s.pack(0, 0, 0, *sommets[a], *sommets[b], *sommets[c], 0))
    elif chemin.endswith(".ply"):
        with open(chemin, "wb") as f:
            f.write((f"ply\nformat binary_little_endian 1.0\nelement vertex {len(sommets)}\n"
                     "property float x\nproperty float y\nproperty float z\n"
                     f"element face {len(faces)}\nproperty list uchar int vertex_indices\n"
                     "end_header\n").encode())
            v = struct.Struct("<3f")
            for p in sommets:
                f.write(v.pack(*p))
            t = struct.Struct("<B3i")
            for a, b, c in faces:
                f.write(t.pack(3, a, b, c))
    elif chemin.endswith(".obj"):
        with open(chemin, "w") as f:
            for p in sommets:
                f.write("v %.6f %.6f %.6f\n" % p)
            for a, b, c in faces:
                f.write(f"f {a + 1} {b + 1} {c + 1}\n")
    else:
        sys.exit("extension .stl, .ply ou .obj attendue")


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in ("objets", "sphere"):
        sys.exit(__doc__)
    n = int(sys.argv[2])
    (objets if sys.argv[1] == "objets" else ecrire_sphere)(n, sys.argv[3])
