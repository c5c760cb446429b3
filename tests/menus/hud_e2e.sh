#!/usr/bin/env bash
# The hero's menus in the real program on a virtual X server with the sample
# world, a screenshot kept at every step: a new game shows the welcome
# window, whose button lets the game go on; the bin by the courtyard's path
# opens when the hero steps beside it, and a talk with Anna begun while it is
# open closes it with its sandwich still inside (opened again, the bin looks
# as before); the box icon opens the suitcase; a click on the hero opens
# the action menu; the path to the cafe, whose counter opens the shop, which
# sells the book (the hero's script logs the item taken). Every step waits
# for what it checks (tests/wait.sh), never a fixed time.
# usage: hud_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1
SHOTS=$2
FAIL_PREFIX=hud FAIL_SHOTS="welcome case_check suitcase bin talk reopened actions pointer cafe shop now"
source "$(dirname "$0")/../xvfb.sh"

# Window points (of 1024 x 768). With the view scrolled to its right end the
# courtyard's cells lie 460 pixels left of where the first view has them
# (cell_point): the bin (cell 31, 29) stands at (180, 480); Anna, the hero
# beside the bin (cell 31, 28) and a lawn cell (36, 30) are found from their
# cells. With the view at its left end they lie 300 pixels right of where the
# first view has them: the path to the cafe leaves through the cells (1..16,
# 26..29), and the middle of (15, 27) is where the search for the exit's
# pointer begins. (The view scrolls two cells, 80 pixels, a step and stops at
# the last step inside its bounds, so where an end lies depends on the cell the
# view was first put on; the first view of a new game is always the same.) In
# the cafe, scrolled right, its counter (cell 22, 15) stands at (460, 300).
BIN_X=180 BIN_Y=480
scrolled_cell_point() { cell_point "$1" "$2"; PX=$((PX - 460)); }
scrolled_cell_point 31 28
HERO_X=$PX HERO_Y=$((PY - 25))
scrolled_cell_point 36 30
LAWN_X=$PX LAWN_Y=$PY
cell_point 15 27
EXIT_X=$((PX + 300)) EXIT_Y=$PY
COUNTER_X=460 COUNTER_Y=300
# The welcome window (328 x 155) and the conversation box or action menu
# (550 wide) in the middle; the suitcase slides in at (80, 164), the bin
# (310 x 480) at (594, 144), the shop's shelf (460 x 460) at (564, 154).
WELCOME="328 155 348 307"
MIDDLE="550 120 237 256"
SUITCASE="200 200 150 300"
BIN="300 460 600 150"
SHELF="460 460 564 154"
AWAY_X=900 AWAY_Y=700

# settled, at_rest, scroll_to_end, shows and point_at_exit come from
# tests/xvfb.sh.
# gone <shot> <w> <h> <x> <y>: waits until that part differs from the shot.
gone() { wait_until -p "$VPID" changed "$@"; }
away() { move_to $AWAY_X $AWAY_Y; }
# escape_closes <shot> <w> <h> <x> <y>: Escape held until that part of the
# window differs from the shot (a tap can fall between two of the game's
# looks at the keyboard).
escape_closes() {
  local rc
  xdotool keydown Escape
  gone "$@"
  rc=$?
  xdotool keyup Escape
  return $rc
}

start_game
# Escape is held until what it closes is gone: without the server's repeats
# it acts once (a repeat closed the bin and then opened the game menu).
autorepeat_off
enter_new_game

# ---- 1. the welcome window holds the new game -----------------------------
move_to $AWAY_X $AWAY_Y
wait_until -p "$VPID" welcome_shown || fail "the welcome window did not show (mean colour ${WELCOME_RGB:-none})"
settled welcome $WELCOME || fail "the screen did not come to rest after the new game"
log_has "welcome confirmed" && fail "the welcome was confirmed before its button was clicked"
keep_shot "$workdir/welcome.png" "$SHOTS" hud_1_welcome.png
confirm_welcome
move_to $AWAY_X $AWAY_Y
gone "$workdir/welcome.png" $WELCOME || fail "the welcome window stayed on the screen"
settled courtyard $SUITCASE || fail "the courtyard did not come to rest"
echo "the welcome window showed; its button let the game go on"

# ---- 2. the bin, and a talk with Anna while it is open --------------------
# First after the welcome: Anna waits in the courtyard only until nine, and
# the game's clock runs on however slowly the machine lets this script go.
scroll_to_end 1023 384
settled before_bin $BIN
scene_click $BIN_X $BIN_Y 120 log_has "the bin opens" || fail "a use click on the bin did not open it"
away
gone "$workdir/before_bin.png" $BIN || fail "the bin's box did not show"
settled bin $BIN || fail "the bin did not come to rest"
keep_shot "$workdir/bin.png" "$SHOTS" hud_2_bin.png
echo "the bin opened"
settled before_talk $MIDDLE
# Her body, 25 pixels above the middle of the cell her script last noted.
wait_until -p "$VPID" person_cell anna "wait at 101_courtyard" || fail "Anna did not come to wait in the courtyard"
person_cell anna
scrolled_cell_point "$CELL_X" "$CELL_Y"
click_at $PX $((PY - 25))
gone "$workdir/before_talk.png" $MIDDLE || fail "a click on Anna did not start a talk"
away
gone "$workdir/bin.png" $BIN || fail "the talk left the bin open"
settled talk $MIDDLE || fail "the talk did not come to rest"
keep_shot "$workdir/talk.png" "$SHOTS" hud_3_talk.png
# Her greeting's lines (one line each: the continue button at (657, 331))
# until the answer choice, whose last row (goodbye) ends the talk.
next_line() {
  click_at 657 331
  wait_until -t 10 log_has "anna offers her topics"
}
away
wait_until -p "$VPID" next_line || fail "the talk did not come to its answer choice"
settled choice $MIDDLE || fail "the answer choice did not come to rest"
# The middle of goodbye's row (the rows, 25 high, begin at 372, 276), once the
# game draws its pointer there; then the list's top edge, which neither the
# pointer nor a row's highlight reaches, goes with the list.
point_at 420 338
click_once
gone "$workdir/choice.png" 300 16 360 258 || fail "goodbye did not end the talk"
away
echo "a talk with Anna closed the bin"
# The hero steps away and opens the bin again: it looks as it did, sandwich
# and all.
away
scene_click $LAWN_X $LAWN_Y 120 log_has "hero arrived at 101_036_030" || fail "the hero did not step away from the bin"
away
scene_click $BIN_X $BIN_Y 120 log_count_above "the bin opens" 1 || fail "the bin did not open again"
away
gone "$workdir/before_bin.png" $BIN || fail "the bin's box did not show again"
settled reopened $BIN || fail "the bin did not come to rest again"
d=$(region_rmse "$workdir/reopened.png" "$workdir/bin.png" $BIN $((WX + 600)) $((WY + 150)))
below "$d" 0.02 || fail "the bin opened again does not look as before the talk (difference $d)"
keep_shot "$workdir/reopened.png" "$SHOTS" hud_4_bin_again.png
escape_closes "$workdir/reopened.png" $BIN || fail "Escape did not close the bin"
echo "the bin kept its sandwich (difference $d)"

# ---- 3. the box icon opens the suitcase -----------------------------------
# The suitcase is told by its own picture: the leather of its right side (40
# x 200 at 406, 60 of koffer.png, drawn with its corner at 80, 164), which no
# item covers. Persons walking through the courtyard behind it do not count.
suitcase_shown() {
  shoot "$workdir/case_check.png" &&
    shows "$workdir/case_check.png" menu_inventory koffer.png 80 164 40 200 406 60
}
suitcase_gone() {
  shoot "$workdir/case_check.png" &&
    ! shows "$workdir/case_check.png" menu_inventory koffer.png 80 164 40 200 406 60
}
suitcase_gone || fail "the suitcase showed before the box icon was clicked"
click_at 45 140
wait_until -p "$VPID" suitcase_shown || fail "the box icon did not open the suitcase"
away
log_has "leaving the courtyard" && fail "the click on the box icon reached the scene"
settled suitcase $SUITCASE || fail "the suitcase did not come to rest"
keep_shot "$workdir/suitcase.png" "$SHOTS" hud_5_suitcase.png
hold_key Escape suitcase_gone || fail "Escape did not close the suitcase"
echo "the box icon opened the suitcase; Escape closed it"

# ---- 4. a click on the hero opens the action menu -------------------------
settled before_actions $MIDDLE
click_at $HERO_X $HERO_Y
gone "$workdir/before_actions.png" $MIDDLE || fail "a click on the hero did not open the action menu"
away
settled actions $MIDDLE || fail "the action menu did not come to rest"
keep_shot "$workdir/actions.png" "$SHOTS" hud_6_action_menu.png
escape_closes "$workdir/actions.png" $MIDDLE || fail "Escape did not close the action menu"
echo "a click on the hero opened the action menu"

# ---- 5. the cafe: the counter's shop sells the book -----------------------
scroll_to_end 0 700
# The exit is found by the game's own pointer, as a player finds it: a point
# near the path's end where it shows the exit's arrow.
point_at_exit $EXIT_X $EXIT_Y
keep_shot "$workdir/pointer.png" "$SHOTS" hud_7_exit_pointer.png
click_once
wait_until -t 360 -p "$VPID" log_has "cStateGame: scene 103 entered" || fail "the path did not lead to the cafe"
away
scroll_to_end 1023 384
settled cafe $SHELF
scene_click $COUNTER_X $COUNTER_Y 240 log_has "the counter opens the shop" || fail "the hero did not reach the counter"
away
gone "$workdir/cafe.png" $SHELF || fail "the shop's shelf did not show"
settled shop $SHELF || fail "the shop did not come to rest"
keep_shot "$workdir/shop.png" "$SHOTS" hud_8_shop.png
# The book is the shelf's first offer, at (+40, +30).
click_at $((564 + 60)) $((154 + 50))
wait_until -p "$VPID" log_has "hero took item 1" || fail "the shop did not sell the book"
away
gone "$workdir/shop.png" $SHELF || fail "the sold book stayed on the shelf"
settled bought $SHELF
keep_shot "$workdir/bought.png" "$SHOTS" hud_9_book_bought.png
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
echo "the shop sold the book"
