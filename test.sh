#!/usr/bin/env bash
# Builds everything and runs every check CI runs. Needs no display.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
build_dir="${FERNDRIFT_BUILD_DIR:-build}"
status=0
(cd "$build_dir" && ctest --output-on-failure --parallel "$(nproc)") || status=1
if [ -x "$build_dir/ferndrift" ] && "$build_dir/ferndrift" --help 2>&1 | grep -q -- --check-assets; then
  "$build_dir/ferndrift" --check-assets "$build_dir/assets" || status=1
fi
exit $status
