#!/usr/bin/env bash
# Draws the icon's pictures (resources/icons/belvaro-SIZE.png, in the sizes BELVARO_ICON_SIZES of
# packaging/InstallLayout.cmake) from resources/icons/belvaro.svg again. Run it after changing the
# drawing and commit the pictures; the build only copies them. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."

sizes=$(sed -n 's/^set(BELVARO_ICON_SIZES \(.*\))$/\1/p' packaging/InstallLayout.cmake)
[ -n "$sizes" ] || { echo "BELVARO_ICON_SIZES not found in packaging/InstallLayout.cmake" >&2; exit 1; }
for size in $sizes; do
  rsvg-convert --width "$size" --height "$size" resources/icons/belvaro.svg \
    --output "resources/icons/belvaro-$size.png"
done
