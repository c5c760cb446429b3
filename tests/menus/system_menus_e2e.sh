#!/usr/bin/env bash
# The real program on a virtual X server with the sample world: the start
# menu's Options open the options page (screenshot); holding the mouse on the
# music bar writes the new "music volume" into the user's config.cfg; the close
# button brings the start menu back; New game runs the intro (its pictures on
# the screen), Escape skips its text and the game enters scene 101 with the
# menus preset ("menu_render"). Every step waits for what it checks
# (tests/wait.sh), never a fixed time.
# usage: system_menus_e2e.sh <velmora> <folder for screenshots>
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
USER_FOLDER="$XDG_DATA_HOME/talvenco_velmora_eng"
LOG="$USER_FOLDER/log.xml"
mkdir -p "$SHOTS"

start_velmora "$VELMORA"
wait_for_window
wait_for_log "cInputProcess::Init -> DirectInput initialized ok" || fail "start-up did not reach the input process"
pos=$(xdotool getwindowgeometry "$WID" | grep Position | awk '{print $2}')
WX=${pos%,*}
WY=${pos#*,}

# Root mean square difference of the same part (window coordinates) of two screenshots.
rmse() {  # shot other w h x y
  convert "$1" -crop "$3x$4+$((WX + $5))+$((WY + $6))" +repage "$workdir/a.png"
  convert "$2" -crop "$3x$4+$((WX + $5))+$((WY + $6))" +repage "$workdir/b.png"
  compare -metric RMSE "$workdir/a.png" "$workdir/b.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}
# The same part of a picture file (its own coordinates px, py).
rmse_picture() {  # shot picture w h x y px py
  convert "$1" -crop "$3x$4+$((WX + $5))+$((WY + $6))" +repage "$workdir/a.png"
  convert "$2" -crop "$3x$4+$7+$8" +repage "$workdir/b.png"
  compare -metric RMSE "$workdir/a.png" "$workdir/b.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
shoot() { import -window root "$1" 2>/dev/null; }
config_text() { iconv -f UTF-16LE -t UTF-8 "$USER_FOLDER/config.cfg" 2>/dev/null | tr -d '\r'; }
music_volume() { config_text | grep -A1 -F '[music volume]' | tail -n1 | tr -d ' '; }

images=$(dirname "$VELMORA")/data/gui/menu/images
menu_shown() {
  shoot "$SHOTS/menus_start.png" || return 1
  title=$(rmse_picture "$SHOTS/menus_start.png" "$images/quor1024.dds" 1024 260 0 40 0 40)
  below "$title" 0.02
}
xdotool windowfocus --sync "$WID" 2>/dev/null
xdotool keydown Escape
wait_until -p "$VPID" menu_shown
shown=$?
xdotool keyup Escape
[ "$shown" -eq 0 ] || fail "the start menu did not show (title difference ${title:-?})"
cp "$SHOTS/menus_start.png" "$workdir/menu.png"
echo "the start menu shows"

# The first click hands the mouse to the game, whose pointer then stands at the centre.
xdotool mousemove --window "$WID" 512 384 click 1
pointer_shown() {
  shoot "$workdir/now.png" || return 1
  d=$(rmse "$workdir/now.png" "$workdir/menu.png" 24 24 512 384)
  below 0.02 "$d"
}
wait_until -p "$VPID" pointer_shown || fail "the game's pointer did not show at the centre"

# Options, the second of three entries, lies 120 pixels below the centre. The
# options page (500 x 420 at 262, 214) covers the panel; its music bar lies at
# (372, 312).
xdotool mousemove_relative -- 0 120
options_shown() {
  shoot "$SHOTS/menus_options.png" || return 1
  d=$(rmse "$SHOTS/menus_options.png" "$workdir/menu.png" 276 27 372 312)
  below 0.1 "$d"
}
click_options() {
  xdotool click 1 2>/dev/null
  wait_until -t 5 options_shown
}
wait_until -p "$VPID" click_options || fail "the options page did not show (difference ${d:-?})"
echo "the options page shows (screenshot menus_options.png)"

# The music bar lies at (372, 312), 276 wide; held 51 pixels in, the volume is 51/276.
before=$(music_volume)
xdotool mousemove_relative -- $((372 + 50 - 512)) $((312 + 13 - 504))
xdotool mousedown 1
volume_written() { [ "$(music_volume)" = "0.18478" ]; }
wait_until -p "$VPID" volume_written
written=$?
xdotool mouseup 1
[ "$written" -eq 0 ] || fail "config.cfg holds music volume $(music_volume), not 0.18478 (before: $before)"
echo "dragging the music bar wrote music volume $(music_volume) (was $before)"

# The close button (132 x 35 at 532, 534) brings the start menu back.
xdotool mousemove_relative -- $((598 - 422)) $((551 - 325))
menu_back() {
  shoot "$workdir/now.png" || return 1
  d=$(rmse "$workdir/now.png" "$workdir/menu.png" 339 40 343 355)
  below "$d" 0.02
}
click_close() {
  xdotool click 1 2>/dev/null
  wait_until -t 5 menu_back
}
wait_until -p "$VPID" click_close || fail "the start menu did not come back (difference ${d:-?})"
echo "the close button returned to the start menu"

# New game, the first entry, 85 pixels below the centre: the intro's pictures
# cover the screen (the title and the panel are gone).
xdotool mousemove_relative -- $((512 - 598)) $((469 - 551))
intro_shown() {
  shoot "$SHOTS/menus_intro.png" || return 1
  d=$(rmse "$SHOTS/menus_intro.png" "$workdir/menu.png" 339 40 343 355)
  below 0.08 "$d"
}
click_new_game() {
  xdotool click 1 2>/dev/null
  wait_until -t 5 intro_shown
}
wait_until -p "$VPID" click_new_game || fail "the intro did not show (difference ${d:-?})"
echo "the intro shows (screenshot menus_intro.png)"
skip_intro() {
  xdotool key Escape 2>/dev/null
  wait_until -t 15 log_has "cStateGame: scene 101 entered"
}
wait_until -p "$VPID" skip_intro || fail "the new game did not enter scene 101 after the intro"
log_has "File intro.csv not found" && fail "the intro's text was not found"
echo "after the intro the new game entered scene 101"
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
