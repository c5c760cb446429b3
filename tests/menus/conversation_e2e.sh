#!/usr/bin/env bash
# Talks in the real program on a virtual X server with the sample world, a
# screenshot kept at every step: after New game a click on Anna, who waits in
# the courtyard, walks the hero up to her and she greets him; her lines go on
# to the answer choice, which waits for the player (she does not greet him
# again), whose topic "The book" plays her answer, and goodbye ends the talk.
# Then a use click on the fountain walks the hero to the cell in front of it,
# whose use flag the level script turns into the caretaker's help mini-dialog: its three lines go by with the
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
# (237, 256); its continue button (140 x 42 at x 647) lies 25 pixels lower
# for each row of the line's text: from y 323 under one row, from 348 under
# two, so (700, 356) is on it either way. The answer choice's rows (25 pixels
# apart) begin at (377, 286): the exam, the book, goodbye. The mini-dialog's
# box stands at (237, 186), its continue button from y 253 under one row and
# from 278 under two (the caretaker's first line takes two): (700, 287).
BOX="550 110 237 256"
HELP="550 135 237 186"
CONTINUE_X=700 CONTINUE_Y=356
HELP_CONTINUE_Y=287
CHOICE_X=377 BOOK_Y=311 GOODBYE_Y=336
AWAY_X=900 AWAY_Y=700
away() { move_to $AWAY_X $AWAY_Y; }
# click_there <x> <y>: a click on a menu once the game draws its pointer
# there (from away), so it is read where the pointer stands on the screen.
# Over a person or the running fountain the picture never holds still: there
# click_at clicks at once (the game reads a button where it went down).
# A second click at the same point first waits until the pointer has left
# it, or point_at would take the screen before the move for the one after.
LAST_THERE=""
click_there() {
  if [ "$1 $2" = "$LAST_THERE" ]; then
    wait_until -p "$VPID" changed "$workdir/pointer.png" 24 24 "$1" "$2" || fail "the game's pointer did not leave ($1, $2)"
  fi
  point_at "$1" "$2"
  click_once
  LAST_THERE="$1 $2"
}

# differs <a> <b> <w> <h> <x> <y>: two shots differ in that part of the window.
differs() { ! below "$(window_rmse "$@")" 0.02; }
# After each click the screenshot or log line that shows the game has read it
# marks the time the next click counts its second from (click_once).
# continue_to <log line> [count]: a click on the continue button, then the
# log holds the line (count times, 1 unless given). The box takes every click
# on its button, so none is sent again: a second one could skip a line. The
# pointer stays on the button (a move right after a click can reach the game
# in the frame of the click).
WANT_LINE="" WANT_COUNT=1
logged_enough() { [ "$(log_count "$WANT_LINE")" -ge "$WANT_COUNT" ]; }
continue_to() {
  WANT_LINE=$1 WANT_COUNT=${2:-1}
  click_there $CONTINUE_X $CONTINUE_Y
  wait_until -p "$VPID" logged_enough && mark_click_time
}
# The first row of a line's text, in the conversation box and in the
# mini-dialog's: another line there differs clearly (appears), while persons
# walking behind the see-through conversation box change it only a little.
TEXT_ROW="480 24 256 270"
HELP_ROW="480 24 256 200"
# The answer choice's first row.
CHOICE_ROW="280 24 362 276"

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
wait_until -p "$VPID" log_has "anna greets the hero" && mark_click_time ||
  fail "a click on Anna at ($PX, $PY) began no talk (her last plan: ${PLAN_LINE:-none})"
away
wait_until -p "$VPID" changed "$workdir/before_talk.png" $BOX || fail "the conversation box did not show"
settled greeting $BOX || fail "the greeting did not come to rest"
keep_shot "$workdir/greeting.png" "$SHOTS" conversation_1_greeting.png
echo "Anna greets the hero"

# ---- 2. her lines go on to the answer choice ------------------------------
# The greeting is two lines: the continue button shows the second, then leads
# to the answer choice.
click_there $CONTINUE_X $CONTINUE_Y
appears greeting_more "$workdir/greeting.png" $TEXT_ROW && mark_click_time ||
  fail "the continue button did not show her second line"
away
continue_to "anna offers her topics" || fail "her lines did not lead to the answer choice"
away
settled choice $BOX || fail "the answer choice did not come to rest"
differs "$workdir/choice.png" "$workdir/greeting.png" $BOX || fail "the answer choice looks like the greeting"
# The choice waits for the player: the greeting does not come again over it.
[ "$(log_count "anna greets the hero")" -eq 1 ] || fail "Anna greeted the hero again over the answer choice"
keep_shot "$workdir/choice.png" "$SHOTS" conversation_2_choice.png
echo "the answer choice shows"

# ---- 3. a topic: her answer ----------------------------------------------
click_there $CHOICE_X $BOOK_Y
wait_until -p "$VPID" log_has "anna answers anna/book" && mark_click_time || fail "the topic \"The book\" played no answer"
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
click_there $CHOICE_X $GOODBYE_Y
# The pointer over a row lights it: the choice is gone when, with the pointer
# away again, its first row (the exam) no longer shows.
away
appears goodbye_row "$workdir/choice_again.png" $CHOICE_ROW || fail "goodbye did not end the talk"
mark_click_time
settled goodbye $BOX || fail "the courtyard did not come to rest after goodbye"
keep_shot "$workdir/goodbye.png" "$SHOTS" conversation_4_goodbye.png
[ "$(log_count "anna answers")" -eq 1 ] || fail "goodbye was taken for a topic"
echo "goodbye ended the talk"

# ---- 5. the fountain calls the caretaker's mini-dialog --------------------
settled before_help $HELP
cell_point 28 28
scene_click "$PX" "$PY" 120 log_has "fountain seen" && mark_click_time || fail "a use click on the fountain did not reach its trigger"
away
wait_until -p "$VPID" changed "$workdir/before_help.png" $HELP || fail "the mini-dialog did not show"
settled help $HELP || fail "the mini-dialog did not come to rest"
keep_shot "$workdir/help.png" "$SHOTS" conversation_5_mini_dialog.png
echo "the fountain called the caretaker"
# Each click on the continue button shows the next line; at the last line's
# click the mini-dialog fades out and gives the game back (M then opens the
# phone). It takes a click only half a second after its fade-in has ended,
# which two alike screenshots do not prove: a click that changed nothing is
# sent again. The game stands still while it runs, so the level script hears
# the flags of its lines once it has ended.
# help_click <name> <shot>: a click on the continue button until the first
# row of the text clearly differs from the shot's and holds still (a
# screenshot caught in the middle of a frame does not); the new line is then
# $workdir/<name>.png.
help_click() {
  away
  click_there $CONTINUE_X $HELP_CONTINUE_Y
  rm -f "$workdir/still.png"
  wait_until -t 20 shown_still "$1" "$2" $HELP_ROW && mark_click_time
}
wait_until -p "$VPID" help_click help_2 "$workdir/help.png" || fail "the continue button did not show line 2"
wait_until -p "$VPID" help_click help_3 "$workdir/help_2.png" || fail "the continue button did not show line 3"
away
settled help_last $HELP || fail "the last line of the mini-dialog did not come to rest"
differs "$workdir/help_last.png" "$workdir/help.png" $HELP || fail "the last line looks like the first"
keep_shot "$workdir/help_last.png" "$SHOTS" conversation_6_mini_dialog_last.png
# At the last line's click it fades out (a click then is refused) and the
# game runs again: the level script hears the flags of the lines.
close_help() {
  away
  click_there $CONTINUE_X $HELP_CONTINUE_Y
  wait_until -t 30 log_has "the caretaker gave his advice"
}
wait_until -p "$VPID" close_help || fail "the mini-dialog did not give the game back"
mark_click_time
away
log_has "the caretaker met the hero" || fail "the level script did not hear the flag of line 2"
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
# M opens and shuts the phone: it is held, without the server's repeats,
# until the phone shows, so the game sees it once however slowly its frames
# come. A click is never lost, so the airport's point is clicked once, when
# the game's pointer shows there.
autorepeat_off
hold_key m phone_shown || fail "M did not show the phone after the mini-dialog (mean colour ${rgb:-none})"
keep_shot "$workdir/phone.png" "$SHOTS" conversation_7_phone.png
point_at $((MAP_X + 205 + 5)) $((MAP_Y + 95 + 5))
click_once
wait_until -t 300 -p "$VPID" log_has "cStateGame: scene 158 entered" || fail "the GPS did not send the hero to scene 158"
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
echo "M opened the phone, whose GPS sent the hero to scene 158"
