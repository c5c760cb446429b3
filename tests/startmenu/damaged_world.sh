#!/usr/bin/env bash
# The real program, headless (SDL's offscreen video, no X server), on damaged
# copies of the built world (data/ beside the program, copied with the
# program into a scratch folder and spoilt there):
#   1. csv_files.pkg cut in half, in a world that holds only the archive (no
#      loose csv_files/ folder to fall back to): the archive is refused with
#      its reason, the world's core tables are missing, and the start-up stops
#      with one line naming them and exit status 1 (no game in an empty world);
#   2. items.csv garbled (a control character in a cell) in a repacked
#      csv_files.pkg: the table is named with the reason and the start-up
#      stops the same way, naming items.csv;
#   3. the dialog table's rows cut before their English text, the news
#      dialogs garbled and the start menu's music overwritten: each is named
#      in log.xml with its reason, and the program goes on to its start menu.
# Every step waits for what it checks (tests/wait.sh).
# usage: damaged_world.sh <velmora>
set -u
VELMORA=$1
source "$(dirname "$0")/../xvfb.sh"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
BIN=$(dirname "$VELMORA")
PKGTOOL="$BIN/pkgtool"
[ -x "$PKGTOOL" ] || fail "no pkgtool beside the program"

# fresh_program: a copy of the program with its libraries, config.cfg and
# the built world in $workdir/prog; PROG is the program to start.
fresh_program() {
  rm -rf "$workdir/prog" "$workdir/data"
  mkdir -p "$workdir/prog"
  cp "$VELMORA" "$BIN"/lib*.so "$BIN/config.cfg" "$workdir/prog/"
  cp -r "$BIN/data" "$workdir/prog/data"
  PROG="$workdir/prog/$(basename "$VELMORA")"
  use_scratch_user_folder
}

# repack <archive under data/> <entry>...: packs the loose copies of the
# entries (as the world build does) over the archive.
repack() {
  local archive=$1 folder stage="$workdir/stage"
  shift
  folder="$workdir/prog/${archive%.pkg}"
  [ "${archive#data/dialog/}" != "$archive" ] && folder="$workdir/prog/data/dialog"
  rm -rf "$stage" && mkdir -p "$stage"
  for entry in "$@"; do
    mkdir -p "$stage/$(dirname "$entry")"
    cp "$folder/$entry" "$stage/$entry"
  done
  "$PKGTOOL" pack "$stage" "$workdir/prog/$archive" --compress --encipher >/dev/null || fail "pkgtool could not pack $archive"
}

# run_to_exit: starts the copy and waits until it has ended (STATUS).
run_to_exit() {
  start_velmora "$PROG"
  wait_for_velmora_exit
}

core_line="The world's core tables are missing or damaged:"

# 1. A cut archive of the world tables, and no loose copies.
fresh_program
rm -rf "$workdir/prog/data/csv_files"
pkg="$workdir/prog/data/csv_files.pkg"
truncate -s $(($(stat -c %s "$pkg") / 2)) "$pkg"
run_to_exit
[ "$STATUS" -ne 0 ] || fail "a world without its tables started with exit status 0"
log_has "cFileManager::OpenPackedFile - archive data/csv_files.pkg refused:" || fail "the cut archive is not named"
log_has "$core_line exit.csv, places.csv, items.csv, characters.csv, game_setup.csv." ||
  fail "no line names the missing core tables"
grep -qF "velmora: $core_line" "$workdir/velmora.log" || fail "the program did not say why it stopped"
log_has "Initializing Input Subsystem..." && fail "the start-up went on past the tables"
echo "a cut csv_files.pkg stops the start-up with exit status $STATUS"

# 2. A garbled table inside an archive that opens.
fresh_program
python3 - "$workdir/prog/data/csv_files/items.csv" <<'PY' || fail "items.csv could not be spoilt"
import sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
start = 2 if data[:2] == b"\xff\xfe" else 0
text = data[start:].decode("utf-16-le")
at = start + 2 * (text.index("\n", 20) + 4)   # a few units into a later row
data[at:at + 2] = "\x01".encode("utf-16-le")
open(path, "wb").write(bytes(data))
PY
entries=$(cd "$workdir/prog/data/csv_files" && ls)
# shellcheck disable=SC2086
repack data/csv_files.pkg $entries
run_to_exit
[ "$STATUS" -ne 0 ] || fail "a world without its items started with exit status 0"
log_has "Table data/csv_files.pkg:items.csv is damaged (control character U+0001 at byte" ||
  fail "the garbled items.csv is not named with its reason"
log_has "$core_line items.csv." || fail "the core line does not name items.csv alone"
echo "a garbled items.csv is named and stops the start-up with exit status $STATUS"

# 3. Damaged dialogs and a damaged sound: named, and the game goes on.
fresh_program
python3 - "$workdir/prog/data/dialog/speech" <<'PY' || fail "the dialog tables could not be spoilt"
import sys
folder = sys.argv[1]
def rewrite(name, change):
    raw = open(f"{folder}/{name}", "rb").read()
    bom = raw.startswith(b"\xff\xfe")
    text = raw[2 if bom else 0:].decode("utf-16-le")
    data = change(text).encode("utf-16-le", "surrogatepass")
    open(f"{folder}/{name}", "wb").write((b"\xff\xfe" if bom else b"") + data)
def cut_rows(text):
    # Every data row keeps its first seven cells: the texts are gone.
    lines = text.split("\r\n")
    return "\r\n".join(l if i == 0 or l.startswith(";") or not l else ";".join(l.split(";")[:7])
                       for i, l in enumerate(lines))
rewrite("dialog.csv", cut_rows)
rewrite("news.csv", lambda text: text[:60] + "\ud800" + text[61:])
PY
repack data/dialog/speech.pkg $(cd "$workdir/prog/data/dialog" && find speech -name '*.csv')
printf 'OggS but nothing of a sound follows' >"$workdir/prog/data/sound/music/start.ogg"
start_velmora "$PROG"
wait_for_log "$STARTED_LINE" || fail "start-up did not reach the input process"
wait_for_log "Sound data/sound/music/start.ogg cannot be read" || fail "the damaged start-menu music is not named"
log_has "Dialog table speech/dialog.csv is damaged:" || fail "the cut dialog table is not named"
log_has "Table data/dialog/speech.pkg:speech/news.csv is damaged (an unpaired surrogate at byte" ||
  fail "the garbled news dialogs are not named with the reason"
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
echo "damaged dialogs and a damaged sound are named; the game runs"
