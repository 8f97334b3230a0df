#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when any is missing.
# Safe to run again: with everything present it only checks. With "fuzz" (the preset that builds
# the fuzz targets) it adds clang and its libFuzzer and sanitizer runtimes.
# Usage: scripts/deps.sh [preset]
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  libsdl2-dev libbullet-dev libsqlite3-dev sqlite3 nlohmann-json3-dev libtweeny-dev libstb-dev
  zlib1g-dev libspdlog-dev libfmt-dev libcli11-dev libgles-dev libegl-dev libgl-dev libgl1-mesa-dri
  fonts-dejavu-core xvfb xauth xdotool mesa-utils libgtest-dev libgmock-dev googletest libbenchmark-dev
)

if [ "${1:-}" = fuzz ]; then packages+=(clang libclang-rt-14-dev); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
