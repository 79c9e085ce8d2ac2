#!/usr/bin/env bash
# Builds Belvaro with warnings as errors and runs every test through CTest,
# on Qt's offscreen platform (no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build/ci -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBELVARO_WERROR=ON >/dev/null
cmake --build build/ci -j2
cd build/ci
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
