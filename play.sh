#!/usr/bin/env bash
# Builds Ferndrift and plays the story: in a window when there is a display, otherwise headless,
# printing each narration line as it is read.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
build_dir="${FERNDRIFT_BUILD_DIR:-build}"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && "$build_dir/ferndrift" --help 2>&1 | grep -q -- --window; then
  exec "$build_dir/ferndrift" "$@"
fi
echo "play: no display (or no window support yet): playing the story headless" >&2
"$build_dir/ferndrift" --headless --continue-mode --start MowgliWithFather --until 1300 --trace - "$@" |
  awk '$2 == "scene.enter" { print "== " $3 } $2 == "text.show" { sub(/^[^"]*"/, ""); sub(/"$/, ""); gsub(/\\"/, "\""); gsub(/\\\\/, "\\"); print "  " $0 }'
