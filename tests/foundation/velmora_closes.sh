#!/usr/bin/env bash
# Runs the real program on a virtual X server, waits for its window, closes it
# as a window manager would, and checks that the program ends with status 0.
# usage: velmora_closes.sh <velmora> <x11_close_window>
set -u
VELMORA=$1
CLOSER=$2

fail() { echo "FAIL: $*"; exit 1; }

source "$(dirname "$0")/../xvfb.sh"
start_xvfb 1280x1024x24
export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"
export XDG_DATA_HOME="$workdir/data"

"$VELMORA" >"$workdir/velmora.log" 2>&1 &
VPID=$!

WID=$(timeout 60 xdotool search --sync --onlyvisible --pid "$VPID" 2>/dev/null | head -n1)
[ -n "$WID" ] || { cat "$workdir/velmora.log"; fail "no visible window of velmora appeared"; }
echo "velmora window $WID on $DISPLAY"

geometry=$(xdotool getwindowgeometry "$WID")
echo "$geometry"
echo "$geometry" | grep -q "Geometry: 1024x768" || fail "window is not 1024x768"

# The program keeps running until it is told to close.
sleep 1
kill -0 "$VPID" 2>/dev/null || { cat "$workdir/velmora.log"; fail "velmora ended before its window was closed"; }

"$CLOSER" "$WID" || fail "could not send the close request"

for _ in $(seq 1 300); do
  kill -0 "$VPID" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$VPID" 2>/dev/null; then
  fail "velmora still runs 30 s after its window was closed"
fi
wait "$VPID"
status=$?
VPID=""
cat "$workdir/velmora.log"
[ "$status" -eq 0 ] || fail "velmora ended with status $status"
echo "velmora ended with status 0"
