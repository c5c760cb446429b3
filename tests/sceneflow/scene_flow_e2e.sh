#!/usr/bin/env bash
# The real program on a virtual X server with the sample world: after New
# game the pointer over the caretaker's shed door in scene 101 turns into the
# locked-door cursor, and a click on the path's exit to the lecture hall shows
# scene 102. Every step waits for what it checks (tests/wait.sh); the screen
# points of the cells come from the start view at 1024 x 768, which the
# scenario test SceneFlowE2e.ScreenPointsOfTheEndToEndTest checks.
# usage: scene_flow_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1
SHOTS=$2
FAIL_PREFIX=scene_flow FAIL_SHOTS="lawn door hall"
source "$(dirname "$0")/../xvfb.sh"

# Cells of scene 101 on the screen of the start view (window coordinates).
DOOR_X=200 DOOR_Y=340  # the shed door, cell (22, 30)
LAWN_X=880 LAWN_Y=360  # lawn, cell (31, 22)
EXIT_X=920 EXIT_Y=180  # the path up to the lecture hall, cell (27, 17)
# The shackle of the locked-door cursor is a light steel grey the scene has nowhere.
LOCK="#b9c2cc"

start_game

# The share (0..1) of the pixels close to a colour in the 40 x 40 part around
# a window point.
share_of() {  # shot x y colour
  convert "$1" -crop "40x40+$((WX + $2 - 20))+$((WY + $3 - 20))" +repage \
    -fuzz 7% -fill black +opaque "$4" -fill white -opaque "$4" -format "%[fx:mean]" info:
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

enter_new_game
confirm_welcome

move_to $LAWN_X $LAWN_Y
lawn_shown() {
  shoot "$workdir/lawn.png" || return 1
  rgb=$(mean_rgb "$workdir/lawn.png" 120 60 600 10)
  lawn "$rgb"
}
wait_until -p "$VPID" lawn_shown || fail "the courtyard does not show (mean colour ${rgb:-none})"
on_lawn=$(share_of "$workdir/lawn.png" $LAWN_X $LAWN_Y "$LOCK")
above "$on_lawn" 0.005 && fail "the lock's grey already shows over the lawn ($on_lawn)"
move_to $DOOR_X $DOOR_Y
door_cursor() {
  shoot "$workdir/door.png" || return 1
  at_door=$(share_of "$workdir/door.png" $DOOR_X $DOOR_Y "$LOCK")
  above "$at_door" 0.015
}
wait_until -p "$VPID" door_cursor || fail "the cursor over the shed door is not the locked door (lock grey ${at_door:-?})"
keep_shot "$workdir/door.png" "$SHOTS" "scene_flow_door.png"
echo "the cursor over the shed door shows the lock (share $at_door, $on_lawn over the lawn)"

# The exit up the path: a click leaves for the lecture hall once the hero has
# walked there from the fountain. The walk goes by frames (a cell a walking
# cycle), so on a busy machine, a few frames a second, it takes minutes. The
# click is sent once the game's pointer shows on the exit (the game reads
# every click from its buffer, so none is lost); a second click could reach
# scene 102 and send the hero on from there.
point_at $EXIT_X $EXIT_Y
click_once
wait_until -t 360 -p "$VPID" log_has "cStateGame: scene 102 entered" || fail "a click on the exit did not enter scene 102"
log_has "leaving the courtyard" || fail "scene 101's on_leave did not run"
log_has "entering the lecture hall" || fail "scene 102's on_init did not run"
move_to 512 600
hall_shown() {
  shoot "$workdir/hall.png" || return 1
  rgb=$(mean_rgb "$workdir/hall.png" 120 60 600 10)
  ! lawn "$rgb"
}
wait_until -p "$VPID" hall_shown || fail "the screen still shows the lawn after entering scene 102 ($rgb)"
keep_shot "$workdir/hall.png" "$SHOTS" "scene_flow_102.png"
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
echo "scene 102 shows (mean colour $rgb)"
