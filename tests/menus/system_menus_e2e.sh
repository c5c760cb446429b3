#!/usr/bin/env bash
# The real program on a virtual X server with the sample world: the start
# menu's Options open the options page (screenshot); holding the mouse on the
# music bar writes the new "music volume" into the user's config.cfg; the close
# button brings the start menu back; New game runs the intro (its pictures on
# the screen), Escape skips its text and the game enters scene 101. Every step
# waits for what it checks (tests/wait.sh), never a fixed time.
# usage: system_menus_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1
SHOTS=$2
FAIL_PREFIX=system_menus FAIL_SHOTS="menu options pointer intro screen"
source "$(dirname "$0")/../xvfb.sh"

start_game

config_text() { iconv -f UTF-16LE -t UTF-8 "$USER_FOLDER/config.cfg" 2>/dev/null | tr -d '\r'; }
music_volume() { config_text | grep -A1 -F '[music volume]' | tail -n1 | tr -d ' '; }

show_start_menu
echo "the start menu shows"
take_mouse

# Options, the second of three entries, lies 120 pixels below the centre. The
# options page (500 x 420 at 262, 214) covers the panel; its music bar lies at
# (372, 312).
options_on() {  # shot: the music bar's place differs from the start menu's
  d=$(window_rmse "$1" "$workdir/menu.png" 276 27 372 312)
  below 0.1 "$d"
}
options_shown() {
  shoot "$workdir/options.png" || return 1
  options_on "$workdir/options.png"
}
point_at 512 504
click_once
wait_until -p "$VPID" options_shown || fail "the options page did not show (difference ${d:-?})"
mark_click_time
keep_shot "$workdir/options.png" "$SHOTS" menus_options.png
echo "the options page shows (screenshot menus_options.png)"

# Held 51 pixels into the music bar, the volume is 51/276.
before=$(music_volume)
point_at 422 325
xdotool mousedown 1
volume_written() { [ "$(music_volume)" = "0.18478" ]; }
wait_until -p "$VPID" volume_written
written=$?
xdotool mouseup 1
mark_click_time
[ "$written" -eq 0 ] || fail "config.cfg holds music volume $(music_volume), not 0.18478 (before: $before)"
echo "dragging the music bar wrote music volume $(music_volume) (was $before)"

# The close button (132 x 35 at 532, 534) brings the start menu back. The
# pointer is on it while the options page is still on the screen: under the
# page the start menu's Quit entry lies at the same place.
point_at 598 551
options_on "$workdir/pointer.png" || fail "the options page closed before its close button was clicked (difference $d)"
menu_back() {
  shoot "$workdir/now.png" || return 1
  d=$(window_rmse "$workdir/now.png" "$workdir/menu.png" 339 40 343 355)
  below "$d" 0.02
}
click_once
wait_until -p "$VPID" menu_back || fail "the start menu did not come back (difference ${d:-?})"
mark_click_time
echo "the close button returned to the start menu"

# New game, the first entry, 85 pixels below the centre: the intro's pictures
# cover the screen (the panel is gone).
point_at 512 469
intro_shown() {
  shoot "$workdir/intro.png" || return 1
  d=$(window_rmse "$workdir/intro.png" "$workdir/menu.png" 339 40 343 355)
  below 0.08 "$d"
}
click_once
wait_until -p "$VPID" intro_shown || fail "the intro did not show (difference ${d:-?})"
keep_shot "$workdir/intro.png" "$SHOTS" menus_intro.png
echo "the intro shows (screenshot menus_intro.png)"
skip_intro || fail "the new game did not enter scene 101 after the intro"
log_has "File intro.csv not found" && fail "the intro's text was not found"
echo "after the intro the new game entered scene 101"
kill -0 "$VPID" 2>/dev/null || { wait "$VPID"; fail "velmora ended after entering scene 101 (exit status $?)"; }
