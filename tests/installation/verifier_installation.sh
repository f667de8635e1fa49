#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and checks that every file
# a desktop expects is there and valid.
set -euo pipefail
construction="$1"
shift
prefixe="$(mktemp -d)"
trap 'rm -rf "$prefixe"' EXIT

cmake --install "$construction" --prefix "$prefixe" > /dev/null

attendus=(
    share/applications/zonaplot.desktop
    share/icons/hicolor/scalable/apps/zonaplot.svg
    share/mime/packages/zonaplot.xml
    bin/Aide.txt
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

desktop-file-validate "$prefixe/share/applications/zonaplot.desktop"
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
