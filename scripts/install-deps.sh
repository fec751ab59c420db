#!/usr/bin/env bash
# Installs every Debian 12 package that the build, the tests and the programs need.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev libqt6svg6 qt6-translations-l10n
  libjsoncpp-dev libzip-dev zlib1g-dev libpugixml-dev libsqlite3-dev libssl-dev
  fonts-noto-cjk xvfb xauth socat libxcb-damage0-dev
  poppler-utils
  python3 binutils  # scripts/check-symbols.py, which the tests run (nm, c++filt)
  libreoffice-calc-nogui python3-openpyxl
  libreoffice-writer-nogui python3-docx
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
