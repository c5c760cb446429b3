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

fail() {
  echo "FAIL: $*"
  [ -n "${LOG:-}" ] && [ -f "$LOG" ] && log_text | tail -n 30
  [ -f "$workdir/velmora.log" ] && cat "$workdir/velmora.log"
  exit 1
}

source "$(dirname "$0")/../xvfb.sh"

# Cells of scene 101 on the screen of the start view (window coordinates).
DOOR_X=160 DOOR_Y=320   # the shed door, cell (22, 30)
LAWN_X=840 LAWN_Y=340   # lawn, cell (31, 22)
EXIT_X=880 EXIT_Y=160   # the path up to the lecture hall, cell (27, 17)

start_xvfb 1280x1024x24
export XDG_DATA_HOME="$workdir/data"
LOG="$XDG_DATA_HOME/talvenco_velmora_eng/log.xml"
mkdir -p "$SHOTS"

start_velmora "$VELMORA"
wait_for_window
wait_for_log "cInputProcess::Init -> DirectInput initialized ok" || fail "start-up did not reach the input process"
pos=$(xdotool getwindowgeometry "$WID" | grep Position | awk '{print $2}')
WX=${pos%,*}
WY=${pos#*,}

# A part of the screen around a window point: its share of pixels close to a colour.
share_of() {  # shot x y colour
  convert "$1" -crop "40x40+$((WX + $2 - 20))+$((WY + $3 - 20))" +repage \
    -fuzz 7% -fill black +opaque "$4" -fill white -opaque "$4" -format "%[fx:mean]" info:
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
mean_rgb() {  # shot w h x y
  convert "$1" -crop "$2x$3+$((WX + $4))+$((WY + $5))" +repage -scale 1x1\! -format "%[fx:r] %[fx:g] %[fx:b]" info:
}
lawn() { echo "$1" | awk '{ exit !($2 > $1 + 0.08 && $2 > $3 + 0.08) }'; }

# Into the game, as new_game_e2e.sh goes: the logos skipped with Escape until
# the start menu shows, the first click hands the mouse to the game (its
# pointer then stands at the centre), New game lies 85 pixels below it.
rmse() {  # shot picture w h x y
  convert "$1" -crop "$3x$4+$((WX + $5))+$((WY + $6))" +repage "$workdir/a.png"
  local px=$5 py=$6
  # A screenshot is compared at the same place of the window.
  case "$2" in *.png) px=$((WX + $5)); py=$((WY + $6)) ;; esac
  convert "$2" -crop "$3x$4+$px+$py" +repage "$workdir/b.png"
  compare -metric RMSE "$workdir/a.png" "$workdir/b.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
images=$(dirname "$VELMORA")/data/gui/menu/images
menu_shown() {
  import -window root "$workdir/menu.png" 2>/dev/null || return 1
  title=$(rmse "$workdir/menu.png" "$images/quor1024.dds" 1024 260 0 40)
  below "$title" 0.02
}
xdotool windowfocus --sync "$WID" 2>/dev/null
xdotool keydown Escape
wait_until -p "$VPID" menu_shown
shown=$?
xdotool keyup Escape
[ "$shown" -eq 0 ] || fail "the start menu did not show (title difference ${title:-?})"
xdotool mousemove --window "$WID" 512 384 click 1
pointer_shown() {
  import -window root "$workdir/now.png" 2>/dev/null || return 1
  d=$(rmse "$workdir/now.png" "$workdir/menu.png" 24 24 512 384)
  below 0.02 "$d"
}
wait_until -p "$VPID" pointer_shown || fail "the game's pointer did not show at the centre"
xdotool mousemove_relative -- 0 85
# The game follows the mouse's movements, not the pointer's place on the
# screen: from here on the pointer is moved by differences from where the
# game's pointer stands.
GX=512 GY=469
move_to() {  # window x y
  xdotool mousemove_relative -- $(($1 - GX)) $(($2 - GY)) 2>/dev/null
  GX=$1 GY=$2
}
click_new_game() {
  xdotool click 1 2>/dev/null
  wait_until -t 5 log_has "cStateGame: scene 101 entered"
}
wait_until -p "$VPID" click_new_game || fail "New game did not enter scene 101"
echo "New game entered scene 101"

# The shackle of the locked-door cursor is a light steel grey the scene has nowhere.
LOCK="#b9c2cc"
move_to $LAWN_X $LAWN_Y
lawn_shot() { import -window root "$SHOTS/flow_lawn.png" 2>/dev/null; }
wait_until -p "$VPID" lawn_shot || fail "no screenshot"
on_lawn=$(share_of "$SHOTS/flow_lawn.png" $LAWN_X $LAWN_Y "$LOCK")
above "$on_lawn" 0.005 && fail "the lock's grey already shows over the lawn ($on_lawn)"
move_to $DOOR_X $DOOR_Y
door_cursor() {
  import -window root "$SHOTS/flow_door.png" 2>/dev/null || return 1
  at_door=$(share_of "$SHOTS/flow_door.png" $DOOR_X $DOOR_Y "$LOCK")
  above "$at_door" 0.015
}
wait_until -p "$VPID" door_cursor || fail "the cursor over the shed door is not the locked door (lock grey ${at_door:-?})"
echo "the cursor over the shed door shows the lock (share $at_door, $on_lawn over the lawn)"

# The exit up the path: a click leaves for the lecture hall.
move_to $EXIT_X $EXIT_Y
click_exit() {
  xdotool click 1 2>/dev/null
  wait_until -t 5 log_has "cStateGame: scene 102 entered"
}
wait_until -p "$VPID" click_exit || fail "a click on the exit did not enter scene 102"
log_has "leaving the courtyard" || fail "scene 101's on_leave did not run"
log_has "entering the lecture hall" || fail "scene 102's on_init did not run"
move_to 512 600
hall_shown() {
  import -window root "$SHOTS/flow_102.png" 2>/dev/null || return 1
  rgb=$(mean_rgb "$SHOTS/flow_102.png" 120 60 40 10)
  ! lawn "$rgb"
}
wait_until -p "$VPID" hall_shown || fail "the screen still shows the lawn after entering scene 102 ($rgb)"
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
echo "scene 102 shows (mean colour $rgb)"
