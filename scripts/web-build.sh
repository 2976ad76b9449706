#!/usr/bin/env bash
# The web build (shared by play-web.sh and test.sh): configures build-web/ with emcmake on the
# native build's asset pack (scripts/setup.sh makes both first) and builds the page into
# build-web/site/ and the unit tests for node. Exits 3 when emscripten is not installed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if ! command -v emcmake >/dev/null 2>&1; then
    echo "web-build: emscripten is not installed (scripts/setup.sh installs it)" >&2
    exit 3
fi
# The JavaScript optimiser of Debian's emscripten finds its parser there.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
native="${FERNDRIFT_BUILD_DIR:-build}"
if [ ! -f build-web/build.ninja ]; then
    emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DFERNDRIFT_NATIVE_BUILD="$root/$native" >&2
fi
cmake --build build-web --parallel "${FERNDRIFT_JOBS:-$(nproc)}" >&2
