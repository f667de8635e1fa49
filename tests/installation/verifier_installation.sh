#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and checks that every file
# a desktop expects is there and valid, and that the desktop's databases of
# the prefix were updated; a staged install (DESTDIR) must leave them alone.
set -euo pipefail
construction="$1"
shift
prefixe="$(mktemp -d)"
etage="$(mktemp -d)"
trap 'rm -rf "$prefixe" "$etage"' EXIT

cmake --install "$construction" --prefix "$prefixe" > /dev/null

attendus=(
    share/applications/zonaplot.desktop
    share/icons/hicolor/scalable/apps/zonaplot.svg
    share/mime/packages/zonaplot.xml
    bin/Aide.txt
    share/doc/zonaplot/COPYING
    "$@"
)
echec=0
for f in "${attendus[@]}"; do
    if [ ! -s "$prefixe/$f" ]; then
        echo "manquant : $f"
        echec=1
    fi
done
for f in "$@"; do
    [ -x "$prefixe/$f" ] || { echo "non exécutable : $f"; echec=1; }
done

# Not even a hint (such as two main categories).
avis="$(desktop-file-validate "$prefixe/share/applications/zonaplot.desktop" 2>&1)" || echec=1
if [ -n "$avis" ]; then
    echo "$avis"
    echec=1
fi

# The MIME database and the applications' cache of the prefix know both types.
for type in application/x-zonaplot-hologramme application/x-zonaplot-liste-objets; do
    grep -qx "$type" "$prefixe/share/mime/types" 2>/dev/null || { echo "base MIME sans $type"; echec=1; }
    grep -q "^$type=.*zonaplot.desktop" "$prefixe/share/applications/mimeinfo.cache" 2>/dev/null ||
        { echo "mimeinfo.cache sans $type"; echec=1; }
done
grep -q "application/x-zonaplot-hologramme:\*\.hol" "$prefixe/share/mime/globs2" 2>/dev/null ||
    { echo "base MIME sans *.hol"; echec=1; }

# Staged: the files, but no database built in the stage.
DESTDIR="$etage" cmake --install "$construction" --prefix /opt/zonaplot > /dev/null
[ -s "$etage/opt/zonaplot/share/mime/packages/zonaplot.xml" ] || { echo "DESTDIR ignoré"; echec=1; }
for base in share/mime/mime.cache share/applications/mimeinfo.cache; do
    [ ! -e "$etage/opt/zonaplot/$base" ] || { echo "construit malgré DESTDIR : $base"; echec=1; }
done

# The MIME description must be well-formed and bind .hol to the "H1" magic.
python3 - "$prefixe/share/mime/packages/zonaplot.xml" <<'PY'
import sys, xml.etree.ElementTree as ET
ns = {"m": "http://www.freedesktop.org/standards/shared-mime-info"}
racine = ET.parse(sys.argv[1]).getroot()
types = {t.get("type"): t for t in racine.findall("m:mime-type", ns)}
hol = types["application/x-zonaplot-hologramme"]
assert hol.find("m:glob", ns).get("pattern") == "*.hol"
magie = hol.find("m:magic/m:match", ns)
assert magie.get("value") == "H1" and magie.get("offset") == "0"
assert types["application/x-zonaplot-liste-objets"].find("m:glob", ns).get("pattern") == "*.loh"
PY
exit $echec
