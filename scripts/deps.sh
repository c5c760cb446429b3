#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Only missing packages are installed; apt-get runs as root, through sudo otherwise.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-mixer-dev libgl-dev libegl-dev libx11-dev
  liblua5.2-dev libluabind-dev libboost-dev libloki-dev libtinyxml-dev
  zlib1g-dev libstb-dev libfreetype-dev libfontconfig-dev fonts-crosextra-carlito
  libpng-dev libjpeg-dev libvorbis-dev libogg-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang python3
  xvfb xauth xdotool x11-utils imagemagick ccache
  libgl1-mesa-dri libegl-mesa0
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
