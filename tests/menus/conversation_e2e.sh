#!/usr/bin/env bash
# Talks in the real program on a virtual X server with the sample world, a
# screenshot kept at every step: after New game a click on Anna, who waits in
# the courtyard, walks the hero up to her and she greets him; her lines go on
# to the answer choice, whose topic "The book" plays her answer, and goodbye
# ends the talk. Then a use click on the fountain, whose level-script trigger
# calls the caretaker's help mini-dialog: its three lines go by with the
# continue button and it gives the game back, so M opens the phone, whose GPS
# map sends the hero to the airport (scene 158). Every step waits for what it
# checks (tests/wait.sh), never a fixed time.
# usage: conversation_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1
SHOTS=$2
FAIL_PREFIX=conversation FAIL_SHOTS="screen greeting choice answer help phone"
source "$(dirname "$0")/../xvfb.sh"

# Window points (of 1024 x 768). The conversation box (550 wide) stands at
# (237, 256), its continue button below a line at (700, 343); the answer
# choice's rows (25 pixels apart) begin at (377, 286): the exam, the book,
# goodbye. The mini-dialog's box stands at (237, 186), its continue button
# below a line at (700, 273). Every line of these talks is one line long.
BOX="550 110 237 256"
HELP="550 110 237 186"
CONTINUE_X=700 CONTINUE_Y=343
HELP_CONTINUE_Y=273
CHOICE_X=377 BOOK_Y=311 GOODBYE_Y=336
AWAY_X=900 AWAY_Y=700
away() { move_to $AWAY_X $AWAY_Y; }
count_log() { log_text | grep -cF -- "$1"; }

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
# differs <a> <b> <w> <h> <x> <y>: two shots differ in that part of the window.
differs() {
  ! below "$(region_rmse "$1" "$2" "$3" "$4" "$5" "$6" $((WX + $5)) $((WY + $6)))" 0.02
}
# continue_to <log line> [count]: the continue button of a one-line box,
# clicked until the log holds the line (count times, 1 unless given). The
# pointer stays on the button (a move right after a click can reach the game
# in the frame of the click).
WANT_LINE="" WANT_COUNT=1
logged_enough() { [ "$(count_log "$WANT_LINE")" -ge "$WANT_COUNT" ]; }
next_line() {
  click_at $CONTINUE_X $CONTINUE_Y
  wait_until -t 10 logged_enough
}
continue_to() {
  WANT_LINE=$1 WANT_COUNT=${2:-1}
  wait_until -p "$VPID" next_line
}

start_game
enter_new_game
away
confirm_welcome
away

# ---- 1. Anna greets the hero --------------------------------------------
anna_point
echo "Anna waits in cell $CELL_X, $CELL_Y"
settled before_talk $BOX
click_at "$PX" "$PY"
wait_until -p "$VPID" log_has "anna greets the hero" ||
  fail "a click on Anna at ($PX, $PY) began no talk (her last plan: ${PLAN_LINE:-none})"
away
wait_until -p "$VPID" changed "$workdir/before_talk.png" $BOX || fail "the conversation box did not show"
settled greeting $BOX || fail "the greeting did not come to rest"
keep_shot "$workdir/greeting.png" "$SHOTS" conversation_1_greeting.png
echo "Anna greets the hero"

# ---- 2. her lines go on to the answer choice ------------------------------
continue_to "anna offers her topics" || fail "her lines did not lead to the answer choice"
away
settled choice $BOX || fail "the answer choice did not come to rest"
differs "$workdir/choice.png" "$workdir/greeting.png" $BOX || fail "the answer choice looks like the greeting"
keep_shot "$workdir/choice.png" "$SHOTS" conversation_2_choice.png
echo "the answer choice shows"

# ---- 3. a topic: her answer ----------------------------------------------
click_at $CHOICE_X $BOOK_Y
wait_until -p "$VPID" log_has "anna answers anna/book" || fail "the topic \"The book\" played no answer"
away
wait_until -p "$VPID" changed "$workdir/choice.png" $BOX || fail "the answer line did not show"
settled answer $BOX || fail "the answer line did not come to rest"
differs "$workdir/answer.png" "$workdir/greeting.png" $BOX || fail "the answer looks like the greeting"
keep_shot "$workdir/answer.png" "$SHOTS" conversation_3_answer.png
echo "Anna answers about the book"

# ---- 4. back at the choice, goodbye ---------------------------------------
continue_to "anna offers her topics" 2 || fail "the answer did not lead back to the answer choice"
away
settled choice_again $BOX || fail "the answer choice did not come to rest again"
click_at $CHOICE_X $GOODBYE_Y
# The pointer over the row may change the choice's look: the choice is gone
# when, with the pointer away again, the box's place still looks otherwise.
wait_until -p "$VPID" changed "$workdir/choice_again.png" $BOX || fail "goodbye did not end the talk"
away
wait_until -p "$VPID" changed "$workdir/choice_again.png" $BOX || fail "goodbye did not end the talk"
settled goodbye $BOX || fail "the courtyard did not come to rest after goodbye"
keep_shot "$workdir/goodbye.png" "$SHOTS" conversation_4_goodbye.png
[ "$(count_log "anna answers")" -eq 1 ] || fail "goodbye was taken for a topic"
echo "goodbye ended the talk"

# ---- 5. the fountain calls the caretaker's mini-dialog --------------------
settled before_help $HELP
cell_point 28 28
click_at "$PX" "$PY"
wait_until -p "$VPID" log_has "fountain seen" || fail "a use click on the fountain did not reach its trigger"
away
wait_until -p "$VPID" changed "$workdir/before_help.png" $HELP || fail "the mini-dialog did not show"
settled help $HELP || fail "the mini-dialog did not come to rest"
keep_shot "$workdir/help.png" "$SHOTS" conversation_5_mini_dialog.png
echo "the fountain called the caretaker"
# Each click on the continue button shows the next line, whose flag the
# level script logs; at the last line's click the mini-dialog ends and gives
# the game back (M then opens the phone).
click_at $CONTINUE_X $HELP_CONTINUE_Y
wait_until -p "$VPID" log_has "the caretaker met the hero" || fail "the continue button did not show line 2"
click_at $CONTINUE_X $HELP_CONTINUE_Y
wait_until -p "$VPID" log_has "the caretaker gave his advice" || fail "the continue button did not show line 3"
away
settled help_last $HELP || fail "the last line of the mini-dialog did not come to rest"
differs "$workdir/help_last.png" "$workdir/help.png" $HELP || fail "the last line looks like the first"
keep_shot "$workdir/help_last.png" "$SHOTS" conversation_6_mini_dialog_last.png
click_at $CONTINUE_X $HELP_CONTINUE_Y
wait_until -p "$VPID" changed "$workdir/help_last.png" $HELP || fail "the mini-dialog stayed on the screen"
away
wait_until -p "$VPID" changed "$workdir/help_last.png" $HELP || fail "the mini-dialog stayed on the screen"
echo "the mini-dialog ended"

# ---- 6. the game is given back: M, the phone and its GPS -------------------
# The phone (580 x 600) at (222, 104), its GPS map (240 x 200) at (395, 354):
# the teleporter map of the home region, a dark blue screen; the airport's
# point at (205, 95) of the map.
MAP_X=395 MAP_Y=354
phone_shown() {
  shoot "$workdir/phone.png" || return 1
  rgb=$(mean_rgb "$workdir/phone.png" 40 40 $((MAP_X + 5)) $((MAP_Y + 6)))
  echo "$rgb" | awk '{ exit !($3 > $1 + 0.1 && $3 > 0.15 && $2 < 0.3) }'
}
press_m() {
  xdotool key m
  wait_until -t 5 phone_shown
}
wait_until -p "$VPID" press_m || fail "M did not show the phone after the mini-dialog (mean colour ${rgb:-none})"
keep_shot "$workdir/phone.png" "$SHOTS" conversation_7_phone.png
click_point() {
  click_at $((MAP_X + 205 + 5)) $((MAP_Y + 95 + 5))
  wait_until -t 10 log_has "cStateGame: scene 158 entered"
}
wait_until -p "$VPID" click_point || fail "the GPS did not send the hero to scene 158"
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
echo "M opened the phone, whose GPS sent the hero to scene 158"
