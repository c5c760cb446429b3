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
FAIL_PREFIX=hud FAIL_SHOTS="welcome courtyard suitcase bin talk reopened actions scroll cafe shop now screen"
# The new game begins at six (see step 2).
START_SETTINGS="hour=6 min=0"
source "$(dirname "$0")/../xvfb.sh"

# Window points (of 1024 x 768). With the view scrolled to its right end the
# courtyard's bin (cell 31, 29) stands at (180, 480), Anna, come from the cafe
# at eight, waits with her feet at (300, 460), the hero stands beside the bin
# at (180, 460), and a lawn cell
# (36, 30) lies at (340, 600). With the view at its left end the path to the
# cafe (cell 16, 26) leaves at (460, 120). In the cafe, scrolled right, its
# counter (cell 22, 15) stands at (460, 300).
BIN_X=180 BIN_Y=480
ANNA_X=300 ANNA_Y=430
HERO_X=180 HERO_Y=430
LAWN_X=340 LAWN_Y=600
EXIT_X=460 EXIT_Y=120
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

# settled <name> <w> <h> <x> <y>: shoots until two shots in a row agree in
# that part of the window; the last one is $workdir/<name>.png.
settled() {
  local shot="$workdir/$1.png"
  shift
  shoot "$shot" || return 1
  again() {
    local d
    shoot "$workdir/again.png" || return 1
    d=$(region_rmse "$workdir/again.png" "$shot" "$1" "$2" "$3" "$4" $((WX + $3)) $((WY + $4)))
    cp "$workdir/again.png" "$shot"
    below "$d" 0.005
  }
  wait_until -p "$VPID" again "$@"
}
# like <shot> <w> <h> <x> <y>: a new shot ($workdir/now.png) looks as the
# earlier one in that part of the window.
like() {
  local d
  shoot "$workdir/now.png" || return 1
  d=$(region_rmse "$workdir/now.png" "$1" "$2" "$3" "$4" "$5" $((WX + $4)) $((WY + $5)))
  below "$d" 0.03
}
# gone <shot> <w> <h> <x> <y>: waits until that part differs from the shot.
gone() { wait_until -p "$VPID" changed "$@"; }
away() { move_to $AWAY_X $AWAY_Y; }
# at_rest <w> <h> <x> <y>: four shots in a row agree in that part of the
# window (a slow frame on a busy machine is not taken for the end of a scroll).
at_rest() {
  settled rest1 "$@" && settled rest2 "$@" && settled rest3 "$@" &&
    below "$(region_rmse "$workdir/rest3.png" "$workdir/rest1.png" "$1" "$2" "$3" "$4" $((WX + $3)) $((WY + $4)))" 0.005
}
# scroll_to_end <x> <y>: the pointer at an edge (off the icon bar, which takes
# the mouse from the scene) until the view rests.
scroll_to_end() {
  settled before_scroll 400 300 300 200
  move_to "$1" "$2"
  # Four agreeing shots taken before the game has seen the pointer at the edge
  # would pass for the end: the view has to start moving first (a view that
  # already stands at its end does not).
  wait_until -t 30 -p "$VPID" changed "$workdir/before_scroll.png" 400 300 300 200 ||
    echo "the view stood at its end already"
  wait_until -p "$VPID" at_rest 400 300 300 200 || fail "the view did not come to rest at its end"
  move_to $AWAY_X $AWAY_Y
}
count_log() { log_text | grep -cF -- "$1"; }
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
# At six Anna still sleeps in the cafe: she is not in the courtyard yet.
log_has "anna: on_init in 101" && fail "Anna was in the courtyard at the start (the game did not begin at six)"
echo "the welcome window showed; its button let the game go on"

# ---- 2. the bin, and a talk with Anna while it is open --------------------
# The game's clock runs on however slowly the machine lets this script go,
# and Anna waits in the courtyard only from eight to nine. So the new game
# begins at six (START_SETTINGS, before she comes from the cafe): the bin is
# opened, looked at and closed first; then the script waits for the log to
# say she waits at her place, opens the bin again and clicks on her at once.
# What follows her arrival is a few clicks, never the slow screenshot work.
scroll_to_end 1023 384
settled before_bin $BIN
click_at $BIN_X $BIN_Y
wait_until -t 120 -p "$VPID" log_has "the bin opens" || fail "a use click on the bin did not open it"
away
gone "$workdir/before_bin.png" $BIN || fail "the bin's box did not show"
settled bin $BIN || fail "the bin did not come to rest"
keep_shot "$workdir/bin.png" "$SHOTS" hud_2_bin.png
echo "the bin opened"
escape_closes "$workdir/bin.png" $BIN || fail "Escape did not close the bin"
# The hero steps aside onto the lawn, so the next use click walks him back.
away
click_at $LAWN_X $LAWN_Y
wait_until -t 120 -p "$VPID" log_has "hero arrived at 101_036_0" || fail "the hero did not step away from the bin"
away
wait_until -t 900 -p "$VPID" log_has "anna: wait at 101_courtyard" || fail "Anna did not come to wait in the courtyard"
echo "Anna waits in the courtyard"
click_at $BIN_X $BIN_Y
wait_until -t 120 -p "$VPID" eval '[ "$(count_log "the bin opens")" -ge 2 ]' || fail "the bin did not open before the talk"
away
wait_until -p "$VPID" like "$workdir/bin.png" $BIN || fail "the bin opened before the talk does not look as at first"
settled before_talk $MIDDLE
click_at $ANNA_X $ANNA_Y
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
click_at 377 336
gone "$workdir/choice.png" $MIDDLE || fail "goodbye did not end the talk"
away
echo "a talk with Anna closed the bin"
# The hero steps away and opens the bin again: it looks as it did, sandwich
# and all.
away
click_at $LAWN_X $LAWN_Y
wait_until -t 120 -p "$VPID" eval '[ "$(count_log "hero arrived at 101_036_0")" -ge 2 ]' ||
  fail "the hero did not step away from the bin after the talk"
away
click_at $BIN_X $BIN_Y
wait_until -t 120 -p "$VPID" eval '[ "$(count_log "the bin opens")" -ge 3 ]' || fail "the bin did not open again"
away
gone "$workdir/before_bin.png" $BIN || fail "the bin's box did not show again"
settled reopened $BIN || fail "the bin did not come to rest again"
d=$(region_rmse "$workdir/reopened.png" "$workdir/bin.png" $BIN $((WX + 600)) $((WY + 150)))
below "$d" 0.02 || fail "the bin opened again does not look as before the talk (difference $d)"
keep_shot "$workdir/reopened.png" "$SHOTS" hud_4_bin_again.png
escape_closes "$workdir/reopened.png" $BIN || fail "Escape did not close the bin"
echo "the bin kept its sandwich (difference $d)"

# ---- 3. the box icon opens the suitcase -----------------------------------
settled courtyard $SUITCASE
click_at 45 140
gone "$workdir/courtyard.png" $SUITCASE || fail "the box icon did not open the suitcase"
away
log_has "leaving the courtyard" && fail "the click on the box icon reached the scene"
settled suitcase $SUITCASE || fail "the suitcase did not come to rest"
keep_shot "$workdir/suitcase.png" "$SHOTS" hud_5_suitcase.png
escape_closes "$workdir/suitcase.png" $SUITCASE || fail "Escape did not close the suitcase"
wait_until -p "$VPID" like "$workdir/courtyard.png" $SUITCASE || fail "the suitcase stayed on the screen"
echo "the box icon opened the suitcase"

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
click_at $EXIT_X $EXIT_Y
wait_until -t 360 -p "$VPID" log_has "cStateGame: scene 103 entered" || fail "the path did not lead to the cafe"
away
scroll_to_end 1023 384
settled cafe $SHELF
click_at $COUNTER_X $COUNTER_Y
wait_until -t 240 -p "$VPID" log_has "the counter opens the shop" || fail "the hero did not reach the counter"
away
gone "$workdir/cafe.png" $SHELF || fail "the shop's shelf did not show"
settled shop $SHELF || fail "the shop did not come to rest"
keep_shot "$workdir/shop.png" "$SHOTS" hud_7_shop.png
# The book is the shelf's first offer, at (+40, +30).
click_at $((564 + 60)) $((154 + 50))
wait_until -p "$VPID" log_has "hero took item 1" || fail "the shop did not sell the book"
away
gone "$workdir/shop.png" $SHELF || fail "the sold book stayed on the shelf"
settled bought $SHELF
keep_shot "$workdir/bought.png" "$SHOTS" hud_8_book_bought.png
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
echo "the shop sold the book"
