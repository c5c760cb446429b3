#!/usr/bin/env bash
# Plays a sanitizer build of the game (GCC or clang, -DVELMORA_SANITIZE=ON) on
# a virtual X server: New game into the courtyard, a walk click on the lawn
# until the hero arrives, and the quest log (J) opened and closed; the
# program must still run and its output hold no sanitizer report.
# Screenshots go to the folder given.
# usage: sanitizer_play.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1 SHOTS=$2
FAIL_PREFIX=sanitizer_play FAIL_SHOTS="screen"
source "$(dirname "$0")/../tests/xvfb.sh"
# Any sanitizer report ends the program at once.
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="$ASAN_OPTIONS:halt_on_error=1"

no_report() { ! grep -qE 'runtime error:|ERROR: AddressSanitizer|ERROR: LeakSanitizer' "$workdir/velmora.log"; }
start_game
no_report || fail "a sanitizer report at the start"
autorepeat_off
enter_new_game
confirm_welcome
shoot "$workdir/courtyard.png" && keep_shot "$workdir/courtyard.png" "$SHOTS" sanitizer_play_courtyard.png

# A walk on the lawn below the fountain; the hero's script says when he is there.
arrived() { log_has "hero arrived at"; }
scene_click 560 620 240 arrived || fail "the hero did not arrive after a walk click"
shoot "$workdir/walked.png" && keep_shot "$workdir/walked.png" "$SHOTS" sanitizer_play_walked.png
echo "the hero walked"

# The quest log: J held until it shows, then until it is gone.
log_shown() { shoot "$workdir/log.png" && shows "$workdir/log.png" menu_log menu_pda_01.png 202 149 400 18 110 6; }
hold_key j log_shown || fail "J did not show the quest log"
keep_shot "$workdir/log.png" "$SHOTS" sanitizer_play_quest_log.png
log_gone() { shoot "$workdir/now.png" && ! shows "$workdir/now.png" menu_log menu_pda_01.png 202 149 400 18 110 6; }
hold_key j log_gone || fail "J did not close the quest log"
echo "the quest log opened and closed"

kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
no_report || fail "a sanitizer report: $(grep -m3 -E 'runtime error:|ERROR:' "$workdir/velmora.log")"
echo "played with no sanitizer report"
