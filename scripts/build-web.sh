#!/usr/bin/env bash
# Builds the browser site (the `web` preset, Debian's Emscripten) into build/web/site, incrementally.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's Emscripten finds its JS optimiser's modules there when the system's node is not Debian's own.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --preset web >/dev/null
cmake --build --preset web -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}"
echo "The site is in build/web/site (make serve serves it)."
