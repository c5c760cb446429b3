#!/usr/bin/env bash
# Runs the real program on a virtual X server, waits for its window and for its
# start-up to reach the input process, closes the window as a window manager
# would, and checks that the program ends with status 0 (no leak reported).
# usage: velmora_closes.sh <velmora> <x11_close_window>
set -u
VELMORA=$1
CLOSER=$2
source "$(dirname "$0")/../xvfb.sh"

# The program keeps running until it is told to close: it gets through its
# start-up (start_game) and is still there.
start_game
echo "velmora window $WID on $DISPLAY"
kill -0 "$VPID" 2>/dev/null || fail "velmora ended before its window was closed"

geometry=$(xdotool getwindowgeometry "$WID")
echo "$geometry"
echo "$geometry" | grep -q "Geometry: 1024x768" || fail "window is not 1024x768"

"$CLOSER" "$WID" || fail "could not send the close request"

wait_for_velmora_exit
cat "$workdir/velmora.log"
[ "$STATUS" -eq 0 ] || fail "velmora ended with status $STATUS"
echo "velmora ended with status 0"
