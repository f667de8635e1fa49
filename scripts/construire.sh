#!/usr/bin/env bash
# Configures and builds Zonaplot in build/ (Release, Ninja).
set -euo pipefail
racine="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cmake -S "$racine" -B "$racine/build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$racine/build" --parallel "$(nproc)"
