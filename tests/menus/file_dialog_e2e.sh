#!/usr/bin/env bash
# The real program on a virtual X server with the sample world, three times
# over one user folder. First: New game, F6 writes the quick save; the icon
# bar's menu icon opens the game menu, its save entry the file dialog; the
# quick save's row and the save button ask before overwriting, and yes saves
# the game from the dialog, with its thumbnail; quitting through the
# confirmation box writes "lastsave". Second: the start menu now offers
# Continue and Load; Load opens the dialog over the start menu, the row of the
# saved game and the load button bring it back into scene 101. Third:
# Continue brings back "lastsave". Every step waits for what it checks
# (tests/wait.sh).
# usage: file_dialog_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1 SHOTS=$2
FAIL_PREFIX=file_dialog FAIL_SHOTS="screen"
source "$(dirname "$0")/../xvfb.sh"

count_of() { log_text | grep -cF -- "$1"; }
more_than() { [ "$(count_of "$1")" -gt "$2" ]; }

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

# ---- first run: save from the dialog, then quit -----------------------------
start_game
SAVES="$USER_FOLDER/save"
enter_new_game
confirm_welcome
# F6 is held until its log line, without the server's repeats, so it saves once.
autorepeat_off
hold_key F6 log_has "save_quicksave.game" || fail "F6 wrote no quick save"
echo "F6 wrote the quick save"

# The icon bar's menu icon (the fifth, 80 x 80 at 5, 420) opens the game menu
# (340 x 240 in the middle of the screen).
move_to 600 650
shoot "$workdir/scene.png"
point_at 45 460
click_once
appears game_menu "$workdir/scene.png" 340 240 342 264 || fail "the game menu did not open (difference ${D:-?})"
mark_click_time
echo "the menu icon opened the game menu"

# Its first entry (y 329 to 359) opens the file dialog to save (530 x 402 at 247, 263).
point_at 512 344
click_once
appears dialog "$workdir/game_menu.png" 400 150 290 300 || fail "the save dialog did not open (difference ${D:-?})"
mark_click_time
keep_shot "$workdir/dialog.png" "$SHOTS" menus_save_dialog.png
echo "the game menu's save entry opened the file dialog (screenshot menus_save_dialog.png)"

# The first row (newest first: the quick save, y 343 to 363) names the save;
# the save button (133 x 32 at 302, 558) asks before overwriting it: the
# confirmation box (420 x 200 at 302, 284) with its yes button (120 x 35 at
# 387, 394).
# The game takes a click where its pointer stands a frame after it read the
# click: the pointer stays on the row until the row's name shows in the name
# field (50 x 14 at 318, 522, right of where the empty field's caret blinks).
point_at 450 353
click_once
wait_until -p "$VPID" changed "$workdir/pointer.png" 50 14 318 522 || fail "a click on the quick save's row did not name it"
mark_click_time
point_at 368 574
shoot "$workdir/selected.png"
click_once
appears overwrite "$workdir/selected.png" 420 200 302 284 || fail "saving over the quick save did not ask first (difference ${D:-?})"
mark_click_time
echo "saving over the quick save asks first"
saves_before=$(count_of "save_quicksave.game")
point_at 447 411
click_once
wait_until -p "$VPID" more_than "save_quicksave.game" "$saves_before" || fail "yes wrote no saved game"
mark_click_time
log_has "could not be saved" && fail "the dialog could not save"
saved=quicksave
[ -s "$SAVES/save_$saved.game" ] || fail "no save_$saved.game in $SAVES"
thumbnail() { [ "$(identify -format '%wx%h' "$SAVES/image_$saved.png" 2>/dev/null)" = "407x257" ]; }
wait_until -p "$VPID" thumbnail || fail "no 407 x 257 thumbnail image_$saved.png"
echo "the dialog saved the game over the quick save, with its thumbnail"

# Quit (the game menu's fourth entry, y 419 to 449) asks first: the
# confirmation box (420 x 200 at 302, 284) with its yes button (120 x 35 at
# 387, 394); yes writes "lastsave".
move_to 600 650
shoot "$workdir/scene.png"
point_at 45 460
click_once
appears game_menu "$workdir/scene.png" 340 240 342 264 || fail "the game menu did not open again"
mark_click_time
point_at 512 434
click_once
appears sure "$workdir/game_menu.png" 420 200 302 284 || fail "quit did not ask first (difference ${D:-?})"
mark_click_time
echo "quit asks first"
point_at 447 411
click_once
wait_until -p "$VPID" log_has "save_lastsave.game" || fail "quitting wrote no lastsave"
[ -s "$SAVES/save_lastsave.game" ] || fail "no save_lastsave.game in $SAVES"
echo "quitting wrote lastsave"

# ---- second run: Load from the start menu ------------------------------------
restart_to_start_menu
# With saves and a lastsave the start menu has five entries: New game,
# Continue, Load (centre 498), Options, Quit.
point_at 512 498
click_once
# In load mode the dialog lies at (-18, 263), its thumbnail panel beside it.
appears load_dialog "$workdir/menu.png" 400 150 40 300 || fail "Load did not open the file dialog (difference ${D:-?})"
mark_click_time
keep_shot "$workdir/load_dialog.png" "$SHOTS" menus_load_dialog.png
echo "the start menu's Load opened the file dialog (screenshot menus_load_dialog.png)"
# Newest first: lastsave in the first row, the quick save in the second
# (y 371 to 391); then the load button (133 x 32 at 37, 558).
point_at 200 381
click_once
appears thumb "$workdir/load_dialog.png" 300 200 600 360 || fail "selecting $saved showed no thumbnail (difference ${D:-?})"
mark_click_time
point_at 103 574
click_once
wait_until -p "$VPID" log_has "Saved game $saved loaded" || fail "the load button did not load $saved"
wait_until -p "$VPID" log_has "cStateGame: scene 101 entered" || fail "the loaded game did not enter scene 101"
log_has "refused" && fail "a saved game was refused"
echo "the start menu's Load brought back $saved in scene 101"

# ---- third run: Continue -------------------------------------------------------
restart_to_start_menu
point_at 512 463
click_once
wait_until -p "$VPID" log_has "Saved game lastsave loaded" || fail "Continue did not load lastsave"
wait_until -p "$VPID" log_has "cStateGame: scene 101 entered" || fail "Continue did not enter scene 101"
echo "the start menu's Continue brought back lastsave in scene 101"
kill -0 "$VPID" 2>/dev/null || { wait "$VPID"; fail "velmora ended (exit status $?)"; }
