#!/usr/bin/env bash
# The real program on a virtual X server with the sample world: Doc's task
# message reaches the phone, the laboratory makes its recipe, and the job's
# cheque reads the message. After New game and the tutorial's suitcase step,
# F6 writes the quick save; the saved game is made enrolled (story flag
# "matrikulation"), with the messages 1 and 5 taken already and two coffees
# and a sandwich in the suitcase, and F7 loads it. The clock panel's jumps
# (six hours) make the next place-bound message due: message 20 arrives and
# the phone's icon joins the icon bar and blinks. The icon opens the phone
# (the blinking stops); a click on the task's row takes the hero to the cafe
# (103), where the lab table in the back room opens the laboratory; the
# suitcase's items on its table, the mix button makes the lunch box, and
# taking it brings Doc's job cheque, which reads the message. Every step
# waits for what it checks (tests/wait.sh); screenshots of each step.
# usage: second_week_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1
SHOTS=$2
FAIL_PREFIX=second_week FAIL_SHOTS="courtyard loaded icon_a phone cafe lab mixed"
source "$(dirname "$0")/../xvfb.sh"

# Window points (of 1024 x 768). The suitcase (460 x 480) slides in at (80,
# 164), its first slot at (160, 204), 97 pixels to the next column and 82 to
# the next row. The laboratory (400 x 420) slides in from the right to (604,
# 174): its input slots at (644, 244), (764, 244), (884, 244), its mix button
# (80 x 40) at (767, 351), its result slot at (764, 454). The phone (580 x
# 600) stands at (222, 104), its first message row at (310, 378). The icon
# bar's cells are 80 pixels high from (5, 100): box, mail, laptop, phone.
SUITCASE="200 200 150 300"
LAB="400 420 604 174"
PHONE="400 200 310 300"
PHONE_ICON="60 60 15 350"
FAST_RUN="185 28"
JUMPS="450 74"
PLUS3="260 131"
JUMP_PANEL="250 95 200 100"
AWAY="900 700"

away() {
  [ "$GX $GY" = "$AWAY" ] && return
  shoot "$workdir/before_away.png"
  move_to $AWAY
  set -- $AWAY
  wait_until -t 30 -p "$VPID" changed "$workdir/before_away.png" 32 32 $(($1 - 8)) $(($2 - 8))
  [ $? -eq 2 ] && fail "velmora ended"
  mark_click_time
}
click() { click_at "$1" "$2"; }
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
gone() { wait_until -p "$VPID" changed "$@"; }
step() { echo "---- $*"; }

# ---- the clock panel's jumps (as play_through_e2e.sh) -------------------------
JUMP_LINE="clock panel: "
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
jump() {
  click_until "$1" "$2" log_count_above "$JUMP_LINE" "$(log_count "$JUMP_LINE")" || fail "a jump of the clock was not taken"
  log_text | grep -F -- "$JUMP_LINE" | tail -n1
}

# ---- where the cells of a scene are on the screen (as play_through_e2e.sh) ----
on_floor() {
  declare -F cursor_at >/dev/null || return 0
  move_to "$1" "$2"
  wait_until -t 20 -p "$VPID" cursor_at "$1" "$2" || return 0
  [ "$CURSOR" = goto ]
}
walked_or_no_way() {
  log_count_above "hero arrived at" "$1" || log_count_above "PATH NOT FOUND" "$2" || talks_above "$3"
}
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
    wait_until -t 300 -p "$VPID" walked_or_no_way "$arrived" "$noway" "$talked"
    [ $? -eq 2 ] && fail "velmora ended"
    mark_click_time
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
cell_at() { PX=$((VIEW_C + 40 * ($1 - $2))); PY=$((VIEW_D + 20 * ($1 + $2))); }
clear_point() { [ "$1" -ge 140 ] && [ "$1" -le 960 ] && [ "$2" -ge 140 ] && [ "$2" -le 700 ]; }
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
into_view() {
  nearest_cell "$@" && return 0
  cell_at $((($1 + $3) / 2)) $((($2 + $4) / 2))
  local mx=$PX my=$PY
  if [ "$mx" -lt 140 ]; then scroll_to_end 0 384; elif [ "$mx" -gt 960 ]; then scroll_to_end 1023 384; fi
  if [ "$my" -lt 140 ]; then scroll_to_end 512 0; elif [ "$my" -gt 700 ]; then scroll_to_end 512 767; fi
  calibrate
  nearest_cell "$@"
}

start_game
autorepeat_off
enter_new_game
away
confirm_welcome
away

# ---- 1. the tutorial's suitcase step, then an enrolled quick save -----------
step "the suitcase"
settled courtyard $SUITCASE || fail "the courtyard did not come to rest"
click 45 140
gone "$workdir/courtyard.png" $SUITCASE || fail "the box icon did not open the suitcase"
away
settled suitcase $SUITCASE || fail "the suitcase did not come to rest"
hold_key Escape changed "$workdir/suitcase.png" $SUITCASE || fail "Escape did not close the suitcase"
wait_until -p "$VPID" at_rest $SUITCASE || fail "the scene did not come to rest after the suitcase"
shoot "$workdir/before_icon.png" || fail "no screenshot"
keep_shot "$workdir/before_icon.png" "$SHOTS" second_week_1_no_phone_icon.png

step "the enrolled save"
SAVES="$USER_FOLDER/save"
hold_key F6 log_has "Game saved to" || fail "F6 wrote no quick save"
# The save as the enrolment leaves it: the story flag, the messages of the
# courtyard and the counter taken, the lab's ingredients in the suitcase.
python3 - "$SAVES/save_quicksave.game" <<'EOF' || fail "the quick save could not be prepared"
import re, sys
path = sys.argv[1]
text = open(path, 'rb').read().decode('utf-16-le')
bom = text.startswith('\ufeff')
body = text[1:] if bom else text
m = re.search(r'Story Flags;(\d+);\r', body)
if not m:
    raise SystemExit('no story flags')
body = body[:m.start()] + 'Story Flags;%d;\r' % (int(m.group(1)) + 1) + 'matrikulation;\n' + body[m.end():]
m = re.search(r'SmsList;(\d+);\r', body)
if not m:
    raise SystemExit('no SMS list')
end = body.index('-----', m.end())
rows = body[m.end():end].split('\r')
for i, row in enumerate(rows):
    cells = row.split(';')
    if len(cells) > 3 and cells[0] in ('1', '5'):
        cells[1], cells[2] = '0', '1'
        rows[i] = ';'.join(cells)
body = body[:m.end()] + '\r'.join(rows) + body[end:]
hero = body.index('Character;130;')
m = re.compile(r'Inventory;(\d+);\r([^\r]*)\r').search(body, hero)
if not m or int(m.group(1)) == 0:
    raise SystemExit('no inventory of the hero')
items = m.group(2).rstrip(';').split(';')
body = body[:m.start()] + 'Inventory;%d;\r%s;6;6;7;\r' % (len(items) + 3, ';'.join(items)) + body[m.end():]
open(path, 'wb').write((('\ufeff' if bom else '') + body).encode('utf-16-le'))
# The suitcase's stacks: distinct items in order.
stacks = []
for i in items + ['6', '7']:
    if i != '0' and i not in stacks:
        stacks.append(i)
open(sys.argv[1] + '.stacks', 'w').write(' '.join(stacks))
EOF
read -r -a STACKS <"$SAVES/save_quicksave.game.stacks"
echo "the suitcase's stacks: ${STACKS[*]}"
hold_key F7 log_has "Saved game quicksave loaded" || fail "F7 did not load the prepared save"
entered_twice() { [ "$(log_count 'cStateGame: scene 101 entered')" -ge 2 ]; }
wait_until -p "$VPID" entered_twice || fail "F7 did not enter scene 101 again"
away
settled loaded $PHONE_ICON || fail "the loaded game did not come to rest"
log_has "SMS 20 delivered" && fail "message 20 came before its five game hours"

# ---- 2. six hours on: message 20 arrives, the phone icon blinks ------------
step "message 20"
panel_open
jump $PLUS3
jump $PLUS3
panel_close
wait_until -p "$VPID" log_has "SMS 20 delivered to the hero" || fail "message 20 was not delivered"
log_has "SMS 1 delivered" && fail "message 1, taken already, came again"
# Blinking: two shots of the phone's icon a second or more apart differ.
shoot "$workdir/icon_a.png"
blinked() {
  shoot "$workdir/icon_b.png" || return 1
  ! below "$(window_rmse "$workdir/icon_a.png" "$workdir/icon_b.png" $PHONE_ICON)" 0.02
}
wait_until -t 30 -p "$VPID" blinked || fail "the phone icon does not blink"
keep_shot "$workdir/icon_a.png" "$SHOTS" second_week_2_phone_icon_a.png
keep_shot "$workdir/icon_b.png" "$SHOTS" second_week_3_phone_icon_b.png
echo "message 20 arrived: the phone icon blinks"

# ---- 3. the phone icon opens the messages; the task's row travels ----------
step "the phone"
settled before_phone $PHONE
click 45 380
gone "$workdir/before_phone.png" $PHONE || fail "the phone icon opened no phone"
away
settled phone $PHONE || fail "the phone did not come to rest"
keep_shot "$workdir/phone.png" "$SHOTS" second_week_4_phone_messages.png
point_at 472 390
shoot "$workdir/phone_row.png"
keep_shot "$workdir/phone_row.png" "$SHOTS" second_week_5_phone_task_row.png
click_once
wait_until -t 300 -p "$VPID" log_has "cStateGame: scene 103 entered" || fail "the task's row did not take the hero to the cafe"
mark_click_time
away
echo "the task's row took the hero to the cafe"
# The message was looked at: the icon no longer blinks.
settled cafe $PHONE_ICON || fail "the phone icon still blinks"

# ---- 4. the lab table, the recipe, the job's cheque ------------------------
step "the laboratory"
SCENE=103
calibrate
# A walk in the dim cafe can end beside the cell clicked, which shifts the
# corner found: a walk that ends on another cell than the lab table's tells
# where that cell lies, and the click is sent again there.
opened_or_walked() { log_has "the lab table opens the laboratory" || log_count_above "hero arrived at" "$1"; }
for try in 1 2 3; do
  into_view 20 26 20 26 || fail "the lab table's cell does not come into view"
  arrived=$(log_count "hero arrived at")
  scene_click $PX $PY 300 opened_or_walked "$arrived"
  mark_click_time
  wait_until -t 10 -p "$VPID" log_has "the lab table opens the laboratory" && break
  line=$(log_text | grep -o "hero arrived at 103_[0-9]*_[0-9]*" | tail -n1)
  read -r _ AX AY <<<"$(echo "${line##* }" | tr _ ' ')"
  AX=$((10#${AX:-20})) AY=$((10#${AY:-26}))
  echo "the walk ended on cell $AX, $AY: the corner moves"
  VIEW_C=$((VIEW_C - 40 * ((AX - AY) - (20 - 26)))) VIEW_D=$((VIEW_D - 20 * ((AX + AY) - (20 + 26))))
done
log_has "the lab table opens the laboratory" || fail "the lab table did not open the laboratory"
away
settled lab $LAB || fail "the laboratory did not come to rest"
keep_shot "$workdir/lab.png" "$SHOTS" second_week_6_laboratory.png
# slot_of <item>: the suitcase's slot of the item's stack (PX, PY).
slot_of() {
  local n=0 s
  for s in "${STACKS[@]}"; do
    [ "$s" = "$1" ] && break
    n=$((n + 1))
  done
  [ "$n" -lt 9 ] || fail "item $1 is not on the suitcase's first page"
  PX=$((160 + 97 * (n % 3) + 41)) PY=$((204 + 82 * (n / 3) + 41))
}
on_table() {
  local slot=$1 item=$2
  settled table_before 82 82 $((644 + 120 * slot)) 244
  slot_of "$item"
  click_until $PX $PY changed "$workdir/table_before.png" 82 82 $((644 + 120 * slot)) 244 ||
    fail "item $item did not go onto the table"
  away
}
on_table 0 6
on_table 1 6
# The coffees' stack is gone: the stacks after it move up one.
STACKS=("${STACKS[@]/6/}")
read -r -a STACKS <<<"${STACKS[*]}"
on_table 2 7
settled filled $LAB
keep_shot "$workdir/filled.png" "$SHOTS" second_week_7_lab_table.png
settled result_before 82 82 764 454
click_until 807 371 changed "$workdir/result_before.png" 82 82 764 454 || fail "the mix button made nothing"
away
settled mixed $LAB || fail "the mix did not come to rest"
keep_shot "$workdir/mixed.png" "$SHOTS" second_week_8_lunch_box.png
click_until 805 495 log_has "hero: Doc pays the lunch box" || fail "taking the lunch box brought no job cheque"
away
settled paid $LAB
keep_shot "$workdir/paid.png" "$SHOTS" second_week_9_paid.png
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
echo "the laboratory made the lunch box; Doc's cheque read message 20"
