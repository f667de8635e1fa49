#!/bin/bash
# A rank that fails by itself (rank 1 given too little memory, in the middle
# of its bands): every rank stops, no image and no temporary are left, the
# failed rank says why in French, the exit is non-zero.
# Usage: echec_rang.sh MPIRUN PROGRAMME DOSSIER
set -u
mpirun=$1 programme=$2 dossier=$3
rm -rf "$dossier"
mkdir -p "$dossier/sortie"
cd "$dossier" || exit 1
head -c 6000 /dev/urandom > scene.loh
"$mpirun" --oversubscribe -np 3 sh -c \
    'if [ "$OMPI_COMM_WORLD_RANK" = 1 ]; then ulimit -v 250000; fi; exec "$0" "$@"' \
    "$programme" scene.loh --taille-holo 16384 --noir-blanc --threads 1 -o sortie/image.tif 2> erreurs.txt
code=$?
echo "code de retour : $code"
cat erreurs.txt
reste=$(ls -A sortie)
[ "$code" -ne 0 ] || { echo "ÉCHEC : code de retour nul"; exit 1; }
[ -z "$reste" ] || { echo "ÉCHEC : il reste $reste"; exit 1; }
grep -q "^Rang 1 : Mémoire insuffisante\.$" erreurs.txt || { echo "ÉCHEC : pas de message du rang 1"; exit 1; }
echo "OK"
