#!/usr/bin/env bash
# Real saved games of the sample world for the fuzz target of the save
# loader: the program is started on a virtual X server, enters a new game and
# writes the quick save (F6), and a moment later a second one. The
# saves and the thumbnail are copied to the folder given.
# usage: fuzz_save_seeds.sh <velmora> <folder>
set -u
VELMORA=$1 OUT=$2
source "$(dirname "$0")/../tests/xvfb.sh"
mkdir -p "$OUT"
start_game
SAVES="$USER_FOLDER/save"
enter_new_game
confirm_welcome
autorepeat_off
move_to 512 600
hold_key F6 log_has "Game saved to" || fail "F6 wrote no quick save"
cp "$SAVES/save_quicksave.game" "$OUT/quicksave_new_game.game"
thumbnail() { [ -s "$SAVES/image_quicksave.png" ]; }
wait_until -p "$VPID" thumbnail && cp "$SAVES/image_quicksave.png" "$OUT/image_quicksave.png"
# A moment later (the persons have moved on): the second save.
saves=$(log_count "Game saved to")
hold_key F6 log_count_above "Game saved to" "$saves" || fail "the second F6 wrote no quick save"
cp "$SAVES/save_quicksave.game" "$OUT/quicksave_later.game"
echo "real saves in $OUT"
