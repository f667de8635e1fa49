#!/bin/bash
# A rank of zonaplot-calcul-mpi stopped by SIGTERM (what Ctrl+C on mpirun
# sends to every rank) while the image is being written: no image, no
# temporary, a French message, a non-zero exit.
# Usage: arret_rang.sh MPIRUN PROGRAMME DOSSIER RANG|mpirun
# (mpirun: SIGINT to mpirun itself, as Ctrl+C in a terminal.)
set -u
mpirun=$1 programme=$2 dossier=$3 rang=$4
rm -rf "$dossier"
mkdir -p "$dossier/sortie"
cd "$dossier" || exit 1
head -c 1200 /dev/urandom > scene.loh
# A job of some seconds, so that the signal comes in the middle of it.
"$mpirun" --oversubscribe -np 2 "$programme" scene.loh --taille-holo 4000 --sans-limite --threads 1 \
    -o sortie/image.bmp 2> erreurs.txt &
lanceur=$!
# The temporary appears once rank 0 has opened the file, before the rows.
for _ in $(seq 200); do
    [ -n "$(ls -A sortie)" ] && break
    sleep 0.05
done
[ -n "$(ls -A sortie)" ] || { echo "aucun fichier temporaire n'est apparu"; kill -TERM $lanceur; wait $lanceur; exit 1; }
if [ "$rang" = mpirun ]; then
    kill -INT $lanceur
    wait $lanceur
    code=$?
else
cible=""
for enfant in $(pgrep -P $lanceur); do
    if tr '\0' '\n' < /proc/$enfant/environ 2>/dev/null | grep -qx "OMPI_COMM_WORLD_RANK=$rang"; then
        cible=$enfant
    fi
done
[ -n "$cible" ] || { echo "rang $rang introuvable"; kill -TERM $lanceur; wait $lanceur; exit 1; }
kill -TERM "$cible"
wait $lanceur
code=$?
fi
echo "code de retour : $code"
cat erreurs.txt
reste=$(ls -A sortie)
[ "$code" -ne 0 ] || { echo "ÉCHEC : code de retour nul"; exit 1; }
[ -z "$reste" ] || { echo "ÉCHEC : il reste $reste"; exit 1; }
grep -q "calcul interrompu par un signal" erreurs.txt || { echo "ÉCHEC : pas de message"; exit 1; }
echo "OK"
