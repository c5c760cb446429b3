#!/usr/bin/env bash
# The real program on a virtual X server with the sample world: after New
# game, M opens the phone on its GPS tab (the teleporter map of the home
# region, a dark blue screen in the phone's body), and a click on the
# airport's point sends the hero to scene 158. Every step waits for what it
# checks (tests/wait.sh).
# usage: phone_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1
SHOTS=$2
FAIL_PREFIX=phone FAIL_SHOTS="menu phone"
source "$(dirname "$0")/../xvfb.sh"

# At 1024 x 768 the phone (580 x 600) stands at (222, 104) of the window and
# its GPS map (240 x 200) at (395, 354); the airport's point lies at (205, 95)
# of the map.
MAP_X=395 MAP_Y=354
POINT_X=$((MAP_X + 205 + 5)) POINT_Y=$((MAP_Y + 95 + 5))

start_game

enter_new_game
confirm_welcome

# M: the phone with the teleporter map, a dark blue screen (left of the
# airport's point, away from the pointer). M opens and shuts the phone: it is
# held, without the server's repeats, until the phone shows, so the game sees
# it once however slowly its frames come (a tap can fall between two of the
# game's looks at the keyboard, a repeat would shut the phone again).
move_to 900 700
phone_shown() {
  shoot "$workdir/phone.png" || return 1
  rgb=$(mean_rgb "$workdir/phone.png" 40 40 $((MAP_X + 5)) $((MAP_Y + 6)))
  echo "$rgb" | awk '{ exit !($3 > $1 + 0.1 && $3 > 0.15 && $2 < 0.3) }'
}
phone_shown && fail "the phone's map shows before M (mean colour $rgb)"
autorepeat_off
hold_key m phone_shown || fail "M did not show the phone's GPS map (mean colour ${rgb:-none})"
keep_shot "$workdir/phone.png" "$SHOTS" "phone_gps.png"
echo "M shows the phone's teleporter map (mean colour $rgb)"
# M let go: the phone stays.
settled phone_after_m 240 200 $MAP_X $MAP_Y || fail "the phone did not come to rest"
phone_shown || fail "the phone shut after M was let go (mean colour $rgb)"

# The airport's point: a click teleports the hero to scene 158. The click is
# read where the game's pointer stands, so the pointer is seen there first;
# a click is never lost (the game reads the mouse's buffer), so it is sent
# once and the jump waited for.
point_at $POINT_X $POINT_Y
click_once
wait_until -t 300 -p "$VPID" log_has "cStateGame: scene 158 entered" ||
  fail "a click on the airport's point did not enter scene 158"
log_has "leaving the courtyard" || fail "scene 101's on_leave did not run"
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
echo "the GPS sent the hero to scene 158"
