#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need. xfonts-base gives the
# virtual display the core fonts a desktop has, so the game's error box really shows in the tests.
# Does nothing when everything is already there. "install-deps.sh fuzz" adds clang and libFuzzer
# for scripts/fuzz.sh.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config libgtest-dev
  libsdl2-dev libsdl2-ttf-dev libfluidsynth-dev libasound2-dev timgm6mb-soundfont
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core
  xvfb xdotool imagemagick x11-utils
  xfonts-base
)
if [ "${1:-}" = "fuzz" ]; then
  PACKAGES+=(clang libclang-rt-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
