#!/usr/bin/env python3
"""Writes a large binary STL (a closed sphere of latitude-longitude quads,
two triangles each) to measure the import's peak memory:

    python3 bench/grand_stl.py 3000000 /tmp/grand.stl
    /usr/bin/time -v build/bin/zonaplot-calcul /tmp/grand.stl --scene-sortie /tmp/g.hol

The peak ("Maximum resident set size") is that of the largest of the
program and its reading process.
"""
import math
import struct
import sys


def main():
    triangles = int(sys.argv[1])
    sortie = sys.argv[2]
    colonnes = max(3, int(math.sqrt(triangles / 2)))
    lignes = max(2, triangles // (2 * colonnes))

    def point(i, j):
        t = math.pi * i / lignes
        p = 2 * math.pi * j / colonnes
        return (math.sin(t) * math.cos(p), math.sin(t) * math.sin(p), math.cos(t))

    grille = [[point(i, j) for j in range(colonnes)] for i in range(lignes + 1)]
    nombre = 2 * lignes * colonnes
    with open(sortie, "wb") as f:
        f.write(b"grande sphere".ljust(80, b" "))
        f.write(struct.pack("<I", nombre))
        zero = struct.pack("<3f", 0, 0, 0)
        for i in range(lignes):
            ligne, suivante = grille[i], grille[i + 1]
            morceaux = []
            for j in range(colonnes):
                k = (j + 1) % colonnes
                a, b, c, d = ligne[j], suivante[j], suivante[k], ligne[k]
                morceaux.append(zero + struct.pack("<9f", *a, *b, *c) + b"\0\0")
                morceaux.append(zero + struct.pack("<9f", *a, *c, *d) + b"\0\0")
            f.write(b"".join(morceaux))


if __name__ == "__main__":
    main()
