#!/usr/bin/env bash
# The real program's start-up failures: each is said in one line on stderr
# (and in log.xml where one is open) and the program ends with status 1; a
# second program on the same user folder is refused and leaves the first one's
# log.xml alone; a log that cannot be written is said once and the program
# runs on. Runs headless (SDL's offscreen video).
# usage: startup_failures.sh <folder of the built program>
set -u
BIN=$1
fail() { echo "FAIL: $*"; for f in "$workdir"/*.err; do [ -f "$f" ] && { echo "== $f"; cat "$f"; }; done; exit 1; }
source "$(dirname "$0")/../wait.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="${LSAN_OPTIONS:-}:suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp:print_suppressions=0"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
workdir=$(mktemp -d)
PIDS=()
trap 'for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$workdir"' EXIT

# run <name> <program> : runs it to its end in the background, polling;
# sets STATUS; its stderr and stdout go to $workdir/<name>.err.
run() {
  "$2" >"$workdir/$1.err" 2>&1 &
  local pid=$!
  PIDS+=("$pid")
  wait_for_exit "$pid" || fail "$1: the program did not end"
  wait "$pid"
  STATUS=$?
}
said_once() {  # file text
  local n
  n=$(grep -cF -- "$2" "$1")
  [ "$n" -eq 1 ] || fail "\"$2\" said $n times in $(basename "$1")"
}
log_text() { iconv -f UTF-16LE -t UTF-8 "$1" 2>/dev/null | tr -d '\r'; }

# A program folder of its own: the program and its libraries, no data.
mkdir -p "$workdir/prog"
cp "$BIN/velmora" "$BIN/libquillonu.so" "$BIN/libmrxcodec.so" "$workdir/prog/"
export XDG_DATA_HOME="$workdir/xdg"
USER_DIR="$XDG_DATA_HOME/talvenco_velmora_eng"

# 1. No config.cfg in the program folder.
run noconfig "$workdir/prog/velmora"
[ "$STATUS" -eq 1 ] || fail "without config.cfg the status is $STATUS, not 1"
said_once "$workdir/noconfig.err" "velmora: config.cfg in the program folder $workdir/prog cannot be read"
echo "no config.cfg: said once, status 1"

# 2. config.cfg but no data/: said on stderr and in the log.
cp "$BIN/config.cfg" "$workdir/prog/"
run nodata "$workdir/prog/velmora"
[ "$STATUS" -eq 1 ] || fail "without data/ the status is $STATUS, not 1"
said_once "$workdir/nodata.err" "velmora: the data folder $workdir/prog/data is missing"
log_text "$USER_DIR/log.xml" | grep -qF "the data folder $workdir/prog/data is missing" ||
  fail "log.xml does not say that data/ is missing"
echo "no data/: said once and logged, status 1"

# 2b. A user folder whose path is not UTF-8: refused, said once, no folder made
# under a look-alike name.
XDG_DATA_HOME="$workdir/"$'odd_\xff' run notutf8 "$BIN/velmora"
[ "$STATUS" -eq 1 ] || fail "with a user folder path that is not UTF-8 the status is $STATUS, not 1"
said_once "$workdir/notutf8.err" "velmora: the user folder's path $workdir/odd_\\xFF is not UTF-8 text"
[ -e "$workdir/"$'odd_\xff' ] && fail "a user folder was made under the path that is not UTF-8"
ls "$workdir" | grep -q "odd_" && fail "a folder was made under a look-alike name: $(ls "$workdir")"
echo "user folder path not UTF-8: refused, said once, status 1"

# 2c. No window can be made (an X server that is not there): said once, status 1.
rm -rf "$XDG_DATA_HOME"
SDL_VIDEODRIVER=x11 DISPLAY=":65000" run nowindow "$BIN/velmora"
[ "$STATUS" -eq 1 ] || fail "without a window the status is $STATUS, not 1"
said_once "$workdir/nowindow.err" "velmora: the window cannot be made: "
echo "no window: said once, status 1"

# 3. A second program on the same user folder while the first runs.
rm -rf "$XDG_DATA_HOME"
"$BIN/velmora" >"$workdir/first.err" 2>&1 &
FIRST=$!
PIDS+=("$FIRST")
first_started() { log_text "$USER_DIR/log.xml" | grep -qF "DirectInput initialized ok"; }
wait_until -p "$FIRST" first_started || fail "the first program did not start"
run second "$BIN/velmora"
[ "$STATUS" -eq 1 ] || fail "the second program's status is $STATUS, not 1"
said_once "$workdir/second.err" "velmora: another velmora is running on the user folder $USER_DIR"
first_started || fail "the second program touched the first one's log.xml"
kill -0 "$FIRST" 2>/dev/null || fail "the first program ended"
kill -TERM "$FIRST"
wait_for_exit "$FIRST" || fail "the first program did not end on SIGTERM"
echo "second program refused, the first one's log kept"

# 4. log.xml cannot be written (a folder stands in its place): said once, and
# the program runs on until it is told to end.
rm -rf "$XDG_DATA_HOME"
mkdir -p "$USER_DIR/log.xml"
"$BIN/velmora" >"$workdir/nolog.err" 2>&1 &
NOLOG=$!
PIDS+=("$NOLOG")
said_no_log() { grep -qF "running without a log" "$workdir/nolog.err"; }
wait_until -p "$NOLOG" said_no_log || fail "running without a log was not said"
kill -0 "$NOLOG" 2>/dev/null || fail "the program ended without its log"
kill -TERM "$NOLOG"
wait_for_exit "$NOLOG" || fail "the program without a log did not end on SIGTERM"
said_once "$workdir/nolog.err" "velmora: log.xml cannot be written in the user folder; running without a log"
echo "no log: said once, the program ran on"
