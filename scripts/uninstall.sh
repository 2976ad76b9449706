#!/usr/bin/env bash
# Removes what `cmake --install BUILD --prefix PREFIX` put under PREFIX:
#   scripts/uninstall.sh PREFIX [BUILD]      (BUILD defaults to build/; use sudo for a system prefix)
# The list of files is the install's own: the build is installed once more into an empty staging
# folder and each file found there is removed from PREFIX, then the folders left empty.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: scripts/uninstall.sh PREFIX [BUILD]" >&2; exit 2; }
prefix="$(realpath -m "$1")"
build="${2:-$(dirname "$0")/../build}"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >/dev/null
cd "$stage$prefix"
find . \( -type f -o -type l \) -print0 | while IFS= read -r -d '' f; do
    rm -f "$prefix/${f#./}"
done
# The folders the install made, deepest first, where nothing else is left in them.
find . -depth -mindepth 1 -type d -print0 | while IFS= read -r -d '' d; do
    rmdir --ignore-fail-on-non-empty "$prefix/${d#./}" 2>/dev/null || true
done
echo "uninstall: removed ferndrift from $prefix"
