#!/usr/bin/env bash
# Builds Belvaro and starts it on a demo database in a data folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBELVARO_BUILD_TESTS=OFF -DBELVARO_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j2 --target belvaro

export BELVARO_DATA_DIR="${BELVARO_DATA_DIR:-$PWD/build/demo-data}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: Belvaro is a desktop program and needs one." >&2
  echo "Without a screen, start it under a virtual display:" >&2
  echo "  sudo apt-get install xvfb && xvfb-run -a scripts/run.sh" >&2
  echo "or on Qt's offscreen platform: QT_QPA_PLATFORM=offscreen scripts/run.sh" >&2
  exit 1
fi
echo "Data folder: $BELVARO_DATA_DIR"
exec build/release/src/belvaro --demo "$@"
