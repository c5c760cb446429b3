#!/usr/bin/env bash
# Quitting in the real program on a virtual X server with the sample world.
# A new game, the welcome confirmed and a walk of the hero; Escape opens the
# game menu, Quit asks in the confirmation box, Yes saves "lastsave" and the
# start menu shows (title picture and panel). Continue brings the game back
# as it was quit: the hero stands where he walked, in the same view, and no
# welcome window holds a new game. A second quit keeps the first one's save
# as "save_lastsave_back.game". New game then plays the intro and begins the
# new game in the airport (scene 158) with its hero in view. Every step waits
# for what it checks (tests/wait.sh); a screenshot of each is kept.
# usage: quit_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1 SHOTS=$2
FAIL_PREFIX=quit FAIL_SHOTS="screen scene game_menu sure menu hero"
source "$(dirname "$0")/../xvfb.sh"
source "$(dirname "$0")/hero_shown.sh"

count_of() { log_text | grep -cF -- "$1"; }
more_than() { [ "$(count_of "$1")" -gt "$2" ]; }
away() { move_to 900 700; }
SAVES=""

# quit: Escape opens the game menu (340 x 240 in the middle of the window),
# its fourth entry (y 419 to 449) the confirmation box (420 x 200 at 302,
# 284), its yes button (120 x 35 at 387, 394) saves "lastsave" and the start
# menu shows.
quit() {
  local saved
  away
  settled scene 400 300 300 200 || fail "the scene did not come to rest"
  hold_key Escape appears game_menu "$workdir/scene.png" 340 240 342 264 ||
    fail "Escape did not open the game menu (difference ${D:-?})"
  mark_click_time
  point_at 512 434
  click_once
  appears sure "$workdir/game_menu.png" 420 200 302 284 || fail "Quit did not ask first (difference ${D:-?})"
  mark_click_time
  keep_shot "$workdir/sure.png" "$SHOTS" "quit_$1_question.png"
  saved=$(count_of "save_lastsave.game")
  point_at 447 411
  click_once
  wait_until -p "$VPID" more_than "save_lastsave.game" "$saved" || fail "Yes wrote no lastsave"
  log_has "could not be saved" && fail "the quit's save failed"
  wait_until -p "$VPID" start_menu_on_screen || fail "the start menu did not show after the quit (title ${TITLE:-?}, panel ${PANEL:-?})"
  mark_click_time
  keep_shot "$workdir/menu.png" "$SHOTS" "quit_$1_start_menu.png"
  echo "Yes saved lastsave and the start menu shows (screenshot quit_$1_start_menu.png)"
}

# ---- a new game, a walk ----------------------------------------------------------
start_game
SAVES="$USER_FOLDER/save"
autorepeat_off
enter_new_game
confirm_welcome
away
# The hero walks to cell (25, 31) of the courtyard's first view.
cell_point 25 31
scene_click "$PX" "$PY" 300 log_has "hero arrived at 101_" || fail "the hero did not walk"
away
wait_until -p "$VPID" hero_shown "$workdir/walked.png" || fail "the hero is not seen after his walk"
WALKED_X=$HERO_X WALKED_Y=$HERO_Y
keep_shot "$workdir/walked.png" "$SHOTS" quit_01_walked.png
echo "the hero walked; he stands at ($WALKED_X, $WALKED_Y) of the window"

# ---- quit, then Continue -----------------------------------------------------------
quit 02
[ -s "$SAVES/save_lastsave.game" ] || fail "no save_lastsave.game in $SAVES"
[ -e "$SAVES/save_lastsave_back.game" ] && fail "a backup without an earlier quit"
cp "$SAVES/save_lastsave.game" "$workdir/first_lastsave.game"
entered=$(count_of "cStateGame: scene 101 entered")
# Five entries with a lastsave: New game, Continue (y 446 to 481), Load, Options, Quit.
point_at 512 463
click_once
wait_until -p "$VPID" log_has "Saved game lastsave loaded" || fail "Continue did not load lastsave"
wait_until -p "$VPID" more_than "cStateGame: scene 101 entered" "$entered" || fail "Continue did not enter scene 101"
away
wait_until -p "$VPID" hero_shown "$workdir/continued.png" || fail "the hero is not seen after Continue"
keep_shot "$workdir/continued.png" "$SHOTS" quit_03_continued.png
dx=$((HERO_X - WALKED_X)) dy=$((HERO_Y - WALKED_Y))
[ "${dx#-}" -le 12 ] && [ "${dy#-}" -le 12 ] ||
  fail "after Continue the hero stands at ($HERO_X, $HERO_Y), not where he walked ($WALKED_X, $WALKED_Y)"
welcome_shown && fail "Continue began a new game: the welcome window shows"
echo "Continue brought the game back: the hero stands where he walked (screenshot quit_03_continued.png)"

# ---- a second quit keeps the first one's save ----------------------------------------
quit 04
cmp -s "$SAVES/save_lastsave_back.game" "$workdir/first_lastsave.game" ||
  fail "save_lastsave_back.game is not the first quit's save"
echo "the second quit kept the first one's save as save_lastsave_back.game"

# ---- New game: the intro, then the airport ---------------------------------------------
# New game is the first entry (y 411 to 446).
point_at 512 428
click_once
# The intro covers the start menu: its title gives way to the intro picture.
intro_shown() { ! start_menu_on_screen; }
wait_until -p "$VPID" intro_shown || fail "New game showed no intro"
keep_shot "$workdir/menu.png" "$SHOTS" quit_05_intro.png
log_has "cStateGame: scene 158 entered" && fail "the new game began before its intro"
xdotool keydown Escape 2>/dev/null
ESCAPE_AGAIN=$((SECONDS + 5))
wait_until -t 300 -p "$VPID" intro_text_over_or_escape_again
over=$?
xdotool keyup Escape 2>/dev/null
[ "$over" -eq 0 ] || fail "the intro's text did not end"
wait_until -t 300 -p "$VPID" log_has "cStateGame: scene 158 entered" || fail "the new game did not begin in scene 158"
away
wait_until -p "$VPID" hero_shown "$workdir/airport.png" || fail "the new game's hero is not seen in the airport"
keep_shot "$workdir/airport.png" "$SHOTS" quit_06_new_game_airport.png
echo "New game played the intro and began in the airport with the hero in view (screenshot quit_06_new_game_airport.png)"
[ -s "$SAVES/save_lastsave.game" ] || fail "the quit game's save is gone"
kill -0 "$VPID" 2>/dev/null || { wait "$VPID"; fail "velmora ended (exit status $?)"; }
