#!/usr/bin/env bash
# Runs the real program on a virtual X server with the sample world and checks
# that start-up found every table: once the input subsystem starts (after the
# last table loader), log.xml holds no "not found" error and no table warns.
# Every step waits for what it checks (tests/wait.sh), never a fixed time.
# usage: tables_e2e.sh <velmora>
set -u
VELMORA=$1
source "$(dirname "$0")/../xvfb.sh"

start_game

missing=$(log_text | grep -F 'not found' || true)
[ -z "$missing" ] || fail "files not found at start-up: $missing"
for table in music.csv sound.csv countries.csv vip_places.csv places.csv scene_names.csv sms_vocabular.csv \
             speech/dialog.csv speech/news.csv studies_and_job.csv; do
  warned=$(log_text | grep -F "$table" | grep -E 'refused|more than|no column' || true)
  [ -z "$warned" ] || fail "$table: $warned"
done
echo "every table of the world was found"
exit 0
