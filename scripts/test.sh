#!/usr/bin/env bash
# Builds Belvaro with warnings as errors and runs every test through CTest, on Qt's offscreen platform
# (no display needed); then the same suite once more built with AddressSanitizer and
# UndefinedBehaviorSanitizer (the preset dev-asan), and every fuzz target for a bounded time
# (scripts/fuzz.sh). Compilations go through ccache, so a second run builds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

cmake -S . -B build/ci -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBELVARO_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build/ci -j2
(cd build/ci && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)

cmake --preset dev-asan -DBELVARO_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build --preset dev-asan -j2
ctest --preset dev-asan -j2

scripts/fuzz.sh
