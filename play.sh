#!/usr/bin/env bash
# Builds Ferndrift and plays the story: in a window when there is a display, otherwise headless,
# printing each narration line as it is read.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
build_dir="${FERNDRIFT_BUILD_DIR:-build}"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && "$build_dir/ferndrift" --help 2>&1 | grep -q -- --window; then
  status=0
  "$build_dir/ferndrift" --window "$@" || status=$?
  # Status 1: the window could not open (a display that cannot give a GL ES 2.0 context).
  [ "$status" -ne 1 ] && exit "$status"
  echo "play: the window could not open: playing the story headless" >&2
else
  echo "play: no display: playing the story headless" >&2
fi
"$build_dir/ferndrift" --headless --continue-mode --start MowgliWithFather --until 1300 --trace - "$@" |
  awk '$2 == "scene.enter" { print "== " $3 } $2 == "text.show" { sub(/^[^"]*"/, ""); sub(/"$/, ""); gsub(/\\"/, "\""); gsub(/\\\\/, "\\"); print "  " $0 }'
