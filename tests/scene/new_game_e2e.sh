#!/usr/bin/env bash
# The real program on a virtual X server with the sample world: New game in the
# start menu runs the intro (skipped with Escape) and enters the start scene
# 101. The log says the scene was loaded and entered, and a screenshot shows
# the courtyard's lawn where the start menu showed its sky. Every step waits
# for what it checks (tests/wait.sh).
# usage: new_game_e2e.sh <velmora> <folder for screenshots>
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

# Mean red, green and blue (0..1) of a part of a screenshot, window coordinates.
mean_rgb() {  # shot w h x y
  convert "$1" -crop "$2x$3+$((WX + $4))+$((WY + $5))" +repage -scale 1x1\! -format "%[fx:r] %[fx:g] %[fx:b]" info:
}
# Lawn: clearly more green than red and blue.
lawn() { echo "$1" | awk '{ exit !($2 > $1 + 0.08 && $2 > $3 + 0.08) }'; }

# Root mean square difference of a part of the screenshot (window coordinates)
# and the same part of a picture.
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
  import -window root "$SHOTS/new_game_menu.png" 2>/dev/null || return 1
  title=$(rmse "$SHOTS/new_game_menu.png" "$images/quor1024.dds" 1024 260 0 40)
  below "$title" 0.02
}
# The logos are skipped with Escape, held until the start menu shows.
xdotool windowfocus --sync "$WID" 2>/dev/null
xdotool keydown Escape
wait_until -p "$VPID" menu_shown
shown=$?
xdotool keyup Escape
[ "$shown" -eq 0 ] || fail "the start menu did not show (title difference ${title:-?})"
sky=$(mean_rgb "$SHOTS/new_game_menu.png" 120 60 40 10)
lawn "$sky" && fail "the start menu already shows green where the lawn is checked ($sky)"
echo "the start menu shows"
# The first click hands the mouse to the game, whose pointer then stands at
# the centre; New game, the first of three entries, lies 85 pixels below it.
xdotool mousemove --window "$WID" 512 384 click 1
cp "$SHOTS/new_game_menu.png" "$workdir/menu.png"
pointer_shown() {
  import -window root "$workdir/now.png" 2>/dev/null || return 1
  d=$(rmse "$workdir/now.png" "$workdir/menu.png" 24 24 512 384)
  below 0.02 "$d"
}
wait_until -p "$VPID" pointer_shown || fail "the game's pointer did not show at the centre"
xdotool mousemove_relative -- 0 85
# New game runs the intro; Escape skips its text, and the game begins after
# its pause and closing line.
click_new_game() {
  xdotool click 1 2>/dev/null
  xdotool key Escape 2>/dev/null
  wait_until -t 15 log_has "cStateGame: scene 101 entered"
}
wait_until -p "$VPID" click_new_game || fail "New game did not enter scene 101"
log_has "scene  [101] -----------------------------" || fail "the level loader did not log scene 101"
log_has "scene  [0]" && fail "a scene 0 was loaded"
echo "New game entered scene 101"

# The mouse stays off the edges, so the view stays; the lawn shows at the top left.
xdotool mousemove --window "$WID" 512 600 2>/dev/null
scene_shown() {
  import -window root "$SHOTS/scene_101.png" 2>/dev/null || return 1
  rgb=$(mean_rgb "$SHOTS/scene_101.png" 120 60 40 10)
  lawn "$rgb"
}
wait_until -p "$VPID" scene_shown || fail "the screenshot does not show the courtyard's lawn (mean colour ${rgb:-none})"
echo "screenshot shows scene 101 (mean colour of the lawn $rgb)"
log_has "cStateGame: scene 101 could not be loaded" && fail "the scene failed to load"
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
echo "velmora runs scene 101"
