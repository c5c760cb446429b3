#!/usr/bin/env bash
# Runs the real program on a virtual X server with the sample world and a user
# folder in a temporary XDG_DATA_HOME.
#   menu:  a 1280x1024 screen. The start-up lines of log.xml come in order; after
#          the logos are skipped a screenshot shows the title picture and the
#          panel; a click on the quit entry ends the program with status 0 and
#          log.xml ends with the texture report and </log>.
#   nofonts: the menu run with no font installed (a fontconfig configuration
#          naming no folder): the failed fonts are logged, the menu shows
#          without its text and the quit entry still ends the program.
#   small: a 1000x800 screen. The desktop message shows and a click ends the
#          program.
# Every step waits for what it checks (tests/wait.sh), never a fixed time.
# usage: start_menu_e2e.sh menu|nofonts|small <velmora> <folder for screenshots>
set -u
MODE=$1
VELMORA=$2
SHOTS=$3
source "$(dirname "$0")/../xvfb.sh"

if [ "$MODE" = nofonts ]; then
  printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$workdir/no_fonts.conf"
  export FONTCONFIG_FILE="$workdir/no_fonts.conf"
fi
if [ "$MODE" = small ]; then start_game 1000x800x24; else start_game; fi
echo "velmora window $WID on $DISPLAY at $WX,$WY"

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
if [ "$MODE" = nofonts ]; then
  log_has "Font calibri 16 could not be created (no font matched): its text is not shown" || fail "log.xml does not name the missing font"
  grep -qF 'Quillon DLL: font "calibri" 21 px bold cannot be created: no font matched' "$workdir/velmora.log" ||
    fail "the engine did not say why the font is missing"
  echo "the missing fonts are logged"
fi

if [ "$MODE" = small ]; then
  # White text at (350, 400) on black.
  message_shown() {
    shoot "$workdir/message.png" || return 1
    bright=$(convert "$workdir/message.png" -crop "300x30+$((WX + 350))+$((WY + 400))" -format "%[fx:maxima]" info:)
    below 0.9 "$bright"
  }
  wait_until -p "$VPID" message_shown || fail "no message text in the screenshot (${bright:-no screenshot})"
  keep_shot "$workdir/message.png" "$SHOTS" desktop_message.png
  echo "the desktop message shows"
  # The first click hands the mouse to the game, whose pointer then shows at
  # the centre of the 1000 x 800 client area (should the game already take
  # that click, it ends at once); the next click ends the program.
  xdotool mousemove --window "$WID" 200 200
  click_once
  pointer_or_end() { process_ended "$VPID" || changed "$workdir/message.png" 24 24 500 400; }
  wait_until pointer_or_end || fail "the game's pointer did not show at the centre"
  mark_click_time
  if ! process_ended "$VPID"; then
    echo "the game's pointer shows"
    click_once
  fi
else
  images=$(dirname "$VELMORA")/data/gui/menu/images
  # The title and the panel, which is nearer its own picture than the title
  # picture behind it. (The game draws its cursor at the top-left corner until
  # the mouse is taken.)
  menu_shown() {
    start_menu_on_screen || return 1
    behind=$(region_rmse "$workdir/menu.png" "$images/quor1024.dds" 339 40 343 355 343 355)
    below "$PANEL" "$behind"
  }
  # The logos run first; Escape, held until the menu shows, skips them.
  show_start_menu menu_shown
  echo "the panel differs from its picture by $PANEL, from the title behind it by $behind"
  keep_shot "$workdir/menu.png" "$SHOTS" "start_menu_$MODE.png"
  echo "screenshot shows the title picture and the panel"
  # The first click hands the mouse to the game, whose pointer then shows at
  # the centre; the quit entry, the last of three, is 154 pixels below it.
  take_mouse
  shoot "$workdir/pointer.png"
  xdotool mousemove_relative -- 0 154
  wait_until -p "$VPID" changed "$workdir/pointer.png" 24 24 512 538 || fail "the game's pointer did not move onto the quit entry"
  echo "the pointer is on the quit entry"
  click_once
fi

wait_for_velmora_exit
[ "$STATUS" -eq 0 ] || fail "velmora ended with status $STATUS"
echo "velmora ended with status 0"

tail_lines=$(log_text | grep -v '^\s*$' | tail -n 2)
echo "$tail_lines" | head -n1 | grep -qF "No memory leaks in GFX sub-system :o)" || fail "log.xml does not end with the texture report"
echo "$tail_lines" | tail -n1 | grep -qF "</log>" || fail "log.xml does not end with </log>"
echo "log.xml ends with the texture report and </log>"
