#!/usr/bin/env bash
# The real program on a virtual X server with the sample world: after New
# game, F6 writes the quick save and its thumbnail; the hero then leaves the
# courtyard for the lecture hall, and F7 brings the saved game back: scene
# 101 again, with the view of the moment of the save, and no person gets
# "on_init" from the load. Every step waits for
# what it checks (tests/wait.sh).
# usage: save_load_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1 SHOTS=$2
FAIL_PREFIX=save_load FAIL_SHOTS="saved hall loaded screen"
source "$(dirname "$0")/../xvfb.sh"

EXIT_X=880 EXIT_Y=160  # the path up to the lecture hall, scene 101's cell (27, 17)

start_game
SAVES="$USER_FOLDER/save"
enter_new_game
confirm_welcome

# F6: the quick save, then its thumbnail (407 x 257) a few frames later. F6
# and F7 are held until their log lines, without the server's repeats, so
# each acts once (a repeat of F6 would save a later moment over the save).
autorepeat_off
move_to 512 600
hold_key F6 log_has "Game saved to" || fail "F6 wrote no quick save"
[ -s "$SAVES/save_quicksave.game" ] || fail "no save_quicksave.game in $SAVES"
thumbnail() { [ "$(identify -format '%wx%h' "$SAVES/image_quicksave.png" 2>/dev/null)" = "407x257" ]; }
wait_until -p "$VPID" thumbnail || fail "no 407 x 257 thumbnail image_quicksave.png"
shoot "$workdir/saved.png" || fail "no screenshot"
echo "F6 wrote the quick save ($(stat -c %s "$SAVES/save_quicksave.game") bytes) and its thumbnail"

# Away: the exit up the path leads to the lecture hall. The click is sent
# once the game's pointer shows on the exit (the game reads every click from
# its buffer, so none is lost); the hero's walk there goes by frames and
# takes minutes on a busy machine. A second click could reach scene 102.
point_at $EXIT_X $EXIT_Y
click_once
wait_until -t 360 -p "$VPID" log_has "cStateGame: scene 102 entered" || fail "a click on the exit did not enter scene 102"
move_to 512 600
# The difference (0..1) of the screen now from the screen at the save, over
# the middle of the window.
difference() {
  shoot "$workdir/now.png" || return 1
  d=$(region_rmse "$workdir/now.png" "$workdir/saved.png" 600 300 200 250 $((WX + 200)) $((WY + 250)))
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
hall_shown() { difference && above "$d" 0.15; }
wait_until -p "$VPID" hall_shown || fail "the lecture hall does not show (difference ${d:-?})"
cp "$workdir/now.png" "$workdir/hall.png"
echo "the hero left for scene 102 (difference from the saved screen $d)"

# F7: the saved game comes back, in scene 101 with the saved view. A load
# is no arrival: no person script logs another "on_init in 101".
inits_in_101() { log_text | grep -c ': on_init in 101'; }
inits=$(inits_in_101)
[ "$inits" -ge 2 ] || fail "New game logged $inits on_init in 101 (the hero and the persons of 101)"
hold_key F7 log_has "Saved game quicksave loaded" || fail "F7 did not load the quick save"
entered_twice() { [ "$(log_text | grep -c 'cStateGame: scene 101 entered')" -ge 2 ]; }
wait_until -p "$VPID" entered_twice || fail "F7 did not enter scene 101 again"
log_has "Saved game quicksave refused" && fail "the quick save was refused"
same_as_saved() { difference && below "$d" 0.06; }
wait_until -p "$VPID" same_as_saved || fail "the screen after F7 is not the screen of the save (difference ${d:-?})"
cp "$workdir/now.png" "$workdir/loaded.png"
keep_shot "$workdir/loaded.png" "$SHOTS" "save_load_after_f7.png"
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
[ "$(inits_in_101)" = "$inits" ] || fail "the load raised on_init: $(inits_in_101) lines against $inits"
echo "F7 brought back scene 101 as it was saved (difference $d), with no person's on_init"
