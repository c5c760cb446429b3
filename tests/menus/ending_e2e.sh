#!/usr/bin/env bash
# The end of the story in the real program on a virtual X server with the
# sample world. New games start (the user's config.cfg) on Friday 10
# September at 19:56, four game minutes before the second week ends: at 20:00
# the hero's script starts the "day_night" blackout, the campus goes dark for
# twelve seconds (screenshot), its end starts the closing dialog 777 over the
# end picture (screenshot), its continue button lets it fade out, "ENDE" ends
# the game and a new game begins at the home airport (screenshot). Every step waits for what it checks
# (tests/wait.sh), never a fixed time.
# usage: ending_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1
SHOTS=$2
FAIL_PREFIX=ending FAIL_SHOTS="scene dark dialog airport"
source "$(dirname "$0")/../xvfb.sh"

# The closing dialog's box (550 wide) at ((1024 - 550) / 2, 768 / 10 + 110);
# its one line puts the continue button (140 x 42) at (647, 253).
BOX="550 60 237 186"
CONTINUE="717 274"
AWAY="900 700"

# The user's copy of config.cfg, made before the first start: the program's
# own with the date of new games moved on.
start_xvfb 1280x1024x24
use_scratch_user_folder
mkdir -p "$USER_FOLDER/save"
iconv -f UTF-16LE -t UTF-8 "$(dirname "$VELMORA")/config.cfg" | tr -d '\r' |
  awk 'BEGIN { v["[day]"] = 10; v["[weekday]"] = 5; v["[hour]"] = 19; v["[min]"] = 56 }
       key != "" { print v[key]; key = ""; next }
       { print; if ($0 in v) key = $0 }' | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE >"$USER_FOLDER/config.cfg"
start_velmora "$VELMORA"
wait_for_window
wait_for_log "$STARTED_LINE" || fail "start-up did not reach the input process"
window_origin

enter_new_game
confirm_welcome
move_to $AWAY
settled scene $BOX || fail "the courtyard did not come to rest"
keep_shot "$workdir/scene.png" "$SHOTS" ending_1_courtyard.png

# 20:00: the week's end and the blackout.
# The screen is watched from here on: the dark lasts twelve seconds.
dark() {
  shoot "$workdir/dark.png" || return 1
  RGB=$(mean_rgb "$workdir/dark.png" 400 300 300 200)
  echo "$RGB" | awk '{ exit !($1 < 0.08 && $2 < 0.08 && $3 < 0.08) }'
}
wait_until -t 600 -p "$VPID" dark || fail "the campus did not go dark (mean colour ${RGB:-none})"
log_has "the second week ends" || fail "the campus went dark before the second week ended"
echo "the hero's script ended the second week"
keep_shot "$workdir/dark.png" "$SHOTS" ending_2_dark.png
echo "the campus is dark (mean colour $RGB)"

# The blackout's end: the closing dialog fades in over the end picture; its
# box and continue button stand out bright once it has.
dialog_shown() {
  shoot "$workdir/dialog.png" || return 1
  RGB=$(mean_rgb "$workdir/dialog.png" $BOX)
  echo "$RGB" | awk '{ exit !($1 + $2 + $3 > 0.45) }'
}
wait_until -t 300 -p "$VPID" dialog_shown || fail "the closing dialog did not show (mean colour ${RGB:-none})"
settled dialog $BOX || fail "the closing dialog did not come to rest"
keep_shot "$workdir/dialog.png" "$SHOTS" ending_3_dialog.png
echo "the closing dialog shows"

# Its continue button: the dialog fades out, "ENDE" ends the game and a new
# game begins at the home airport (158). A click the game did not take is
# sent again. (With this config.cfg the new game starts on the same Friday
# evening, so its own second week ends four minutes later: the run stops at
# the airport.)
arrived() { log_has "cStateGame: scene 158 entered"; }
move_to $CONTINUE
for try in 1 2 3 4 5 6; do
  click_once
  wait_until -t 60 -p "$VPID" arrived && break
  echo "the continue button's click was not taken: again"
done
arrived || fail "the closing dialog did not end the game"
shoot "$workdir/airport.png"
keep_shot "$workdir/airport.png" "$SHOTS" ending_4_airport.png
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
echo "the closing dialog ended the game: a new game began at the airport"
