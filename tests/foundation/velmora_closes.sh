#!/usr/bin/env bash
# Runs the real program on a virtual X server, waits for its window and for its
# start-up to reach the input process, closes the window as a window manager
# would, and checks that the program ends with status 0 (no leak reported).
# usage: velmora_closes.sh <velmora> <x11_close_window>
set -u
VELMORA=$1
CLOSER=$2

fail() { echo "FAIL: $*"; [ -f "$workdir/velmora.log" ] && cat "$workdir/velmora.log"; exit 1; }

source "$(dirname "$0")/../xvfb.sh"
start_xvfb 1280x1024x24
export XDG_DATA_HOME="$workdir/data"
LOG="$XDG_DATA_HOME/talvenco_velmora_eng/log.xml"

start_velmora "$VELMORA"
wait_for_window
echo "velmora window $WID on $DISPLAY"

geometry=$(xdotool getwindowgeometry "$WID")
echo "$geometry"
echo "$geometry" | grep -q "Geometry: 1024x768" || fail "window is not 1024x768"

# The program keeps running until it is told to close: it gets through its
# start-up and is still there.
wait_for_log "cInputProcess::Init -> DirectInput initialized ok" || fail "start-up did not reach the input process"
kill -0 "$VPID" 2>/dev/null || fail "velmora ended before its window was closed"

"$CLOSER" "$WID" || fail "could not send the close request"

wait_for_velmora_exit
cat "$workdir/velmora.log"
[ "$STATUS" -eq 0 ] || fail "velmora ended with status $STATUS"
echo "velmora ended with status 0"
