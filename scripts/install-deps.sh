#!/usr/bin/env bash
# Installs what Belvaro needs to build, run and test, from Debian's packages.
# Does nothing when everything is there already.
set -euo pipefail

packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6sql6-sqlite libsqlite3-dev qt6-translations-l10n libgl-dev
  libkainjow-mustache-dev fonts-dejavu-core poppler-utils
  sqlite3 # sqlite3: the plain shell, with which a test writes to a database as other tools would
  ccache clang libclang-rt-dev # the sanitizer build and the fuzz targets (libFuzzer comes with clang's runtime)
  # the Debian package: file and dpkg-shlibdeps, with which CPack finds the libraries the program links,
  # and the validators its test runs
  dpkg-dev file desktop-file-utils appstream
  # Electronic invoices: the hybrid PDF (qpdf) and the payment code (qrencode), found through pkg-config;
  # the official checks the tests run (Java, Saxon-HE, qpdf, xmllint, jq) and a QR reader for the printed code.
  pkg-config libqpdf-dev libqrencode-dev qpdf openjdk-17-jre-headless libsaxonhe-java libxml2-utils jq zbar-tools)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run this script as root, or install sudo." >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
