#!/usr/bin/env bash
# Builds in Release and runs the benchmarks (not part of the tests).
set -euo pipefail
cd "$(dirname "$0")"
FERNDRIFT_BUILD_DIR=build-release FERNDRIFT_BUILD_TYPE=Release scripts/setup.sh
if [ -x build-release/bench/ferndrift_bench ]; then
  build-release/bench/ferndrift_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
fi
