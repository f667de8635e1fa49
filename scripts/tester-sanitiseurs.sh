#!/usr/bin/env bash
# Builds Zonaplot again in build-asan/ with the address and
# undefined-behaviour sanitizers and runs every test there. The benchmarks
# are left out: under the sanitizers they measure nothing and only lengthen
# the build.
set -euo pipefail
racine="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
construction="$racine/build-asan"
bash "$racine/scripts/installer-dependances.sh"
lanceur=()
if command -v ccache > /dev/null; then
    lanceur=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$racine" -B "$construction" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZONAPLOT_SANITISEURS=ON -DZONAPLOT_BENCH=OFF "${lanceur[@]}"
cmake --build "$construction" --parallel "$(nproc)"

# Any finding ends the program with an error: the test fails. The write
# interruption test preloads a library ahead of the sanitizer's runtime,
# which is harmless but refused by default. The suppressions name leaks in
# the system's libraries, not in Zonaplot.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:verify_asan_link_order=0:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$racine/scripts/sanitiseurs.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$construction" --output-on-failure --parallel "$(nproc)" "$@"
