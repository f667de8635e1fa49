#!/usr/bin/env bash
# Installs what building and testing Zonaplot needs on Debian, if missing.
set -euo pipefail

paquets=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-translations-l10n libgl-dev fonts-dejavu-core fonts-dejavu-extra
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-dev
    libfftw3-dev libassimp-dev nlohmann-json3-dev libpng-dev libtiff-dev zlib1g-dev
    openmpi-bin libopenmpi-dev libtiff-tools
    poppler-utils desktop-file-utils shared-mime-info python3 xvfb xauth
)

manquants=()
for p in "${paquets[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        manquants+=("$p")
    fi
done

if [ ${#manquants[@]} -eq 0 ]; then
    exit 0
fi

echo "Installation des paquets manquants : ${manquants[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${manquants[@]}"
