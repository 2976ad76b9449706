#!/usr/bin/env bash
# Builds everything and runs every check CI runs. Needs no display.
#   ./test.sh             the normal build and its tests, then the sanitizer build and its tests
#   ./test.sh --sanitize  only the sanitizer build (clang 14, ASan + UBSan + LeakSanitizer)
#   ./test.sh --quick     only the normal build
#   ./test.sh --web       only the web build's tests (after the normal build they need)
# The web build (build-web/, emscripten) runs after the normal build when emscripten and chromium
# are installed: its unit tests under node, and the page in headless Chromium against the
# desktop player.
# The sanitizer build also holds the fuzz targets and the monkey: after its tests, every fuzz
# target replays its seed corpus, then runs for FERNDRIFT_FUZZ_SECONDS (default 60), two at a
# time, and the monkey plays
# 30 simulated minutes (seed FERNDRIFT_MONKEY_SEED, default 12).
set -euo pipefail
cd "$(dirname "$0")"
mode="${1:-all}"
jobs="$(nproc)"
status=0

run_tests() {  # build dir, extra ctest arguments...
    local dir="$1"
    shift
    (cd "$dir" && ctest --output-on-failure --parallel "$jobs" "$@") || status=1
}

if [ "$mode" != "--sanitize" ]; then
    scripts/setup.sh
    run_tests build
    if [ -x build/ferndrift ] && build/ferndrift --help 2>&1 | grep -q -- --check-assets; then
        build/ferndrift --check-assets build/assets || status=1
    fi
    # The install tree, its menu entry and metadata, and the Debian package (lintian, and the
    # unpacked package plays the build's own trace).
    scripts/check-install.sh build || status=1
    # The e-book of episode 1 through the accessibility checker Ace, where it installs.
    scripts/check-ace.sh build || status=1
fi

if [ "$mode" = "all" ] || [ "$mode" = "--web" ]; then
    [ "$mode" = "--web" ] && scripts/setup.sh
    if command -v emcmake >/dev/null 2>&1 && command -v chromium >/dev/null 2>&1; then
        if scripts/web-build.sh; then
            run_tests build-web
        else
            status=1
        fi
    else
        echo "test.sh: no emscripten or chromium installed: the web build's tests are skipped" >&2
    fi
fi

if [ "$mode" = "all" ] || [ "$mode" = "--sanitize" ]; then
    # The second build: clang 14 with the sanitizers. It shares the normal build's asset pack.
    # The sanitizer run borrows the normal build's asset pack (made here when missing).
    [ "$mode" = "--sanitize" ] && scripts/setup.sh
    export CC=clang-14 CXX=clang++-14
    # A sanitizer build configured before the fuzz targets existed gets them now.
    if [ -f build-sanitize/CMakeCache.txt ] &&
       ! grep -q '^FERNDRIFT_FUZZ:BOOL=ON' build-sanitize/CMakeCache.txt; then
        cmake -S . -B build-sanitize -DFERNDRIFT_FUZZ=ON >&2
    fi
    FERNDRIFT_BUILD_DIR=build-sanitize FERNDRIFT_ASSETS_FROM=build/assets \
        scripts/setup.sh -DFERNDRIFT_SANITIZE=ON -DFERNDRIFT_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug
    # intercept_tls_get_addr=0: LeakSanitizer (clang 14) can read a stale dynamic-TLS range of
    # the GL driver's threads at exit and crash its tracer ("Tracer caught signal 11"), failing
    # a GL test that passed; it then skips dynamic TLS, which only the drivers use.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
    cc -shared -fPIC -O2 -o build-sanitize/libkeeploaded.so scripts/keep_libraries_loaded.c
    export LD_PRELOAD="$PWD/build-sanitize/libkeeploaded.so"
    # The slow whole-story runs are covered by the normal build.
    run_tests build-sanitize -E 'Slow'

    # Every seed of every fuzz corpus once, then short fuzz runs, two at a time (CI has two
    # cores); each prints its runs and coverage.
    ./fuzz.sh --list | xargs -I{} ./fuzz.sh {} 0 || status=1
    ./fuzz.sh --list | xargs -P 2 -I{} ./fuzz.sh {} "${FERNDRIFT_FUZZ_SECONDS:-60}" || status=1
    # The monkey: random input with the invariants checked after every frame, sanitizers on.
    # Its standard error (the system log of every launch, any sanitizer report) is shown when
    # it fails.
    if ! build-sanitize/ferndrift-monkey --seed "${FERNDRIFT_MONKEY_SEED:-12}" --hours 0.5 \
        2>build-sanitize/monkey.log; then
        grep -v '^D/' build-sanitize/monkey.log | tail -n 60 >&2
        status=1
    fi
fi
exit $status
