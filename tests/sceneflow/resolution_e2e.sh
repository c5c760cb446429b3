#!/usr/bin/env bash
# A change of the screen size in the running game, in the real program on a
# virtual X server far larger than every size the game offers: F3 makes the
# window 1280 x 1024, and the game's pointer then reaches the new bottom right
# corner (1272, 1016) (its pointer shows there: screenshot
# resolution_1280_corner.png); F2 makes it
# 1024 x 768 again and brings the pointer back onto the smaller screen, at its
# corner (1016, 760) (screenshot resolution_1024_corner.png). Every step waits
# for what it checks (tests/wait.sh).
# usage: resolution_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1 SHOTS=$2
FAIL_PREFIX=resolution FAIL_SHOTS="screen"
source "$(dirname "$0")/../xvfb.sh"

# The game follows the mouse's movements, which the X server stops at its
# screen's edges: a screen far larger than the window leaves the X pointer
# room for every movement below.
start_game 2560x2048x24
enter_new_game
confirm_welcome
# F2 and F3 are held until their effect shows, without the server's repeats.
autorepeat_off

window_is() {
  xdotool getwindowgeometry "$WID" 2>/dev/null | grep -q "Geometry: $1\$"
}
# corner_pointer <x> <y> <shot>: the game draws its pointer (of the scene's
# kinds or an edge-scroll one) with its hot spot at (x, y) of the window.
corner_pointer() {
  cursor_at "$1" "$2" $POINTER_KINDS scroll_right_down:23 scroll_right:17 scroll_down:19 || return 1
  shoot "$workdir/$3.png"
}

# ---- 1024 x 768 -> 1280 x 1024 -------------------------------------------------
hold_key F3 window_is 1280x1024 || fail "F3 did not make the window 1280 x 1024"
log_has "Error change resolution" && fail "the change to 1280 x 1024 was refused"
window_origin
echo "F3 made the window 1280 x 1024 at ($WX, $WY)"
# The pointer goes beyond where the smaller screen stopped it (1016, 760)...
move_to 1200 960
wait_until -p "$VPID" cursor_at 1200 960 || fail "the game's pointer is not drawn at (1200, 960) of the larger screen"
shoot "$workdir/beyond.png"
keep_shot "$workdir/beyond.png" "$SHOTS" resolution_1280_beyond_old_corner.png
echo "the pointer goes to (1200, 960), beyond the old corner ($CURSOR; screenshot resolution_1280_beyond_old_corner.png)"
# ... and, pushed on right and down, stops in the new corner.
xdotool mousemove_relative -- 200 200 2>/dev/null
GX=1272 GY=1016
wait_until -p "$VPID" corner_pointer 1272 1016 corner1280 ||
  fail "the game's pointer did not reach the corner (1272, 1016) of the larger screen"
keep_shot "$workdir/corner1280.png" "$SHOTS" resolution_1280_corner.png
echo "the pointer reaches (1272, 1016) ($CURSOR; screenshot resolution_1280_corner.png)"

# ---- back to 1024 x 768 ---------------------------------------------------------
hold_key F2 window_is 1024x768 || fail "F2 did not make the window 1024 x 768"
window_origin
GX=1016 GY=760
wait_until -p "$VPID" corner_pointer 1016 760 corner1024 ||
  fail "the game's pointer did not come back onto the smaller screen at (1016, 760)"
keep_shot "$workdir/corner1024.png" "$SHOTS" resolution_1024_corner.png
echo "back at 1024 x 768 the pointer stands in its corner ($CURSOR; screenshot resolution_1024_corner.png)"
log_has "Error change resolution" && fail "a change was refused"
kill -0 "$VPID" 2>/dev/null || { wait "$VPID"; fail "velmora ended (exit status $?)"; }
exit 0
