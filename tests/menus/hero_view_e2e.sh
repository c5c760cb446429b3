#!/usr/bin/env bash
# The hero in view on every scene entry of the home region, in the real
# program on a virtual X server with the sample world: a new game in the
# courtyard (101), then through the exits to the lecture hall (102), back to
# the courtyard, to the cafe (103) and to the airport (158).
# On each entry the hero, standing where the scene put him, is found on the
# screen by his figure (hero_shown.sh) right of the icon bar, before anything
# else is clicked; after the walks of each scene he is found standing too. A
# screenshot of every entry is kept. Every step waits for what it checks.
# usage: hero_view_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1 SHOTS=$2
FAIL_PREFIX=hero_view FAIL_SHOTS="screen hero"
source "$(dirname "$0")/../xvfb.sh"
source "$(dirname "$0")/hero_shown.sh"

AWAY="900 700"
away() { move_to $AWAY; }

# ---- where the cells of a scene are on the screen (as play_through_e2e.sh) --------
# Cell (x, y) has its middle 40 (x - y) pixels right of and 20 (x + y) below
# the view's corner; a walk the hero's script logs ("hero arrived at
# <scene>_X_Y") tells where the corner lies.
on_floor() {
  move_to "$1" "$2"
  wait_until -t 20 -p "$VPID" cursor_at "$1" "$2" || return 0
  [ "$CURSOR" = goto ]
}
walked_or_no_way() {
  log_count_above "hero arrived at" "$1" || log_count_above "PATH NOT FOUND" "$2" || talks_above "$3"
}
# calibrate: a walk near the middle of the window in scene SCENE; sets
# VIEW_C, VIEW_D; the hero, standing after it, is looked for on the screen.
calibrate() {
  local point arrived noway talked asked line scene
  for point in "512 450" "600 500" "420 500" "600 400" "420 400" "512 560" "700 450" "320 450" "512 350" \
    "700 600" "320 600" "700 300" "320 300"; do
    set -- $point
    on_floor "$1" "$2" || continue
    arrived=$(log_count "hero arrived at")
    noway=$(log_count "PATH NOT FOUND")
    talked=$(talks) asked=$(choices)
    click_at "$1" "$2"
    wait_until -t 300 -p "$VPID" walked_or_no_way "$arrived" "$noway" "$talked"
    [ $? -eq 2 ] && fail "velmora ended"
    mark_click_time
    talks_above "$talked" && { end_talk "$asked"; continue; }
    log_count_above "hero arrived at" "$arrived" || continue
    line=$(log_text | grep -o "hero arrived at [0-9]*_[0-9]*_[0-9]*" | tail -n1)
    read -r scene HX HY <<<"$(echo "${line##* }" | tr _ ' ')"
    [ "$scene" = "$SCENE" ] || fail "the hero's last walk ended in scene ${scene:-none}, not $SCENE"
    HX=$((10#$HX)) HY=$((10#$HY))
    VIEW_C=$(($1 - 40 * (HX - HY))) VIEW_D=$(($2 - 20 * (HX + HY)))
    away
    wait_until -p "$VPID" hero_shown || fail "the hero is not seen standing after his walk in scene $SCENE"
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

# enter <left> <top> <right> <bottom> <target> <shot>: the hero takes the exit
# of that area (world/data/csv_files/exit.csv) to the target scene; there,
# standing where the scene put him, he is seen before anything else is
# clicked. The screenshot is kept as hero_view_<shot>.png.
enter() {
  local entered
  into_view "$1" "$2" "$3" "$4" || fail "no cell of the exit to $5 comes into view"
  move_to "$PX" "$PY"
  wait_until -t 20 -p "$VPID" cursor_at "$PX" "$PY" && point_at_exit "$PX" "$PY"
  entered=$(log_count "cStateGame: scene $5 entered")
  scene_click "$PX" "$PY" 360 log_count_above "cStateGame: scene $5 entered" "$entered" ||
    fail "the exit at ($PX, $PY) did not lead to scene $5"
  mark_click_time
  away
  SCENE=$5
  wait_until -p "$VPID" hero_shown || fail "the hero is not seen on entering scene $5 (matches ${HERO_MATCHES:-0})"
  keep_shot "$workdir/hero.png" "$SHOTS" "hero_view_$6.png"
  echo "scene $5 entered: the hero stands at ($HERO_X, $HERO_Y) of the window (screenshot hero_view_$6.png)"
  # The next exit's cells are found from a walk here (none after the last entry).
  [ "${7:-}" = last ] || calibrate
}

start_game
autorepeat_off
enter_new_game
confirm_welcome
away
SCENE=101
wait_until -p "$VPID" hero_shown || fail "the hero is not seen in the courtyard of a new game"
keep_shot "$workdir/hero.png" "$SHOTS" hero_view_01_courtyard.png
echo "new game: the hero stands at ($HERO_X, $HERO_Y) of the window"
calibrate
enter 26 1 29 20 102 02_lecture_hall
enter 20 30 24 32 101 03_back_in_the_courtyard
enter 1 26 16 29 103 04_cafe
# The airport last: its level script may send the hero abroad on the
# half hour, so no walk follows there.
enter 18 11 22 13 158 05_airport last
kill -0 "$VPID" 2>/dev/null || { wait "$VPID"; fail "velmora ended (exit status $?)"; }
