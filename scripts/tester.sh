#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test through CTest.
set -euo pipefail
racine="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$racine/scripts/installer-dependances.sh"
bash "$racine/scripts/construire.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$racine/build" --output-on-failure --parallel "$(nproc)" "$@"
