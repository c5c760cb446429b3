#!/usr/bin/env bash
# The real program on a virtual X server with the sample world: after New game
# (the intro skipped with Escape) the hero stands in scene 101. The key J shows
# the quest log; the mail icon the letter bag and a click on its first row the
# welcome letter; the laptop icon the laptop's shop, where the hero buys the
# ink. Each menu is recognised by a part of its own picture on the screen
# (compared with the page of its sprite sheet), and a screenshot of each is
# kept. Every step waits for what it checks (tests/wait.sh), never a fixed time.
# usage: devices_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1
SHOTS=$2
FAIL_PREFIX=devices FAIL_SHOTS="scene log bag letter laptop shop chosen screen"
source "$(dirname "$0")/../xvfb.sh"

start_game
autorepeat_off
enter_new_game
confirm_welcome

# The pointer rests in the middle of the lower screen (the view stays).
move_to 600 700
scene_shown() {
  shoot "$workdir/scene.png" || return 1
  lawn "$(mean_rgb "$workdir/scene.png" 120 60 40 10)"
}
wait_until -p "$VPID" scene_shown || fail "the courtyard did not show"
mark_click_time

# The quest log (620 x 450, centred, 10 pixels up): its frame above the screen.
log_shown() {
  shoot "$workdir/log.png" || return 1
  shows "$workdir/log.png" menu_log menu_pda_01.png 202 149 400 18 110 6
}
# J held until the log shows, then held again until it is gone (a tap can
# fall between two of the game's looks at the keyboard; the game opens or
# closes the log on the key's press only, so a held key acts once).
hold_key j log_shown || fail "J did not show the quest log"
keep_shot "$workdir/log.png" "$SHOTS" devices_quest_log.png
echo "J shows the quest log (screenshot devices_quest_log.png)"
log_gone() { shoot "$workdir/now.png" && ! shows "$workdir/now.png" menu_log menu_pda_01.png 202 149 400 18 110 6; }
hold_key j log_gone || fail "J did not close the quest log"

# The mail icon, second in the bar at (5, 180), opens the letter bag (620 x
# 460, centred): the strip below its list.
click_at 45 220
bag_shown() {
  shoot "$workdir/bag.png" || return 1
  shows "$workdir/bag.png" menu_post menu_letterbag.tga 202 154 380 30 120 390
}
wait_until -p "$VPID" bag_shown || fail "the mail icon did not open the letter bag"
mark_click_time
keep_shot "$workdir/bag.png" "$SHOTS" devices_letter_bag.png
echo "the mail icon opens the letter bag (screenshot devices_letter_bag.png)"

# Its first row opens the welcome letter (361 x 490, centred): the sheet's
# lower lines.
click_at $((202 + 75 + 20)) $((154 + 180 + 40))
letter_shown() {
  shoot "$workdir/letter.png" || return 1
  shows "$workdir/letter.png" menu_post blatt_info.png 331 139 180 40 40 400
}
wait_until -p "$VPID" letter_shown || fail "the first row did not open the letter"
mark_click_time
keep_shot "$workdir/letter.png" "$SHOTS" devices_letter.png
echo "the first row opens the welcome letter (screenshot devices_letter.png)"

# The laptop icon, third in the bar at (5, 260), closes the bag and opens the
# laptop (600 x 440, centred) on its shop: its keyboard.
click_at 45 300
laptop_shown() {
  shoot "$workdir/laptop.png" || return 1
  shows "$workdir/laptop.png" menu_lappy lappy.tga 212 164 500 20 40 382
}
wait_until -p "$VPID" laptop_shown || fail "the laptop icon did not open the laptop"
mark_click_time
# The ink's row, then the buy button: the hero's money (the coin at the top,
# 60 x 40 at (514, 32)) goes down. The buy button (140 x 20 at 230, 270 of the
# laptop) is drawn only while a row is chosen, so it showing is the row's
# choice seen (the row's own highlight would be hidden by the pointer, which
# stands on it). Each click is sent a second after the screenshot that showed
# the previous one taken: the game stamps a click when it reads it, and two
# read within half a second of each other make a double click, which the
# buy button does not take.
settled shop 500 300 212 164 || fail "the laptop's shop did not come to rest"
click_at $((212 + 130 + 20)) $((164 + 90 + 60))
BUY="140 20 $((212 + 230)) $((164 + 270))"
wait_until -p "$VPID" changed "$workdir/shop.png" $BUY || fail "the ink's row was not chosen (no buy button)"
settled chosen $BUY || fail "the buy button did not come to rest"
mark_click_time
click_at $((212 + 250)) $((164 + 278))
wait_until -p "$VPID" changed "$workdir/chosen.png" 60 40 514 32 || fail "the buy button took no money"
mark_click_time
cp "$workdir/now.png" "$workdir/laptop.png"
keep_shot "$workdir/laptop.png" "$SHOTS" devices_laptop.png
echo "the laptop's shop sold the ink (screenshot devices_laptop.png)"
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
