#!/usr/bin/env bash
# The metal detector and the shovel in the real program on a virtual X
# server with the sample world. The user's config.cfg turns the developer
# keys on: F9 opens the developer menu, its item page hands the hero the
# detector (item 215, which the cafe sells); the suitcase chooses it; a click
# walks the hero to within three cells of the courtyard's treasure (cell 35,
# 34), where the pointer over the treasure is the shovel (screenshot); its
# click digs: the hero's script logs the find (screenshot). Every step waits
# for what it checks (tests/wait.sh), never a fixed time.
# usage: detector_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1
SHOTS=$2
FAIL_PREFIX=detector FAIL_SHOTS="scene debug items suitcase near shovel found"
source "$(dirname "$0")/../xvfb.sh"

# Window points (of 1024 x 768). The developer menu (550 x 500 at 100, 150):
# its page button at (500, 595), the item page's row 13 (the detector, the
# fourteenth item of debug_items_rus.csv) at (200, 430). The suitcase (460 x
# 480 at 80, 164): the fifth item (after the pen, the laptop, its network
# card and the phone book) in the middle of the second row at (277, 306).
# The new game's view (on the fountain, not scrolled: the pointer keeps off
# the window's edges): cell (35, 32) at (640, 640), the treasure's cell
# (35, 34) at (560, 680).
DEBUG="550 500 100 150"
PAGE_BUTTON="500 595"
DETECTOR_ROW="200 430"
# A corner of the suitcase's picture where nobody walks (persons cross the rest).
CORNER="80 80 90 180"
DETECTOR_SLOT="277 306"
NEAR="640 640"
TREASURE="560 680"
AWAY="900 600"

start_xvfb 1280x1024x24
use_scratch_user_folder
mkdir -p "$USER_FOLDER/save"
iconv -f UTF-16LE -t UTF-8 "$(dirname "$VELMORA")/config.cfg" | tr -d '\r' |
  awk 'key != "" { print 1; key = ""; next } { print; if ($0 == "[debug]") key = $0 }' |
  sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE >"$USER_FOLDER/config.cfg"
start_velmora "$VELMORA"
wait_for_window
wait_for_log "$STARTED_LINE" || fail "start-up did not reach the input process"
window_origin
autorepeat_off

enter_new_game
confirm_welcome
move_to $AWAY
settled scene $DEBUG || fail "the courtyard did not come to rest"

# F9: the developer menu on its flag page; its page button: the items.
hold_key F9 changed "$workdir/scene.png" $DEBUG || fail "F9 did not open the developer menu"
settled debug $DEBUG || fail "the developer menu did not come to rest"
point_at $PAGE_BUTTON
click_once
wait_until -p "$VPID" changed "$workdir/debug.png" 300 60 110 160 || fail "the page button did not show the items"
settled items $DEBUG || fail "the item page did not come to rest"
keep_shot "$workdir/items.png" "$SHOTS" detector_1_items.png
# The detector's row: one more in the suitcase ("inv:" beside it counts).
point_at $DETECTOR_ROW
click_once
wait_until -p "$VPID" changed "$workdir/items.png" 120 20 440 420 || fail "the detector's row gave nothing"
hold_key Escape changed "$workdir/items.png" $DEBUG || fail "Escape did not close the developer menu"
echo "the developer menu handed the hero the detector"

# The suitcase: the detector chosen.
move_to $AWAY
settled scene $CORNER || fail "the scene did not come to rest before the suitcase"
click_at 45 140
wait_until -p "$VPID" changed "$workdir/scene.png" $CORNER || fail "the box icon did not open the suitcase"
settled suitcase $CORNER || fail "the suitcase did not come to rest"
point_at $DETECTOR_SLOT
click_once
wait_until -p "$VPID" changed "$workdir/suitcase.png" 82 82 257 286 || fail "the detector was not chosen"
shoot "$workdir/suitcase.png"
keep_shot "$workdir/suitcase.png" "$SHOTS" detector_2_suitcase.png
move_to $AWAY
hold_key Escape changed "$workdir/suitcase.png" $CORNER || fail "Escape did not close the suitcase"
echo "the detector is chosen"

# A walk to within three cells of the treasure.
arrivals=$(log_count "hero arrived at")
click_at $NEAR
wait_until -t 300 -p "$VPID" log_count_above "hero arrived at" "$arrivals" || fail "the hero did not walk near the treasure"
settled near 200 120 460 600 || fail "the scene did not come to rest near the treasure"
keep_shot "$workdir/near.png" "$SHOTS" detector_3_near.png

# Over the treasure the pointer is the shovel (compare the walk pointer of
# the screenshot before); its click digs.
move_to $TREASURE
mark_click_time
settled shovel 64 64 $((${TREASURE% *} - 16)) $((${TREASURE#* } - 16)) || fail "the pointer did not come to rest"
keep_shot "$workdir/shovel.png" "$SHOTS" detector_4_shovel.png
click_once
wait_until -t 300 -p "$VPID" log_has "the detector found the treasure" || fail "the shovel found nothing"
move_to $AWAY
settled found 400 300 360 400 || fail "the scene did not come to rest after the find"
keep_shot "$workdir/found.png" "$SHOTS" detector_5_found.png
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
echo "the shovel dug up the treasure"
