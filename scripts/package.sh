#!/usr/bin/env bash
# Builds the Debian package of Belvaro: build/release/belvaro_VERSION_ARCH.deb.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBELVARO_BUILD_TESTS=OFF -DBELVARO_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j2 --target belvaro
cd build/release
cpack -G DEB
