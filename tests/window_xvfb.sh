#!/bin/sh
# Runs a command on a virtual X server of its own. The display number search starts at one of
# this process's own, and a server that fails to start (another run took the number between the
# search and the start) is tried again; the command's own failures are not. The server does not
# reset when its last client goes, so that the next test's window never meets it mid-reset.
# usage: window_xvfb.sh XVFB_RUN COMMAND [ARGS...]
xvfb_run="$1"
shift
log="${TMPDIR:-/tmp}/ferndrift_xvfb_$$.log"
for attempt in 1 2 3; do
    "$xvfb_run" -a -n $((100 + ($$ + attempt * 97) % 800)) -s "-screen 0 1280x1024x24 -noreset" \
        -e "$log" "$@"
    status=$?
    if [ $status -eq 0 ] || ! grep -q "Xvfb failed to start\|Server is already active" "$log" 2>/dev/null; then
        [ $status -ne 0 ] && cat "$log" >&2
        rm -f "$log"
        exit $status
    fi
    echo "window_xvfb: the X server did not start (attempt $attempt), again" >&2
done
cat "$log" >&2
rm -f "$log"
exit $status
