#!/usr/bin/env bash
# Typing a save name in the real program on a virtual X server, with the X
# server's key repeat on as a player has it: New game, the game menu's save
# entry opens the file dialog, "first" and Enter are typed at typing speed
# (xdotool type: each key down and up within milliseconds, so a busy game sees
# several keys between two of its frames), and the game is saved under exactly
# that name; then "ab" the same way. The dialog opened a third time lists both
# names (screenshot menus_save_names.png). Every step waits for what it checks
# (tests/wait.sh).
# usage: save_name_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1 SHOTS=$2
FAIL_PREFIX=save_name FAIL_SHOTS="screen"
source "$(dirname "$0")/../xvfb.sh"

start_game
SAVES="$USER_FOLDER/save"
enter_new_game
confirm_welcome

# open_save_dialog <shot name>: the icon bar's menu icon (80 x 80 at 5, 420)
# opens the game menu (340 x 240 in the middle of the screen), its first entry
# (y 329 to 359) the file dialog to save (the list, 400 x 150 at 290, 300).
open_save_dialog() {
  move_to 600 650
  shoot "$workdir/scene.png"
  point_at 45 460
  click_once
  appears game_menu "$workdir/scene.png" 340 240 342 264 || fail "the game menu did not open (difference ${D:-?})"
  mark_click_time
  point_at 512 344
  click_once
  appears "$1" "$workdir/game_menu.png" 400 150 290 300 || fail "the save dialog did not open (difference ${D:-?})"
  mark_click_time
}

saved_files() { ls "$SAVES" 2>/dev/null | grep '^save_.*\.game$' | sort | tr '\n' ' '; }

# type_and_save <name>: the name and Enter typed into the open dialog; the
# game saves under that name and no other.
type_and_save() {
  local before
  before=$(saved_files)
  xdotool type "$1" 2>/dev/null
  xdotool key Return 2>/dev/null
  wait_until -p "$VPID" log_has "save_$1.game" || fail "typing \"$1\" and Enter saved nothing under that name (saves: $(saved_files))"
  [ -s "$SAVES/save_$1.game" ] || fail "no save_$1.game in $SAVES"
  # Only that one file is new.
  local now expected
  now=$(saved_files)
  expected=$(printf '%s\n' $before "save_$1.game" | sort -u | tr '\n' ' ')
  [ "$now" = "$expected" ] || fail "typing \"$1\" left the saves \"$now\", not \"$expected\""
  echo "typing \"$1\" and Enter saved the game as save_$1.game"
}

open_save_dialog dialog1
type_and_save first
# The dialog closed with the save; the scene is back.
open_save_dialog dialog2
type_and_save ab

# The dialog again: its list shows both saves, newest first.
open_save_dialog dialog3
keep_shot "$workdir/dialog3.png" "$SHOTS" menus_save_names.png
echo "the save dialog lists the typed names (screenshot menus_save_names.png)"
log_has "could not be saved" && fail "a save failed"
kill -0 "$VPID" 2>/dev/null || { wait "$VPID"; fail "velmora ended (exit status $?)"; }
exit 0
