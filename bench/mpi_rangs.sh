#!/bin/bash
# Figures of zonaplot-calcul-mpi on this machine: 1 rank of 1 thread, 2 ranks
# of 1 thread and 1 rank of 2 threads on the same job (the film case:
# emission limited to the printer's finest fringe at 4000 dpi, black and
# white), side by side in one run; then the bytes of 1, 2, 3 and 4 ranks
# (oversubscribed) against zonaplot-calcul's.
# Usage: bench/mpi_rangs.sh BUILD_DIR [SIDE] [POINTS]   (4096 and 2000 by default)
set -eu
build=$(cd "$1" && pwd)
cote=${2:-4096}
points=${3:-2000}
calcul=$build/bin/zonaplot-calcul
calcul_mpi=$build/bin/zonaplot-calcul-mpi
mpirun=${MPIRUN:-mpirun}
# mpirun refuses to run as root without these.
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
dossier=$(mktemp -d)
trap 'rm -rf "$dossier"' EXIT

# The same scene every run: points from a fixed seed.
python3 -c "
import random, sys
random.seed(2026)
sys.stdout.buffer.write(bytes(random.randrange(256) for _ in range(3 * $points)))" > "$dossier/scene.loh"
reglages=(--taille-holo "$cote" --resolution 4000 --mode taille-min-lambda --noir-blanc)

# Wall-clock seconds of a command, its output thrown away.
duree() {
    local debut fin
    debut=$(date +%s.%N)
    "$@" > /dev/null 2> "$dossier/erreurs.txt" || { cat "$dossier/erreurs.txt" >&2; exit 1; }
    fin=$(date +%s.%N)
    echo "$fin - $debut" | bc -l
}

echo "Charge avant : $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Travail : ${cote}² pixels, $points points, Taille min lambda à 4000 ppp, noir et blanc"
t_seul=$(duree "$calcul" "$dossier/scene.loh" "${reglages[@]}" --threads 1 -o "$dossier/seul.bmp")
t_1x1=$(duree "$mpirun" -np 1 "$calcul_mpi" "$dossier/scene.loh" "${reglages[@]}" --threads 1 -o "$dossier/r1x1.bmp")
t_2x1=$(duree "$mpirun" -np 2 "$calcul_mpi" "$dossier/scene.loh" "${reglages[@]}" --threads 1 -o "$dossier/r2x1.bmp")
t_1x2=$(duree "$calcul" "$dossier/scene.loh" "${reglages[@]}" --threads 2 -o "$dossier/seul1x2.bmp")
for f in r1x1 r2x1 seul1x2; do
    cmp -s "$dossier/seul.bmp" "$dossier/$f.bmp" || { echo "ÉCHEC : $f.bmp diffère de l'image d'un seul processus"; exit 1; }
done
printf 'zonaplot-calcul, 1 fil          : %6.1f s\n' "$t_seul"
printf '1 rang × 1 fil                  : %6.1f s\n' "$t_1x1"
printf '2 rangs × 1 fil                 : %6.1f s   (accélération %.2f ; cible ≥ 1,8)\n' "$t_2x1" "$(echo "$t_1x1 / $t_2x1" | bc -l)"
printf '1 processus × 2 fils            : %6.1f s   (2 rangs / 2 fils : %.2f ; cible ≤ 1,10)\n' "$t_1x2" \
    "$(echo "$t_2x1 / $t_1x2" | bc -l)"
# What the ranks send to rank 0: black and white goes at 1 bit per pixel
# (two colours and their bits).
octets_ligne=$(((cote + 7) / 8))
lignes_s=$(echo "$cote / $t_2x1" | bc -l)
printf 'Réseau : %d octets par ligne × %.0f lignes/s = %.2f Mo/s vers le rang 0\n' "$octets_ligne" "$lignes_s" \
    "$(echo "$octets_ligne * $lignes_s / 1000000" | bc -l)"

# The same bytes on 1 to 4 ranks (a smaller job; 3 and 4 ranks share the cores).
petit=(--taille-holo 1024 --resolution 4000 --mode taille-min-lambda --noir-blanc)
"$calcul" "$dossier/scene.loh" "${petit[@]}" -o "$dossier/petit.tif" 2> /dev/null
for n in 1 2 3 4; do
    "$mpirun" --oversubscribe -np "$n" "$calcul_mpi" "$dossier/scene.loh" "${petit[@]}" --threads 1 \
        -o "$dossier/petit$n.tif" 2> /dev/null
    cmp -s "$dossier/petit.tif" "$dossier/petit$n.tif" || { echo "ÉCHEC : $n rangs donnent d'autres octets"; exit 1; }
done
echo "Octets identiques sur 1, 2, 3 et 4 rangs"
echo "Charge après : $(cut -d' ' -f1-3 /proc/loadavg)"
