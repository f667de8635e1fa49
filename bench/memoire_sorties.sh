#!/bin/sh
# Peak memory and time of zonaplot-calcul writing large plates in each
# format, each run a fresh process measured by /usr/bin/time -v.
#
#   bench/memoire_sorties.sh build/bin/zonaplot-calcul [SIDE_BW [SIDE_COLOUR]]
#
# SIDE_BW (32767 by default): a black-and-white plate of one point, written
# as a Group 4 TIFF into a file, then to /dev/null. SIDE_COLOUR (16384 by
# default): a colour plate of two points as PNG, TIFF and PDF. The files go
# to a scratch folder in TMPDIR (or /tmp), removed at the end.
set -eu
programme=${1:?usage: $0 zonaplot-calcul [SIDE_BW [SIDE_COLOUR]]}
cote_nb=${2:-32767}
cote_couleur=${3:-16384}
dossier=$(mktemp -d "${TMPDIR:-/tmp}/zonaplot-banc-XXXXXX")
trap 'rm -rf "$dossier"' EXIT INT TERM

# One point in the middle; two for colour.
printf '\144\144\144' > "$dossier/un.loh"
printf '\144\144\144\074\214\024' > "$dossier/deux.loh"

printf '%-44s %12s %14s %14s\n' "sortie" "durée (s)" "pic (Mio)" "fichier (Mio)"
mesurer() {
    nom=$1
    sortie=$2
    shift 2
    /usr/bin/time -v -o "$dossier/temps.txt" "$programme" "$@" -o "$sortie" 2> "$dossier/erreurs.txt" ||
        { cat "$dossier/erreurs.txt" >&2; exit 1; }
    duree=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$dossier/temps.txt" |
        awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.1f", s }')
    pic=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$dossier/temps.txt" |
        awk '{ printf "%.1f", $1 / 1024 }')
    taille=-
    if [ -f "$sortie" ]; then
        taille=$(stat -c %s "$sortie" | awk '{ printf "%.1f", $1 / 1048576 }')
        rm -f "$sortie"
    fi
    printf '%-44s %12s %14s %14s\n' "$nom" "$duree" "$pic" "$taille"
}

nb="--noir-blanc --resolution 4000 --taille-holo $cote_nb"
# shellcheck disable=SC2086
mesurer "${cote_nb}² noir et blanc, 1 point, TIFF G4" "$dossier/nb.tif" "$dossier/un.loh" $nb
# shellcheck disable=SC2086
mesurer "${cote_nb}² noir et blanc, 1 point, /dev/null" /dev/null "$dossier/un.loh" $nb --format tif
couleur="--couleurs Rouge,Bleu --taille-holo $cote_couleur"
for format in png tif pdf; do
    page=""
    [ "$format" = pdf ] && page="--page image"
    # shellcheck disable=SC2086
    mesurer "${cote_couleur}² couleurs, 2 points, $format" "$dossier/c.$format" "$dossier/deux.loh" $couleur $page
done
