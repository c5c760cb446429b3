#!/usr/bin/env bash
# The whole game from New game to the first exam's certificate in the real
# program on a virtual X server with the sample world, played with the mouse
# and the keys only; a screenshot of every step is kept. The welcome window's
# button lets the game go on; the box icon opens the suitcase the tutorial
# points at; a click on Anna, who waits in the courtyard from eight to nine,
# starts a talk and she tells about the exam; the path to the cafe, whose
# counter's shop sells the book; the mail icon opens the letter bag and its
# first row the welcome letter; back through the courtyard up to the lecture
# hall; the clock panel's jumps on to Friday morning, the exam at ten; the
# exam desk opens the quiz, its three questions answered right bring the
# certificate. The log has no Lua error.
#
# Nothing depends on how fast this script runs beside the game's clock (about
# two seconds a game minute): every step waits for the log line or the
# screenshot that shows it is done; Anna is clicked once the log says she
# waits at her place (if she left before the talk, the clock jumps to the
# next morning and she is met then); the cells of a scene are found from a
# walk the hero's script logs; the clock's jumps are read back from the log,
# which says the day and time each one reached.
# usage: play_through_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1
SHOTS=$2
FAIL_PREFIX=play FAIL_SHOTS="screen welcome courtyard suitcase talk shop letter hall panel quiz"
source "$(dirname "$0")/../xvfb.sh"

# Window points (of 1024 x 768). The scenes' cells are found from the hero's
# walks (calibrate below), never from fixed points: where a view scrolled to
# an end stands depends on where it began.
# The welcome window (328 x 155) and the conversation box (550 wide) in the
# middle; the suitcase slides in at (80, 164); the shop's shelf (460 x 460)
# at (564, 154); the letter bag (620 x 460) at (202, 154) and a letter
# (361 x 490) at (331, 139); the quiz (700 x 560) at (162, 104).
WELCOME="328 155 348 307"
MIDDLE="550 120 237 256"
SUITCASE="200 200 150 300"
SHELF="460 460 564 154"
QUIZ="400 300 312 234"
# The conversation: its continue button, the answer choice's rows (25 pixels
# apart from 288; the middle of their text).
CONTINUE="657 331"
row() { echo "410 $((288 + 25 * $1))"; }
# The clock panel (150, 4): its fast run (+60 minutes) and the jump panel's
# button; the jumps +3 and +24 and the panel they lie on.
FAST_RUN="185 28"
JUMPS="450 74"
PLUS3="260 131"
PLUS24="380 159"
JUMP_PANEL="250 95 200 100"
AWAY="900 700"

# away: the game's pointer off every menu, waited for until the game draws it
# there (the 32 x 32 part around it changes): the game has then read every
# click sent before, and a screenshot shows what they did. Off the scene's
# cells (the cafe is small) the game draws no pointer: after half a minute
# the test goes on, each step waiting for what it checks anyway.
away() {
  [ "$GX $GY" = "$AWAY" ] && return
  shoot "$workdir/before_away.png"
  move_to $AWAY
  set -- $AWAY
  wait_until -t 30 -p "$VPID" changed "$workdir/before_away.png" 32 32 $(($1 - 8)) $(($2 - 8))
  [ $? -eq 2 ] && fail "velmora ended"
  mark_click_time
}
# click <x> <y>: the game's pointer there and a click (xvfb.sh's click_at).
click() { click_at "$1" "$2"; }
# click_until <x> <y> <check...>: a click there, sent again while the check
# fails for twenty seconds after it (six times at most). A click the game
# took shows at once (the check is a log line the click writes, or the screen
# it changes); once in a while a click on a menu is not taken, and the player
# clicks again.
click_until() {
  local x=$1 y=$2 try
  shift 2
  for try in 1 2 3 4 5 6; do
    click "$x" "$y"
    wait_until -t 20 -p "$VPID" "$@" && { mark_click_time; return 0; }
    echo "the click at ($x, $y) was not taken: again"
  done
  return 1
}
# gone <shot> <w> <h> <x> <y>: waits until that part differs from the shot.
gone() { wait_until -p "$VPID" changed "$@"; }
# hold_escape_until_gone <shot> <w> <h> <x> <y>: Escape held until that part
# of the window differs from the shot.
hold_escape_until_gone() { hold_key Escape changed "$@"; }
# Each step says when it began (seconds into the run), to show where a slow run spends its time.
step() { echo "---- [${SECONDS} s] $*"; }

start_game
autorepeat_off
enter_new_game

# ---- 1. the welcome window holds the new game -------------------------------
step "the welcome window"
away
wait_until -p "$VPID" welcome_shown || fail "the welcome window did not show (mean colour ${WELCOME_RGB:-none})"
settled welcome $WELCOME || fail "the screen did not come to rest after the new game"
log_has "welcome confirmed" && fail "the welcome was confirmed before its button was clicked"
keep_shot "$workdir/welcome.png" "$SHOTS" play_01_welcome.png
confirm_welcome
away
gone "$workdir/welcome.png" $WELCOME || fail "the welcome window stayed on the screen"
settled courtyard $SUITCASE || fail "the courtyard did not come to rest"

# ---- the suitcase the tutorial points at -------------------------------------
# Until it is opened the tutorial's arrow holds the clock panel's buttons.
SUITCASE_SEEN=0
open_suitcase() {
  [ "$SUITCASE_SEEN" -eq 1 ] && return
  SUITCASE_SEEN=1
  step "the suitcase"
  settled courtyard $SUITCASE || fail "the scene did not come to rest before the suitcase"
  click 45 140
  gone "$workdir/courtyard.png" $SUITCASE || fail "the box icon did not open the suitcase"
  away
  settled suitcase $SUITCASE || fail "the suitcase did not come to rest"
  keep_shot "$workdir/suitcase.png" "$SHOTS" play_05_suitcase.png
  hold_escape_until_gone "$workdir/suitcase.png" $SUITCASE || fail "Escape did not close the suitcase"
  wait_until -p "$VPID" at_rest $SUITCASE || fail "the scene did not come to rest after the suitcase"
}

# ---- the clock panel's jumps --------------------------------------------------
# The log line of the last jump: "now day D at HH:MM" -> "D HH".
JUMP_LINE="clock panel: "
last_jump() {
  log_text | grep -F -- "$JUMP_LINE" | tail -n1 | sed -n 's/.*now day \([0-9]*\) at \([0-9]*\):.*/\1 \2/p'
}
panel_open() {
  settled panel_before $JUMP_PANEL
  click $JUMPS
  away
  wait_until -p "$VPID" changed "$workdir/panel_before.png" $JUMP_PANEL || fail "the clock's jump panel did not open"
  settled panel $JUMP_PANEL || fail "the jump panel did not come to rest"
}
panel_close() {
  click $JUMPS
  away
  wait_until -p "$VPID" changed "$workdir/panel.png" $JUMP_PANEL || fail "the clock's jump panel did not close"
}
# jump <x> <y>: one jump, waited for in the log (the game writes the line in
# the frame that reads the click; while the light of dusk or dawn changes the
# panel takes no click); sets DAY and HOUR.
jump() {
  click_until "$1" "$2" log_count_above "$JUMP_LINE" "$(log_count "$JUMP_LINE")" || fail "a jump of the clock was not taken"
  read -r DAY HOUR <<<"$(last_jump)"
  HOUR=$((10#$HOUR))
  echo "the clock jumped to day $DAY, $HOUR o'clock"
}
# jump_to <day> <first hour> <last hour>: jumps of 3 hours (24 while two days
# or more before) until the clock shows that day between those hours; the
# hours span three at least, so a jump of three cannot pass over them.
jump_to() {
  panel_open
  jump $PLUS3
  while ! [ "$DAY" -eq "$1" ] || [ "$HOUR" -lt "$2" ]; do
    if [ "$DAY" -gt "$1" ] || { [ "$DAY" -eq "$1" ] && [ "$HOUR" -gt "$3" ]; }; then
      fail "the clock passed day $1, $3 o'clock"
    fi
    if [ $(((7 + $1 - DAY) % 7)) -ge 2 ]; then jump $PLUS24; else jump $PLUS3; fi
  done
  [ "$HOUR" -le "$3" ] || fail "the clock passed day $1, $3 o'clock"
  panel_close
}

# ---- where the cells of a scene are on the screen ------------------------------
# Cell (x, y) of a scene has its middle 40 (x - y) pixels right of and 20 (x
# + y) below one point of the window, the view's corner; where the corner
# lies depends on how the view came to stand (a scroll to an end stops where
# its steps end). A click on the floor walks the hero to the cell under the
# pointer and his script logs it ("hero arrived at <scene>_X_Y"): the corner
# follows from the point clicked and that cell. Every point of a cell lies as
# far from the cell's corner as the same point of another cell does, so a
# point found so is in the cell it is computed for, not beside it.
# on_floor <x> <y>: the game's pointer there is not a person's, an exit's or
# a thing's (when the shared helpers can tell the pointer's kind). The game
# draws its pointer in the scene's light, dimmer indoors, where the helpers
# may know no kind at all: after twenty seconds such a point is taken; the
# walk it starts tells the cell anyway.
on_floor() {
  declare -F cursor_at >/dev/null || return 0
  move_to "$1" "$2"
  wait_until -t 20 -p "$VPID" cursor_at "$1" "$2" || return 0
  [ "$CURSOR" = goto ]
}
# walked_or_no_way <arrivals> <no ways> <talks>: the hero's script logged one
# more arrival, the path finder one more "no way", or a talk began (a person
# stepped under the pointer, xvfb.sh's talks).
walked_or_no_way() {
  log_count_above "hero arrived at" "$1" || log_count_above "PATH NOT FOUND" "$2" || talks_above "$3"
}
# calibrate: clicks on the floor near the middle of the window until the
# hero walks to a cell of the scene SCENE; sets VIEW_C, VIEW_D (the corner)
# and HX, HY (the cell he stands on).
# arrived_since_entry: the hero's walk onto his arrival place has ended (a
# "hero arrived at" line after the scene's entry).
arrived_since_entry() {
  log_text | awk -v s="cStateGame: scene $SCENE entered" 'index($0, s) { n = 0; seen = 1; next }
    seen && /hero arrived at/ { ++n } END { exit !(n > 0) }'
}
calibrate() {
  local point arrived noway talked asked line scene
  # A walk onto the arrival place after the entry must not be taken for the
  # walk of the calibration's click.
  wait_until -t 30 -p "$VPID" arrived_since_entry || true
  for point in "512 450" "600 500" "420 500" "600 400" "420 400" "512 560" "700 450" "320 450" "512 350" \
    "700 600" "320 600" "700 300" "320 300" "800 450" "240 450"; do
    set -- $point
    on_floor "$1" "$2" || { echo "no walk's pointer at ($1, $2)"; continue; }
    arrived=$(log_count "hero arrived at")
    noway=$(log_count "PATH NOT FOUND")
    talked=$(talks) asked=$(choices)
    click_at "$1" "$2"
    # The hero's own cell is no walk: the next point is tried.
    wait_until -t 300 -p "$VPID" walked_or_no_way "$arrived" "$noway" "$talked"
    [ $? -eq 2 ] && fail "velmora ended"
    mark_click_time
    # A talk begun instead: the next point's click ends it.
    talks_above "$talked" && { end_talk "$asked"; continue; }
    log_count_above "hero arrived at" "$arrived" || { echo "no way to ($1, $2)"; continue; }
    line=$(log_text | grep -o "hero arrived at [0-9]*_[0-9]*_[0-9]*" | tail -n1)
    read -r scene HX HY <<<"$(echo "${line##* }" | tr _ ' ')"
    [ "$scene" = "$SCENE" ] || fail "the hero's last walk ended in scene ${scene:-none}, not $SCENE"
    HX=$((10#$HX)) HY=$((10#$HY))
    VIEW_C=$(($1 - 40 * (HX - HY))) VIEW_D=$(($2 - 20 * (HX + HY)))
    echo "scene $SCENE: the hero walked to cell $HX, $HY; its corner is at ($VIEW_C, $VIEW_D)"
    return 0
  done
  fail "no click near the middle of the window walked the hero in scene $SCENE"
}
# cell_at <x> <y>: sets PX, PY to the window point of the middle of the cell.
cell_at() { PX=$((VIEW_C + 40 * ($1 - $2))); PY=$((VIEW_D + 20 * ($1 + $2))); }
# clear_point <x> <y>: the point is off the portrait, the icon bar, the clock and
# the window's scrolling edges.
clear_point() { [ "$1" -ge 140 ] && [ "$1" -le 960 ] && [ "$2" -ge 140 ] && [ "$2" -le 700 ]; }
# nearest_cell <left> <top> <right> <bottom>: sets PX, PY to the point of the
# cell of the area nearest the middle of the window that is clear; false when
# none is.
nearest_cell() {
  local x y best=-1 d
  for ((y = $2; y <= $4; ++y)); do
    for ((x = $1; x <= $3; ++x)); do
      cell_at "$x" "$y"
      clear_point "$PX" "$PY" || continue
      d=$(((PX - 512) * (PX - 512) + (PY - 420) * (PY - 420)))
      if [ "$best" -lt 0 ] || [ "$d" -lt "$best" ]; then best=$d BX=$PX BY=$PY; fi
    done
  done
  [ "$best" -ge 0 ] || return 1
  PX=$BX PY=$BY
}
# into_view <left> <top> <right> <bottom>: sets PX, PY as nearest_cell does;
# when no cell of the area is clear, the view first goes to its end toward
# the area's middle (the pointer at that edge of the window, across and then
# up or down) and the hero's next walk tells where the cells are now.
into_view() {
  nearest_cell "$@" && return 0
  cell_at $((($1 + $3) / 2)) $((($2 + $4) / 2))
  local mx=$PX my=$PY
  if [ "$mx" -lt 140 ]; then scroll_to_end 0 384; elif [ "$mx" -gt 960 ]; then scroll_to_end 1023 384; fi
  if [ "$my" -lt 140 ]; then scroll_to_end 512 0; elif [ "$my" -gt 700 ]; then scroll_to_end 512 767; fi
  calibrate
  nearest_cell "$@"
}
# leave_by <left> <top> <right> <bottom> <target>: a click on the cell of the
# exit's area nearest the middle of the window (into_view), once the pointer
# there shows an exit (when the shared helpers can tell), takes the hero to
# the scene.
leave_by() {
  local entered
  into_view "$1" "$2" "$3" "$4" || fail "no cell of the exit to $5 comes into view"
  # Where the helpers tell the pointer's kind, the exit's pointer is looked
  # for around the point; in a dim scene (the cafe) the walk's cell stands.
  if declare -F point_at_exit >/dev/null; then
    move_to "$PX" "$PY"
    wait_until -t 20 -p "$VPID" cursor_at "$PX" "$PY" && point_at_exit "$PX" "$PY"
  fi
  entered=$(log_count "cStateGame: scene $5 entered")
  scene_click "$PX" "$PY" 360 log_count_above "cStateGame: scene $5 entered" "$entered" ||
    fail "the exit at ($PX, $PY) did not lead to scene $5"
  mark_click_time
  away
  SCENE=$5
}

# ---- 2. a talk with Anna --------------------------------------------------------
# She comes to the courtyard at eight and waits there until nine; the log names
# each plan she comes to and the cell she stands on. Once she waits, a click on
# her in the first view of the courtyard (cell_point) starts the talk (she
# greets the hero). If she left first (a very slow machine), the clock jumps
# to the early morning of the next day and she is met then.
step "a talk with Anna"
SCENE=101
WAITING="anna: wait at 101_courtyard, cell "
# beside_anna <dx> <dy>: the window point of the body of a person standing on
# the cell (dx, dy) beside the last one the log said Anna waits on. The cell a
# person is drawn on may lie one beside the cell the log names: the cells
# around are tried in turn.
beside_anna() {
  person_cell anna "wait at 101_courtyard" || fail "no line says where Anna waits"
  cell_point $((CELL_X + $1)) $((CELL_Y + $2))
  echo "$PX $((PY - 25))"
}
greeted_or_moved() {
  log_has "anna greets the hero" || log_count_above "hero arrived at" "$ARRIVED" ||
    log_count_above "anna: study at" "$LEFT"
}
WAITS=0
for attempt in 1 2; do
  wait_until -t 900 -p "$VPID" log_count_above "$WAITING" $WAITS ||
    fail "Anna did not come to wait in the courtyard"
  LEFT=$(log_count "anna: study at")
  WAITS=$(log_count "$WAITING")
  # A click beside her walks the hero there: the next cell is tried. She
  # greets the hero, or she has gone to her lecture.
  for beside in "0 0" "0 1" "1 0" "1 1" "-1 0" "0 -1"; do
    ARRIVED=$(log_count "hero arrived at")
    click $(beside_anna $beside)
    away
    wait_until -t 300 -p "$VPID" greeted_or_moved
    mark_click_time
    log_has "anna greets the hero" && break
    log_count_above "anna: study at" "$LEFT" && break
  done
  log_has "anna greets the hero" && break
  [ "$attempt" -eq 2 ] && fail "a click on Anna started no talk"
  echo "Anna left for her lecture before the talk: on to the next morning"
  open_suitcase
  read -r DAY HOUR <<<"$(last_jump)"
  jump_to $(((${DAY:-3} % 7) + 1)) 5 7
done
echo "Anna greets the hero"
settled talk $MIDDLE || fail "the talk did not come to rest"
keep_shot "$workdir/talk.png" "$SHOTS" play_02_anna_greets.png
# Her greeting's lines (the continue button) until her topics are offered.
next_line_until() {
  click $CONTINUE
  wait_until -t 10 log_count_above "anna offers her topics" "$1"
}
wait_until -p "$VPID" next_line_until 0 || fail "the talk did not come to its answer choice"
away
settled choice $MIDDLE || fail "the answer choice did not come to rest"
keep_shot "$workdir/choice.png" "$SHOTS" play_03_anna_topics.png
# The first row, the exam: her answer's lines, then the topics again (now with
# the journey, four rows: the last one is goodbye).
click_until $(row 0) log_has "anna answers anna/exam" || fail "the exam's row was not taken"
wait_until -p "$VPID" next_line_until 1 || fail "Anna did not answer about the exam"
away
settled told $MIDDLE || fail "the answer choice did not come back"
keep_shot "$workdir/told.png" "$SHOTS" play_04_anna_told_the_exam.png
click_until $(row 3) changed "$workdir/told.png" $MIDDLE || fail "goodbye did not end the talk"
away
echo "Anna told about the exam"
open_suitcase

# ---- 4. the cafe's counter sells the book -------------------------------------
# The path to the cafe leaves the courtyard to the west (the exit's area is
# cells 1..16, 26..29): the view goes to its left end, a walk on the floor
# tells where the cells are, and a click on the path's cell nearest the middle
# of the window takes the hero out. In the cafe the counter's place (cell 24,
# 20) opens its shop.
step "the cafe"
# The first view of the courtyard has not moved: its corner is cell_point's.
VIEW_C=520 VIEW_D=-700
leave_by 1 26 16 29 103
calibrate
into_view 24 20 24 20 || fail "the counter's cell does not come into view"
settled cafe $SHELF
scene_click $PX $PY 300 log_has "the counter opens the shop" || fail "the hero did not reach the counter"
mark_click_time
away
gone "$workdir/cafe.png" $SHELF || fail "the shop's shelf did not show"
settled shop $SHELF || fail "the shop did not come to rest"
keep_shot "$workdir/shop.png" "$SHOTS" play_06_shop.png
# The book is the shelf's first offer.
click $((564 + 60)) $((154 + 50))
wait_until -p "$VPID" log_has "hero took item 1" || fail "the shop did not sell the book"
mark_click_time
away
gone "$workdir/shop.png" $SHELF || fail "the sold book stayed on the shelf"
settled bought $SHELF
keep_shot "$workdir/bought.png" "$SHOTS" play_07_book_bought.png
hold_escape_until_gone "$workdir/bought.png" $SHELF || fail "Escape did not close the shop"
echo "the shop sold the book"

# ---- 5. the welcome letter ------------------------------------------------------
step "the welcome letter"
bag_shown() {
  shoot "$workdir/bag.png" || return 1
  shows "$workdir/bag.png" menu_post menu_letterbag.tga 202 154 380 30 120 390
}
letter_shown() {
  shoot "$workdir/letter.png" || return 1
  shows "$workdir/letter.png" menu_post blatt_info.png 331 139 180 40 40 400
}
click 45 220
wait_until -p "$VPID" bag_shown || fail "the mail icon did not open the letter bag"
mark_click_time
click $((202 + 95)) $((154 + 220))
wait_until -p "$VPID" letter_shown || fail "the first row did not open the letter"
mark_click_time
keep_shot "$workdir/letter.png" "$SHOTS" play_08_welcome_letter.png
# OK (47 x 47 at 262, 410 of the letter) closes the letter, P the bag.
click $((331 + 262 + 23)) $((139 + 410 + 23))
wait_until -p "$VPID" eval '! letter_shown' || fail "OK did not close the letter"
bag_gone() { ! bag_shown; }
hold_key p bag_gone || fail "P did not close the letter bag"
away
echo "the welcome letter was read"

# ---- 6. back through the courtyard up to the lecture hall ---------------------
# The cafe's door back (cells 30..32, 18..22) is near the counter; in the
# courtyard the path up to the lecture hall (cells 26..29, 1..20) lies to the
# east of the cafe's path, where the view goes first.
step "to the lecture hall"
leave_by 30 18 32 22 101
calibrate
leave_by 26 1 29 20 102
away
settled hall $QUIZ
keep_shot "$workdir/hall.png" "$SHOTS" play_09_lecture_hall.png

# ---- 7. on to Friday morning, the exam at ten ----------------------------------
step "on to Friday"
jump_to 5 7 10
keep_shot "$workdir/panel.png" "$SHOTS" play_10_friday.png
# Before ten the hall waits for the exam; the clock's fast run (an hour at a
# time) brings it sooner.
if [ "$HOUR" -lt 10 ]; then
  fast_until_exam() {
    click $FAST_RUN
    away
    wait_until -t 30 log_has "the exam begins"
  }
  wait_until -t 900 -p "$VPID" fast_until_exam || fail "the exam did not begin at ten"
fi
echo "Friday: the exam is on"

# ---- 8. the exam desk, the quiz, the certificate -------------------------------
step "the exam"
settled hall $QUIZ
# Where the view stands (a walk on the floor), then the desk's use cell (21, 23).
calibrate
into_view 21 23 21 23 || fail "the exam desk's cell does not come into view"
scene_click $PX $PY 300 log_has "the exam desk is used" || fail "no click reached the exam desk"
mark_click_time
away
wait_until -t 60 -p "$VPID" changed "$workdir/hall.png" $QUIZ || fail "the exam desk opened no quiz"
settled quiz $QUIZ || fail "the quiz did not come to rest"
keep_shot "$workdir/quiz.png" "$SHOTS" play_11_quiz.png
# Its answer boxes (at 62 or 362, 295 or 375 of the quiz) and the right one of
# each question of the table: 56, 29, one eighth.
box() { echo "$((162 + ${1} + 30)) $((104 + 100 + ${2} + 20))"; }
NEXT="$((162 + 210 + 20)) $((104 + 560 - 90 + 10))"
FINISH="$((162 + 240 + 70 + 20)) $((104 + 560 - 90 + 10))"
n=0
for answer in "362 195" "62 275" "62 195"; do
  n=$((n + 1))
  settled question $QUIZ
  click $(box $answer)
  away
  gone "$workdir/question.png" $QUIZ || fail "question $n took no answer"
  settled answered $QUIZ
  keep_shot "$workdir/answered.png" "$SHOTS" "play_12_answer_$n.png"
  if [ "$n" -lt 3 ]; then
    click $NEXT
    away
    gone "$workdir/answered.png" $QUIZ || fail "the quiz did not go on to question $((n + 1))"
  fi
done
click $FINISH
away
wait_until -p "$VPID" log_has "exam passed" || fail "the quiz brought no certificate"
settled certificate $QUIZ
keep_shot "$workdir/certificate.png" "$SHOTS" play_13_certificate.png
log_has "exam failed" && fail "an answer was taken as wrong"
log_has "###error###" && fail "a Lua error: $(log_text | grep -F -m3 -- "###error###")"
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
echo "the exam was passed: the certificate"

# ---- 9. the certificate in the letter bag ---------------------------------------
# The university office's letter with the certificate follows the welcome
# letter: P opens the bag (on its letters), the second row the certificate.
step "the certificate letter"
log_has "the certificate letter is sent" || fail "no certificate letter was sent"
hold_key p bag_shown || fail "P did not open the letter bag"
mark_click_time
click $((202 + 95)) $((154 + 240))
wait_until -p "$VPID" letter_shown || fail "the second row opened no letter"
mark_click_time
keep_shot "$workdir/letter.png" "$SHOTS" play_14_certificate_letter.png
echo "the letter bag shows the certificate"
