#!/usr/bin/env bash
# Runs one fuzz target over its seed corpus for a while:
#   ./fuzz.sh NAME SECONDS    e.g. ./fuzz.sh png 60
#   ./fuzz.sh NAME 0          every seed of fuzz/corpus/NAME once, nothing new (a replay)
#   ./fuzz.sh --list          the target names
# The targets live in the sanitizer build (build-sanitize/fuzz, made by ./test.sh --sanitize or
# here when missing). New inputs go to build-sanitize/fuzz/corpus/NAME (the seeds in
# fuzz/corpus/NAME are never changed); a crash is written to build-sanitize/fuzz/crash-NAME-*
# and the script exits non-zero. The last line printed is the run's summary.
set -euo pipefail
cd "$(dirname "$0")"
build=build-sanitize
names=(skeleton_json atlas png font sound cli)

if [ "${1:-}" = "--list" ]; then
    printf '%s\n' "${names[@]}"
    exit 0
fi
if [ $# -ne 2 ] || [[ ! " ${names[*]} " == *" $1 "* ]] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
    echo "usage: ./fuzz.sh NAME SECONDS   (NAME one of: ${names[*]})" >&2
    exit 2
fi
name="$1"
seconds="$2"

if [ ! -x "$build/fuzz/fuzz_$name" ]; then
    CC=clang-14 CXX=clang++-14 FERNDRIFT_BUILD_DIR=$build FERNDRIFT_ASSETS_FROM=build/assets \
        scripts/setup.sh -DFERNDRIFT_SANITIZE=ON -DFERNDRIFT_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug
fi

work="$build/fuzz/corpus/$name"
mkdir -p "$work"
log="$build/fuzz/$name.log"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
if [ "$seconds" -eq 0 ]; then
    # The replay: each seed once, the sanitizers (float-cast-overflow among them) watching.
    "$build/fuzz/fuzz_$name" -runs=0 -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$build/fuzz/crash-$name-" "fuzz/corpus/$name" >"$log" 2>&1 || status=$?
    seeds="$(find "fuzz/corpus/$name" -type f | wc -l)"
    if [ "$status" -ne 0 ]; then
        grep -E 'ERROR|SUMMARY|Test unit written|runtime error' "$log" >&2 || tail -n 30 "$log" >&2
        echo "fuzz $name: replay of $seeds seeds FAILED (log: $log)"
        exit 1
    fi
    echo "fuzz $name: replay of $seeds seeds, no finding"
    exit 0
fi
# One process, single-threaded; rss_limit keeps a picture that asks for gigabytes a finding.
"$build/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz/crash-$name-" \
    "$work" "fuzz/corpus/$name" >"$log" 2>&1 || status=$?
runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)"
cov="$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*' || echo 0)"
feat="$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*' || echo 0)"
if [ "$status" -ne 0 ]; then
    grep -E 'ERROR|SUMMARY|Test unit written|runtime error' "$log" >&2 || tail -n 30 "$log" >&2
    echo "fuzz $name: FAILED after $runs runs (log: $log)"
    exit 1
fi
echo "fuzz $name: ${seconds} s, $runs runs, coverage $cov edges, $feat features, no crash"
