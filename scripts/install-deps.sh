#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the game need, when they are missing, the
# JavaScript checks' node modules for the source's checks (ESLint, pinned by package-lock.json), and for the
# browser build the tests' node modules (tests/web, pinned by its package-lock.json).
# Usage: scripts/install-deps.sh [build|test|check|fuzz|tools|deb|web]
# (each includes build; test includes check and web)
set -euo pipefail

what=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
packages=(g++ cmake make pkg-config libsdl2-dev libpulse-dev libspeechd-dev libpng-dev libcli11-dev zlib1g-dev)
# The browser build: Debian's Emscripten, and Debian's chromium for its tests and benchmark.
web_packages=(emscripten chromium chromium-driver python3)
# The source's checks (make check): the layout, clang-tidy, ESLint (node) and shellcheck.
check_packages=(clang-format clang-tidy python3 shellcheck emscripten)
with_web=0
with_lint=0
case "$what" in
  build) ;;
  test) packages+=(libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev xvfb xdotool x11-utils x11-apps hershey-fonts-data
               dpkg-dev file gzip pulseaudio pulseaudio-utils desktop-file-utils appstream "${check_packages[@]}"
               "${web_packages[@]}")
        with_web=1; with_lint=1 ;;
  check) packages+=("${check_packages[@]}"); with_lint=1 ;;
  fuzz) packages+=(clang libclang-rt-dev) ;;
  tools) packages+=(hershey-fonts-data) ;;
  deb) packages+=(dpkg-dev file gzip lintian man-db desktop-file-utils appstream) ;;
  web) packages+=("${web_packages[@]}"); with_web=1 ;;
  *) echo "install-deps: unknown set '$what' (build, test, check, fuzz, tools, deb or web)" >&2; exit 2 ;;
esac
if [ "$with_web" -eq 1 ] || [ "$with_lint" -eq 1 ]; then
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

# A folder's node modules (the folder, its name in the message, what they are), exactly as its lock file
# pins them; again only when the lock file changed.
npm_ci() {
  local dir=$1 shown=$2 what=$3
  if [ -f "$dir/node_modules/.package-lock.json" ] && [ "$dir/node_modules/.package-lock.json" -nt "$dir/package-lock.json" ]; then
    return 0
  fi
  echo "install-deps: installing $what (npm ci in $shown)"
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
}
node_modules() {
  if [ "$with_lint" -eq 1 ]; then npm_ci "$root" "the source's root" "the JavaScript checks' node modules"; fi
  if [ "$with_web" -eq 1 ]; then npm_ci "$root/tests/web" "tests/web" "the browser tests' node modules"; fi
  return 0
}

# Checked once since dpkg's database last changed (and since this script did): a stamp says so, and the
# everyday commands start at once.
stamp=$root/build/.deps-$what
if [ -f "$stamp" ] && [ "$stamp" -nt /var/lib/dpkg/status ] && [ "$stamp" -nt "$0" ]; then
  node_modules
  exit 0
fi
mark_checked() {
  if mkdir -p "$root/build"; then touch "$stamp" || true; fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  node_modules
  mark_checked
  exit 0
fi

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
node_modules
mark_checked
