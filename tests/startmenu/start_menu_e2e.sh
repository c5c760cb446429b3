#!/usr/bin/env bash
# Runs the real program on a virtual X server with the sample world and a user
# folder in a temporary XDG_DATA_HOME.
#   menu:  a 1280x1024 screen. The start-up lines of log.xml come in order; after
#          the logos are skipped a screenshot shows the title picture and the
#          panel; a click on the quit entry ends the program with status 0 and
#          log.xml ends with the texture report and </log>.
#   small: a 1000x800 screen. The desktop message shows and a click ends the
#          program.
# usage: start_menu_e2e.sh menu|small <velmora> <folder for screenshots>
set -u
MODE=$1
VELMORA=$2
SHOTS=$3

fail() {
  echo "FAIL: $*"
  [ -n "${LOG:-}" ] && [ -f "$LOG" ] && iconv -f UTF-16LE -t UTF-8 "$LOG" | tail -n 30
  exit 1
}

source "$(dirname "$0")/../xvfb.sh"

if [ "$MODE" = small ]; then SCREEN=1000x800x24; else SCREEN=1280x1024x24; fi
start_xvfb "$SCREEN"
export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"
export XDG_DATA_HOME="$workdir/data"
LOG="$XDG_DATA_HOME/talvenco_velmora_eng/log.xml"
mkdir -p "$SHOTS"

# The log's text with the XML escapes of its entries undone.
log_text() { iconv -f UTF-16LE -t UTF-8 "$LOG" 2>/dev/null | tr -d '\r' | sed 's/&gt;/>/g; s/&lt;/</g; s/&amp;/\&/g'; }
wait_for_log() {  # text, seconds
  for _ in $(seq 1 $(($2 * 10))); do
    log_text | grep -qF -- "$1" && return 0
    kill -0 "$VPID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

"$VELMORA" >"$workdir/velmora.log" 2>&1 &
VPID=$!

WID=$(timeout 60 xdotool search --sync --onlyvisible --pid "$VPID" 2>/dev/null | head -n1)
[ -n "$WID" ] || { cat "$workdir/velmora.log"; fail "no visible window of velmora appeared"; }
echo "velmora window $WID on $DISPLAY"
wait_for_log "cInputProcess::Init -> DirectInput initialized ok" 60 || fail "start-up did not reach the input process"

# The start-up lines, in this order.
expected=("COMMON DIR: $XDG_DATA_HOME/talvenco_velmora_eng" "desktop resolution" "game resolution 1024 x 768"
          "Size in GFX Engine:" "Initializing Input Subsystem..." "cInputProcess::Init -> DirectInput initialized ok")
if [ "$MODE" = small ]; then expected[1]="desktop resolution 1000 x 800"; else expected[1]="desktop resolution 1280 x 1024"; fi
line=0
for text in "${expected[@]}"; do
  found=$(log_text | grep -nF -- "$text" | head -n1 | cut -d: -f1)
  [ -n "$found" ] || fail "log.xml lacks \"$text\""
  [ "$found" -gt "$line" ] || fail "\"$text\" comes before an earlier start-up line"
  line=$found
done
echo "start-up lines in order"

pos=$(xdotool getwindowgeometry "$WID" | grep Position | awk '{print $2}')
WX=${pos%,*}
WY=${pos#*,}
echo "window at $WX,$WY"

# Root mean square difference of a part of the screenshot (window coordinates)
# and the same-sized part of a picture.
rmse() {  # shot picture w h x y px py
  convert "$1" -crop "$3x$4+$((WX + $5))+$((WY + $6))" +repage "$workdir/a.png"
  convert "$2" -crop "$3x$4+$7+$8" +repage "$workdir/b.png"
  compare -metric RMSE "$workdir/a.png" "$workdir/b.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

if [ "$MODE" = small ]; then
  sleep 1
  import -window root "$SHOTS/desktop_message.png" || fail "no screenshot"
  # White text at (350, 400) on black.
  bright=$(convert "$SHOTS/desktop_message.png" -crop "300x30+$((WX + 350))+$((WY + 400))" -format "%[fx:maxima]" info:)
  below 0.9 "$bright" || fail "no message text in the screenshot ($bright)"
  for _ in 1 2 3 4 5; do
    kill -0 "$VPID" 2>/dev/null || break
    xdotool mousemove --window "$WID" 200 200 click 1
    sleep 1
  done
else
  # The logos run first; Escape (held over a frame) skips them.
  xdotool windowfocus --sync "$WID" 2>/dev/null
  sleep 0.5
  xdotool keydown Escape
  sleep 0.3
  xdotool keyup Escape
  sleep 1
  import -window root "$SHOTS/start_menu.png" || fail "no screenshot"
  images=$(dirname "$VELMORA")/data/gui/menu/images
  # (The game draws its cursor at the top-left corner until the mouse is taken.)
  title=$(rmse "$SHOTS/start_menu.png" "$images/quor1024.dds" 1024 260 0 40 0 40)
  below "$title" 0.02 || fail "the title picture is not on the screen (difference $title)"
  panel=$(rmse "$SHOTS/start_menu.png" "$images/menu_start.dds" 339 40 343 355 0 0)
  behind=$(rmse "$SHOTS/start_menu.png" "$images/quor1024.dds" 339 40 343 355 343 355)
  below "$panel" 0.1 && below "$panel" "$behind" || fail "the panel is not on the screen (difference $panel, title $behind)"
  echo "screenshot shows the title picture and the panel"
  # The first click hands the mouse to the game, whose pointer starts at the
  # centre; the quit entry, the last of three, is 154 pixels below it.
  xdotool mousemove --window "$WID" 512 384 click 1
  sleep 0.5
  xdotool mousemove_relative -- 0 154
  sleep 0.5
  for _ in 1 2 3 4 5; do
    kill -0 "$VPID" 2>/dev/null || break
    xdotool click 1
    sleep 1
  done
fi

for _ in $(seq 1 300); do
  kill -0 "$VPID" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$VPID" 2>/dev/null && fail "velmora still runs after the click"
wait "$VPID"
status=$?
VPID=""
[ "$status" -eq 0 ] || { cat "$workdir/velmora.log"; fail "velmora ended with status $status"; }
echo "velmora ended with status 0"

tail_lines=$(log_text | grep -v '^\s*$' | tail -n 2)
echo "$tail_lines" | head -n1 | grep -qF "No memory leaks in GFX sub-system :o)" || fail "log.xml does not end with the texture report"
echo "$tail_lines" | tail -n1 | grep -qF "</log>" || fail "log.xml does not end with </log>"
echo "log.xml ends with the texture report and </log>"
