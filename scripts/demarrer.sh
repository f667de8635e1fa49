#!/usr/bin/env bash
# Installs the dependencies, builds, and starts the program.
set -euo pipefail
racine="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$racine/scripts/installer-dependances.sh"
bash "$racine/scripts/construire.sh"
if [ -x "$racine/build/bin/zonaplot" ]; then
    exec "$racine/build/bin/zonaplot" "$@"
fi
echo "La fenêtre n'est pas encore construite ; calcul en ligne de commande :"
exec "$racine/build/bin/zonaplot-calcul" --help
