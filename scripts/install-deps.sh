#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the game need, when they are missing.
# Usage: scripts/install-deps.sh [build|test|fuzz|tools|deb]   (each includes build)
set -euo pipefail

what=${1:-build}
packages=(g++ cmake make pkg-config libsdl2-dev libpng-dev libcli11-dev)
case "$what" in
  build) ;;
  test) packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils x11-apps hershey-fonts-data
                dpkg-dev file gzip pulseaudio pulseaudio-utils) ;;
  fuzz) packages+=(clang libclang-rt-dev) ;;
  tools) packages+=(hershey-fonts-data) ;;
  deb) packages+=(dpkg-dev file gzip lintian man-db) ;;
  *) echo "install-deps: unknown set '$what' (build, test, fuzz, tools or deb)" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps: these packages are missing: ${missing[*]}" >&2
  echo "install-deps: apt-get was not found; install them with your system's package manager and run make again." >&2
  exit 1
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "install-deps: these packages are missing: ${missing[*]}" >&2
    echo "install-deps: run as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq || true
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
