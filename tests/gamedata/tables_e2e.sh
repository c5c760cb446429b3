#!/usr/bin/env bash
# Runs the real program on a virtual X server with the sample world and checks
# that start-up found every table: once the input subsystem starts (after the
# last table loader), log.xml holds no "not found" error and no table warns.
# Every step waits for what it checks (tests/wait.sh), never a fixed time.
# usage: tables_e2e.sh <velmora>
set -u
VELMORA=$1

fail() {
  echo "FAIL: $*"
  [ -n "${LOG:-}" ] && [ -f "$LOG" ] && iconv -f UTF-16LE -t UTF-8 "$LOG" | tail -n 40
  [ -f "$workdir/velmora.log" ] && cat "$workdir/velmora.log"
  exit 1
}

source "$(dirname "$0")/../xvfb.sh"

start_xvfb 1280x1024x24
export XDG_DATA_HOME="$workdir/data"
LOG="$XDG_DATA_HOME/talvenco_velmora_eng/log.xml"

start_velmora "$VELMORA"
wait_for_log "Initializing Input Subsystem..." || fail "start-up did not reach the input subsystem"

missing=$(log_text | grep -F 'not found' || true)
[ -z "$missing" ] || fail "files not found at start-up: $missing"
for table in music.csv sound.csv countries.csv vip_places.csv places.csv scene_names.csv sms_vocabular.csv \
             speech/dialog.csv speech/news.csv studies_and_job.csv; do
  warned=$(log_text | grep -F "$table" | grep -E 'refused|more than|no column' || true)
  [ -z "$warned" ] || fail "$table: $warned"
done
echo "every table of the world was found"
exit 0
