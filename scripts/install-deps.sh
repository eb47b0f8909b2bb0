#!/usr/bin/env bash
# Installs every Debian package Quillary needs to build, run, make its content and test.
# Installs only what is missing; uses sudo when not run as root.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake pkg-config ninja-build git
  # engine libraries
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libbox2d-dev libharfbuzz-dev libfribidi-dev libfreetype-dev
  libglm-dev nlohmann-json3-dev libsqlite3-dev libcli11-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang clang-format clang-tidy libclang-rt-14-dev
  # the engine core's tests as a 32-bit program
  g++-multilib
  # content pipeline
  fonts-noto-core fonts-noto-color-emoji espeak-ng sox libsox-fmt-base libharfbuzz-bin libpng-dev librsvg2-dev
  # looking at the game without a screen
  xvfb xdotool x11-apps imagemagick
  # checking the state dumps of robot runs
  jq
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
