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
# next morning and she is met then); the clock's jumps are read back from
# the log, which says the day and time each one reached.
# usage: play_through_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1
SHOTS=$2
FAIL_PREFIX=play FAIL_SHOTS="screen welcome courtyard suitcase talk shop letter hall panel quiz"
source "$(dirname "$0")/../xvfb.sh"

# Window points (of 1024 x 768). A point of the scene shows the cell one row
# up (y - 1) of the one the view's corner gives: cell (x, y) is reached at the
# corner plus (40 (x - y - 1), 20 (x + y + 1)). In the courtyard (101) with
# the view at its right end the corner is at (100, -720): the path up to the
# lecture hall (exit cell 27, 18) is at (420, 200); at its left end it is at
# (860, -720): the path to the cafe (cell 15, 28) at (300, 160). In the cafe
# (103) with the view at its right end the corner is at (180, -440): the
# counter (cell 22, 15) is at (460, 300) and the way back to the courtyard
# (cell 31, 20) at (580, 600).
TO_HALL="420 200"
TO_CAFE="300 160"
COUNTER="460 300"
TO_COURTYARD="580 600"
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
PANEL="250 95 200 100"
AWAY="900 700"

away() { move_to $AWAY; }
# click <x> <y>: the game's pointer there and a click (xvfb.sh's click_at).
click() { click_at "$1" "$2"; }
# gone <shot> <w> <h> <x> <y>: waits until that part differs from the shot.
gone() { wait_until -p "$VPID" changed "$@"; }
# hold_escape_until_gone <shot> <w> <h> <x> <y>: Escape held until that part
# of the window differs from the shot.
hold_escape_until_gone() { hold_key Escape changed "$@"; }
step() { echo "---- $*"; }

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
  settled panel_before $PANEL
  click $JUMPS
  away
  wait_until -p "$VPID" changed "$workdir/panel_before.png" $PANEL || fail "the clock's jump panel did not open"
  settled panel $PANEL || fail "the jump panel did not come to rest"
}
panel_close() {
  click $JUMPS
  away
  wait_until -p "$VPID" changed "$workdir/panel.png" $PANEL || fail "the clock's jump panel did not close"
}
# jump <x> <y>: one jump, waited for in the log; sets DAY and HOUR.
jump() {
  local before
  before=$(log_count "$JUMP_LINE")
  click "$1" "$2"
  wait_until -p "$VPID" log_count_above "$JUMP_LINE" "$before" || fail "a jump of the clock was not taken"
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

# ---- 2. a talk with Anna --------------------------------------------------------
# She comes to the courtyard at eight and waits there until nine; the log names
# each plan she comes to and the cell she stands on. Once she waits, the view
# goes to its right end and a click on her starts the talk (she greets the
# hero). If she left first (a very slow machine), the clock jumps to the early
# morning of the next day and she is met then.
step "a talk with Anna"
WAITING="anna: wait at 101_courtyard, cell "
# beside_anna <dx> <dy>: the window point of the body of a person standing on
# the cell (dx, dy) beside the last one the log said Anna waits on (with the
# view at its right end, cell (x, y) has its feet at (100 + 40 (x - y),
# 20 (x + y) - 720)). The cell a person is drawn on may lie one beside the
# cell the log names: the cells around are tried in turn.
beside_anna() {
  person_cell anna "wait at 101_courtyard" || fail "no line says where Anna waits"
  local cx=$((CELL_X + $1)) cy=$((CELL_Y + $2))
  echo "$((100 + 40 * (cx - cy))) $((20 * (cx + cy) - 720 - 30))"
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
  scroll_to_end 1023 384
  WAITS=$(log_count "$WAITING")
  # A click beside her walks the hero there: the next cell is tried. She
  # greets the hero, or she has gone to her lecture.
  for beside in "0 0" "0 1" "1 0" "1 1" "-1 0" "0 -1"; do
    ARRIVED=$(log_count "hero arrived at")
    click $(beside_anna $beside)
    away
    wait_until -t 240 -p "$VPID" greeted_or_moved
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
click $(row 0)
wait_until -p "$VPID" next_line_until 1 || fail "Anna did not answer about the exam"
away
settled told $MIDDLE || fail "the answer choice did not come back"
keep_shot "$workdir/told.png" "$SHOTS" play_04_anna_told_the_exam.png
click $(row 3)
away
gone "$workdir/told.png" $MIDDLE || fail "goodbye did not end the talk"
echo "Anna told about the exam"
open_suitcase

# ---- 4. the cafe's counter sells the book -------------------------------------
step "the cafe"
scroll_to_end 0 700
click $TO_CAFE
wait_until -t 360 -p "$VPID" log_has "cStateGame: scene 103 entered" || fail "the path did not lead to the cafe"
away
scroll_to_end 1023 384
settled cafe $SHELF
click $COUNTER
wait_until -t 240 -p "$VPID" log_has "the counter opens the shop" || fail "the hero did not reach the counter"
away
gone "$workdir/cafe.png" $SHELF || fail "the shop's shelf did not show"
settled shop $SHELF || fail "the shop did not come to rest"
keep_shot "$workdir/shop.png" "$SHOTS" play_06_shop.png
# The book is the shelf's first offer.
click $((564 + 60)) $((154 + 50))
wait_until -p "$VPID" log_has "hero took item 1" || fail "the shop did not sell the book"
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
click $((202 + 95)) $((154 + 220))
wait_until -p "$VPID" letter_shown || fail "the first row did not open the letter"
keep_shot "$workdir/letter.png" "$SHOTS" play_08_welcome_letter.png
# OK closes the letter, P the bag.
click $((202 + 262 + 20)) $((154 + 410 + 10))
wait_until -p "$VPID" eval '! letter_shown' || fail "OK did not close the letter"
bag_gone() { ! bag_shown; }
hold_key p bag_gone || fail "P did not close the letter bag"
away
echo "the welcome letter was read"

# ---- 6. back through the courtyard up to the lecture hall ---------------------
step "to the lecture hall"
ENTERED=$(log_count "cStateGame: scene 101 entered")
scroll_to_end 1023 384
click $TO_COURTYARD
wait_until -t 360 -p "$VPID" log_count_above "cStateGame: scene 101 entered" "$ENTERED" ||
  fail "the way back did not lead to the courtyard"
away
scroll_to_end 1023 384
click $TO_HALL
wait_until -t 360 -p "$VPID" log_has "cStateGame: scene 102 entered" || fail "the path did not lead to the lecture hall"
away
scroll_to_end 1023 384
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
# Where the view stands: a click on the floor walks the hero to a cell the log
# names; the desk's point follows from it (cell (x, y) has its middle 40 (x -
# y) to the right and 20 (x + y) below the view's corner).
ARRIVED=$(log_count "hero arrived at")
click 600 560
away
wait_until -t 240 -p "$VPID" log_count_above "hero arrived at" "$ARRIVED" || fail "the hero did not walk in the lecture hall"
read -r HX HY <<<"$(log_text | grep -F "hero arrived at 102_" | tail -n1 | sed -n 's/.*102_\([0-9]*\)_\([0-9]*\).*/\1 \2/p')"
[ -n "${HY:-}" ] || fail "the hero's walk ended outside the lecture hall's cells"
HX=$((10#$HX)) HY=$((10#$HY))
VIEW_C=$((600 - 40 * (HX - HY))) VIEW_D=$((560 - 20 * (HX + HY)))
echo "the hero stepped onto cell $HX, $HY"
# The desk (cell 18, 21) and, should the view's corner be a cell off, the
# cells beside it, until the desk is used.
for beside in "0 0" "0 1" "1 0" "-1 0" "0 -1" "1 1"; do
  read -r dx dy <<<"$beside"
  ARRIVED=$(log_count "hero arrived at")
  click $((VIEW_C + 40 * (18 + dx - 21 - dy))) $((VIEW_D + 20 * (18 + dx + 21 + dy)))
  away
  wait_until -t 240 -p "$VPID" eval 'log_has "the exam desk is used" || log_count_above "hero arrived at" "$ARRIVED"'
  log_has "the exam desk is used" && break
done
log_has "the exam desk is used" || fail "no click reached the exam desk"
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
log_has "###error###" && fail "a Lua error"
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
echo "the exam was passed: the certificate"
