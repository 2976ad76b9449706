#!/usr/bin/env bash
# Instruction counts of the frame step (input, actions, updates with skeleton poses, calls) over
# one loop of the story, headless, continue mode: repeatable whatever else the machine runs.
# Usage: bench/callgrind.sh [BUILD_DIR] (default build-release, made by ./bench.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-release}"
seconds=943.2  # one loop: episode 1 to its next entry
frames=$(python3 -c "print(round($seconds * 60))")
out="$(mktemp -d)/callgrind.out"
valgrind --tool=callgrind --callgrind-out-file="$out" \
  --toggle-collect='engine::Director::stepFrame(*)' \
  "$build/ferndrift" --headless --continue-mode --start MowgliWithFather --until "$seconds" \
  --trace /dev/null >/dev/null 2>&1
total=$(callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
echo "frame step, one story loop: $total instructions, $((total / frames)) per frame ($frames frames)"
callgrind_annotate "$out" 2>/dev/null | grep -E '^ *[0-9,]+ \(' | grep -v 'PROGRAM TOTALS' | head -12
rm -rf "$(dirname "$out")"
