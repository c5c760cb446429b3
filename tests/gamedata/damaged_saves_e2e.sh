#!/usr/bin/env bash
# The real program on a virtual X server with the sample world: damaged saves
# through every road of loading, and the game goes on. First run: New game,
# F6 writes the quick save; F7 is refused with the quick save damaged (a
# scene that cannot be entered), with a folder and with a FIFO in its place,
# and the game stays in scene 101; the game menu's load dialog refuses a
# damaged save (the hero given another person's prototype), stays open and
# says so; closed, the game goes on and F6 saves it again. Second run: a
# damaged "lastsave": Continue is refused and the start menu stays. Every step
# waits for what it checks (tests/wait.sh).
# usage: damaged_saves_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1 SHOTS=$2
FAIL_PREFIX=damaged_saves FAIL_SHOTS="scene dialog refused menu"
source "$(dirname "$0")/../xvfb.sh"

count_of() { log_text | grep -cF -- "$1"; }
more_than() { [ "$(count_of "$1")" -gt "$2" ]; }

# damage <save> <copy> <text> <replacement>: a copy of a save (UTF-16LE) with
# the first <text> of each line replaced.
damage() {
  iconv -f UTF-16LE -t UTF-8 "$1" | sed "s|$3|$4|" | iconv -f UTF-8 -t UTF-16LE >"$2.part" && mv "$2.part" "$2"
}

# The program again over the same user folder, up to its start menu with the
# mouse handed to the game (pointer at the centre).
restart_to_start_menu() {
  kill "$VPID" 2>/dev/null
  wait "$VPID" 2>/dev/null
  rm -f "$LOG"
  start_velmora "$VELMORA"
  wait_for_window
  wait_for_log "$STARTED_LINE" || fail "the second start-up did not reach the input process"
  window_origin
  show_start_menu
  take_mouse
}

# ---- first run: F7 and the load dialog ----------------------------------------
start_game
SAVES="$USER_FOLDER/save"
QUICK="$SAVES/save_quicksave.game"
enter_new_game
confirm_welcome
autorepeat_off
move_to 512 600
hold_key F6 log_has "Game saved to" || fail "F6 wrote no quick save"
[ -s "$QUICK" ] || fail "no save_quicksave.game in $SAVES"
cp "$QUICK" "$workdir/good.game"
entered=$(count_of "cStateGame: scene 101 entered")
echo "F6 wrote the quick save"

# F7 on each damaged quick save: refused with its line, no scene entered.
refused_f7() {
  local what=$1 line="Saved game quicksave refused: $2" before
  before=$(count_of "$line")
  hold_key F7 more_than "$line" "$before" || fail "F7 on $what was not refused with \"$line\""
  [ "$(count_of "cStateGame: scene 101 entered")" = "$entered" ] || fail "F7 on $what left the scene"
  kill -0 "$VPID" 2>/dev/null || fail "velmora ended after F7 on $what"
  echo "F7 on $what: refused, the game goes on in scene 101"
}
damage "$workdir/good.game" "$QUICK" "Map #;101;" "Map #;999;"
refused_f7 "a save of scene 999" "scene 999 is no scene of the game"
wait_until -p "$VPID" lawn_shown || fail "the courtyard does not show after F7 (mean colour ${RGB:-?})"
keep_shot "$workdir/scene.png" "$SHOTS" damaged_saves_after_f7.png
rm -f "$QUICK"
mkdir -p "$QUICK/inside"
refused_f7 "a folder" "it is not a regular file"
rm -rf "$QUICK"
mkfifo "$QUICK"
refused_f7 "a FIFO" "it is not a regular file"
rm -f "$QUICK"
cp "$workdir/good.game" "$QUICK"

# The load dialog: the game menu (the menu icon, 80 x 80 at 5, 420), its load
# entry (the second, y 359 to 389) opens the dialog in load mode at (-18, 263).
# The damaged save is the newest: the first row (y 343 to 363).
damage "$workdir/good.game" "$SAVES/save_broken.game" "Character;130;130;" "Character;130;3;"
move_to 600 650
wait_until -p "$VPID" lawn_shown || fail "the courtyard does not show before the game menu"
point_at 45 460
click_once
appears game_menu "$workdir/scene.png" 340 240 342 264 || fail "the game menu did not open (difference ${D:-?})"
mark_click_time
point_at 512 374
click_once
appears dialog "$workdir/game_menu.png" 400 150 40 300 || fail "the load dialog did not open (difference ${D:-?})"
mark_click_time
point_at 200 353
click_once
wait_until -p "$VPID" changed "$workdir/pointer.png" 50 14 55 522 || fail "a click on the first row did not name the save"
mark_click_time
# The load button (133 x 32 at 37, 558).
point_at 103 574
shoot "$workdir/before_load.png"
line="Saved game broken refused: the hero (person 130) has prototype 3"
click_once
wait_until -p "$VPID" log_has "$line" || fail "the dialog's load was not refused with \"$line\""
# The dialog stays, and says in the bar at its top (at 42, 295) that the save
# cannot be loaded.
wait_until -p "$VPID" changed "$workdir/before_load.png" 240 16 42 295 || fail "the dialog does not say the save was refused"
cp "$workdir/now.png" "$workdir/refused.png"
keep_shot "$workdir/refused.png" "$SHOTS" damaged_saves_dialog.png
log_has "Saved game broken loaded" && fail "the damaged save was loaded"
[ "$(count_of "cStateGame: scene 101 entered")" = "$entered" ] || fail "the dialog's load left the scene"
echo "the load dialog refused the damaged save and stays open (screenshot damaged_saves_dialog.png)"
# The close button (133 x 32 at 318, 558) gives the game back; F6 saves it.
mark_click_time
point_at 384 574
click_once
move_to 600 650
wait_until -p "$VPID" lawn_shown || fail "the courtyard does not show after closing the dialog"
saved=$(count_of "Game saved to")
hold_key F6 more_than "Game saved to" "$saved" || fail "F6 did not save the game after the refusals"
keep_shot "$workdir/scene.png" "$SHOTS" damaged_saves_game_goes_on.png
echo "the game goes on after the refusals: F6 saved it again"

# ---- second run: Continue on a damaged lastsave ----------------------------------
damage "$workdir/good.game" "$SAVES/save_lastsave.game" "Map #;101;" "Map #;999;"
restart_to_start_menu
# Five entries: New game, Continue (centre 463), Load, Options, Quit.
point_at 512 463
click_once
wait_until -p "$VPID" log_has "Saved game lastsave refused: scene 999 is no scene of the game" ||
  fail "Continue on a damaged lastsave was not refused"
move_to 700 700
wait_until -p "$VPID" start_menu_on_screen || fail "the start menu does not show after the refused Continue"
keep_shot "$workdir/menu.png" "$SHOTS" damaged_saves_continue.png
log_has "cStateGame: scene" && fail "Continue entered a scene"
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
echo "Continue refused the damaged lastsave; the start menu stays (screenshot damaged_saves_continue.png)"
