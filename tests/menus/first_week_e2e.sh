#!/usr/bin/env bash
# The first week's money and travel in the real program on a virtual X
# server with the sample world, played with the mouse and the keys only (a
# short run beside the play-through): after New game the phone's GPS takes the
# hero to the home airport (158), where a click on the picture of the gate's
# desk finds the gate asking for the ticket (the news line says so) and no
# flight leaves; the way to the cafe (103), the clock's jumps on to the
# afternoon, a click on the wash-up counter's picture starts the cafe shift
# of the job board, the clock's fast run brings its end and Doc's cheque, and
# a click on Doc's counter has it cashed: the money shown goes up. A
# screenshot of each step is kept; every step waits for the log line or the
# screen that shows it is done.
# usage: first_week_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1
SHOTS=$2
FAIL_PREFIX=first_week FAIL_SHOTS="screen gate news shift cashed"
source "$(dirname "$0")/../xvfb.sh"

# Window points (of 1024 x 768): the phone's GPS map and its airport point;
# the clock panel's fast run and jumps; the news line at the foot of the
# window; the money shown by the event panel at (500, 10).
MAP_X=395 MAP_Y=354
POINT_X=$((MAP_X + 205 + 5)) POINT_Y=$((MAP_Y + 95 + 5))
FAST_RUN="185 28"
JUMPS="450 74"
PLUS3="260 131"
PLUS24="380 159"
JUMP_PANEL="250 95 200 100"
AWAY="900 700"
NEWS="300 24 362 734"
MONEY="88 30 500 30"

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
calibrate() {
  local point arrived noway talked asked line scene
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


step() { echo "---- $*"; }
click() { click_at "$1" "$2"; }

start_game
autorepeat_off
enter_new_game
confirm_welcome
# The tutorial points at the suitcase and holds the clock panel's jumps until
# it is opened: its icon opens it, Escape shuts it.
away
shoot "$workdir/courtyard.png"
click 45 140
wait_until -p "$VPID" changed "$workdir/courtyard.png" 200 200 150 300 || fail "the box icon did not open the suitcase"
mark_click_time
away
WAIT_DEADLINE=600 settled suitcase 200 200 150 300 || fail "the suitcase did not come to rest"
hold_key Escape changed "$workdir/suitcase.png" 200 200 150 300 || fail "Escape did not close the suitcase"

# ---- 1. the phone's GPS to the home airport -------------------------------------
step "to the airport"
move_to 900 700
phone_shown() {
  shoot "$workdir/phone.png" || return 1
  rgb=$(mean_rgb "$workdir/phone.png" 40 40 $((MAP_X + 5)) $((MAP_Y + 6)))
  echo "$rgb" | awk '{ exit !($3 > $1 + 0.1 && $3 > 0.15 && $2 < 0.3) }'
}
hold_key m phone_shown || fail "M did not show the phone's GPS map (mean colour ${rgb:-none})"
settled phone_after_m 240 200 $MAP_X $MAP_Y || fail "the phone did not come to rest"
point_at $POINT_X $POINT_Y
click_once
wait_until -t 300 -p "$VPID" log_has "cStateGame: scene 158 entered" ||
  fail "a click on the airport's point did not enter scene 158"
away
SCENE=158

# ---- 2. the gate asks for the ticket -------------------------------------------
# The gate's desk stands on cell (14, 17) and shows on the cells (13..14,
# 16..17): a click on the one of them nearest the middle of the window.
step "the gate without a ticket"
calibrate
into_view 13 16 14 17 || fail "the gate's desk does not come into view"
shoot "$workdir/before_gate.png"
scene_click $PX $PY 300 log_has "gate: no ticket for the flight abroad" || fail "a click on the gate's desk did not reach it"
mark_click_time
away
# The news line's text comes in from the right to the middle of the window.
wait_until -p "$VPID" changed "$workdir/before_gate.png" $NEWS || fail "the news line did not show"
shoot "$workdir/gate.png"
keep_shot "$workdir/gate.png" "$SHOTS" first_week_1_gate_asks_for_the_ticket.png
log_has "cStateGame: scene 202 entered" && fail "a flight left without a ticket"
echo "the gate asked for the ticket"

# ---- 3. to the cafe, on to the afternoon ---------------------------------------
step "to the cafe"
leave_by 24 28 28 32 103
calibrate
# Jumps of three hours until two or three o'clock (Doc is at work until four).
panel_open
for n in 1 2 3 4 5 6 7 8 9; do
  jump $PLUS3
  [ "$HOUR" -ge 14 ] && [ "$HOUR" -le 15 ] && break
done
panel_close
[ "$HOUR" -ge 14 ] && [ "$HOUR" -le 15 ] || fail "the clock stands at $HOUR o'clock, not in the shift's hours"

# ---- 4. the cafe shift at the wash-up counter ------------------------------------
# The counter stands on cell (17, 22) and shows on the cells (16..17, 21..22).
step "the cafe shift"
into_view 16 21 17 22 || fail "the wash-up counter does not come into view"
scene_click $PX $PY 300 log_has "the cafe shift begins" || fail "a click on the wash-up counter started no shift"
mark_click_time
away
shoot "$workdir/shift.png"
keep_shot "$workdir/shift.png" "$SHOTS" first_week_2_shift_begins.png
# The clock's fast run brings the hour's end and Doc's cheque.
click $FAST_RUN
away
wait_until -t 900 -p "$VPID" log_has "the hero worked a shift" || fail "the shift brought no wage"
echo "the shift is paid with Doc's cheque"

# ---- 5. Doc cashes the cheque at his counter -------------------------------------
# His counter's room side stands on cell (24, 21) and shows on (23..24, 20..21).
step "the cheque cashed"
into_view 23 20 24 21 || fail "Doc's counter does not come into view"
shoot "$workdir/before_cash.png"
scene_click $PX $PY 300 log_has "doc cashes the hero's cheques" || fail "Doc cashed no cheque at his counter"
mark_click_time
away
wait_until -p "$VPID" changed "$workdir/before_cash.png" $MONEY || fail "the money shown did not change"
shoot "$workdir/cashed.png"
keep_shot "$workdir/cashed.png" "$SHOTS" first_week_3_cheque_cashed.png
log_has "###error###" && fail "a Lua error: $(log_text | grep -F -m3 -- "###error###")"
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
echo "Doc cashed the wage: the money went up"
