#!/usr/bin/env bash
# The persons' day in the real program on a virtual X server with the sample
# world: a new game begins at 08:00 in the courtyard (101). The plans of the
# hour keep Anna waiting in the courtyard and Boris strolling there, after
# they have talked; each person's script logs the plan it has come to
# ("anna: wait at 101_courtyard"). The screen shows them walking: where Boris
# and the passer-by stood when the scene showed, the picture changes.
# Every step waits for what it checks (tests/wait.sh).
# usage: person_day_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1
SHOTS=$2

FAIL_PREFIX=person_day FAIL_SHOTS="menu scene arrived"
source "$(dirname "$0")/../xvfb.sh"

start_game
enter_new_game
confirm_welcome

# The pointer rests off the edges (the view stays) and off the persons' start
# cells.
move_to 900 700
wait_until -p "$VPID" lawn_shown || fail "the screenshot does not show the courtyard's lawn (mean colour ${RGB:-none})"
echo "scene 101 shows at 08:00"

# The persons follow their plans of the hour in the running game: Anna and
# Boris meet in the courtyard at eight and talk, then Anna waits there and
# Boris strolls about until his lecture in 102; the passer-by walks about.
wait_until -t 600 -p "$VPID" log_has "anna: wait at 101_courtyard" || fail "Anna did not wait in the courtyard"
wait_until -t 600 -p "$VPID" log_has "boris: walk at 101_courtyard" || fail "Boris did not stroll in the courtyard"
echo "Anna waits and Boris strolls in the courtyard"

# Where Boris and the passer-by stood when the scene showed, the picture
# changes when they walk off: the passer-by at once, Boris at half past eight
# for his lecture in 102. Their start cells (32, 27) and (32, 28) lie at
# (720, 480) and (680, 500) of the new game's view, as
# tests/character/world_day_test.cpp checks on the harness; the part of the
# screen above Boris's point holds both.
region_changed() {  # x y: the 60 x 100 part above the point differs from the scene's first picture
  shoot "$workdir/arrived.png" || return 1
  diff_at=$(region_rmse "$workdir/arrived.png" "$workdir/scene.png" 60 100 $(($1 - 30)) $(($2 - 90)) \
    $((WX + $1 - 30)) $((WY + $2 - 90)))
  below 0.01 "$diff_at"
}
wait_until -t 600 -p "$VPID" region_changed 720 480 || fail "Boris and the passer-by still stand where they started (${diff_at:-?})"
echo "Boris and the passer-by walked off (difference $diff_at)"
log_has "not found plan" && fail "a person found no plan"
log_has "PATH NOT FOUND" && fail "a person's path was not found"
log_has "Character anna:" && fail "Anna's script reported an error"
log_has "Character boris:" && fail "Boris's script reported an error"
keep_shot "$workdir/scene.png" "$SHOTS" person_day_0800.png
keep_shot "$workdir/arrived.png" "$SHOTS" person_day_later.png
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
echo "the persons walked on the screen"
