#!/usr/bin/env bash
# The window on a virtual X server (Xvfb, Mesa's llvmpipe, no GPU): SECONDS of a scene and of
# the title screen, each played with damage tracking and with --full-redraw back to back. For
# every run: the CPU seconds per second of playback of the player and the X server together,
# the player's alone, the frames drawn and shown, the window pixels copied, how often the loop
# fell behind (ran more than one step before drawing), and the machine's load around the run.
#   bench/window_cpu.sh [BUILD_DIR] [SCENE] [SECONDS]   (defaults: build-release, the heaviest
#   scene MowgliHelpsBhalu, 60)
# XVFB_SCREEN sets the virtual display (default 1280x1024x24, where the window is the frame's
# size); on 1366x768x24, a small laptop's, the window shrinks to fit.
set -euo pipefail
build="${1:-build-release}"
scene="${2:-MowgliHelpsBhalu}"
seconds="${3:-60}"
bin="$build/ferndrift"
[ -x "$bin" ] || { echo "window_cpu: no $bin (run ./bench.sh or scripts/setup.sh first)" >&2; exit 2; }
hz="$(getconf CLK_TCK)"

ticks() {  # user + system clock ticks of a process
    awk '{print $14 + $15}' "/proc/$1/stat"
}

run() {  # label, player arguments...
    local label="$1"
    shift
    local display=$((200 + $$ % 500))
    while [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset >/dev/null 2>&1 &
    local xvfb=$!
    for _ in $(seq 50); do
        xdpyinfo -display ":$display" >/dev/null 2>&1 && break
        sleep 0.1
    done
    local load_before x0 x1 out
    load_before="$(cut -d' ' -f1 /proc/loadavg)"
    x0="$(ticks "$xvfb")"
    out="$(DISPLAY=":$display" SDL_AUDIODRIVER=dummy FERNDRIFT_LOOP_STATS=1 \
        /usr/bin/time -f 'time %e %U %S' "$bin" --until "$seconds" "$@" 2>&1 >/dev/null |
        grep -E '^(time|ferndrift: loop)')"
    x1="$(ticks "$xvfb")"
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    echo "$out" | awk -v label="$label" -v xs="$(( x1 - x0 ))" -v hz="$hz" \
        -v load0="$load_before" -v load1="$(cut -d' ' -f1 /proc/loadavg)" '
        /^time/ { wall = $2; cpu = $3 + $4 }
        /loop:/ { for (i = 3; i < NF; i += 2) v[$i] = $(i + 1) }
        END {
            play = v["steps"] / 60
            x = xs / hz
            printf "%-28s %6.2f cores (player %.2f, X %.2f) over %.1f s played, wall %.1f s; " \
                   "drawn %d (%d into the window) shown %d copied %.0f frames; behind %d " \
                   "passes (%d steps not drawn, at most %d a pass); load %s..%s\n",
                   label, (cpu + x) / play, cpu / play, x / play, play, wall, v["drawn"],
                   v["direct"], v["shown"], v["copied"], v["behind"], v["skipped"], v["most"],
                   load0, load1
        }'
}

echo "window_cpu: $(nproc) cores, LP_NUM_THREADS=${LP_NUM_THREADS:-default}," \
    "screen ${XVFB_SCREEN:-1280x1024x24}, $(uptime)"
run "$scene tracked" --start "$scene"
run "$scene --full-redraw" --start "$scene" --full-redraw
run "title tracked"
run "title --full-redraw" --full-redraw
