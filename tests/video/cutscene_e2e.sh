#!/usr/bin/env bash
# The cutscene player (playcutscene) on a virtual X server of 640x480, with a
# test card video of 160x120 made by videomaker: the card fills the screen.
#   escape: a five-minute video; the first frame shows full screen
#           (screenshot), Escape ends the program with status 0.
#   end:    a one-second video with sound ends the program by itself with
#           status 0 and nothing on stderr.
# usage: cutscene_e2e.sh escape|end <playcutscene> <videomaker> <folder for screenshots>
set -u
MODE=$1
PLAYER=$2
VIDEOMAKER=$3
SHOTS=$4
source "$(dirname "$0")/../xvfb.sh"
fail() {
  echo "FAIL: $*"
  [ -f "$workdir/player.log" ] && cat "$workdir/player.log"
  exit 1
}

# The card: red, green, blue and yellow quarters, a white mark in the middle
# that moves from frame to frame.
frames=$([ "$MODE" = escape ] && echo 300 || echo 10)
cat >"$workdir/card.pic" <<PIC
picture card{F:03}.png 160x120 frames=$frames
rect 0 0 80 60 #d02020
rect 80 0 80 60 #20c040
rect 0 60 80 60 #2040e0
rect 80 60 80 60 #f0e020
rect 72+(F%5)*3 56 4 8 #ffffff
PIC
cat >"$workdir/tone.snd" <<SND
sound tone.wav rate=22050
length 1
tone at=0 dur=0.9 freq=440 vol=0.3
SND
if [ "$MODE" = escape ]; then
  printf 'video card.mkv fps=1 key-every=30\npictures card.pic\n' >"$workdir/card.vid"
else
  printf 'video card.mkv fps=10\npictures card.pic\nsound tone.snd\n' >"$workdir/card.vid"
fi
"$VIDEOMAKER" "$workdir/card.vid" "$workdir" || fail "videomaker could not make the test video"

start_xvfb 640x480x24
"$PLAYER" --quiet "$workdir/card.mkv" >"$workdir/player.log" 2>&1 &
VPID=$!

# ended <what>: waits for the program to end; sets status.
ended() {
  wait_for_exit "$VPID" || fail "$1"
  wait "$VPID"
  status=$?
  VPID=""
}

if [ "$MODE" = end ]; then
  ended "playcutscene still runs ${WAIT_DEADLINE} s after its one-second video began"
  [ "$status" -eq 0 ] || fail "playcutscene ended with status $status"
  [ -s "$workdir/player.log" ] && fail "playcutscene wrote to stderr"
  echo "the video ended by itself, status 0"
  exit 0
fi

wait_until -p "$VPID" visible_window || fail "no visible window of playcutscene appeared"

# The colour of the screen at (x, y) as "r g b".
colour_at() { convert "$workdir/cutscene.png" -format "%[fx:round(255*u.p{$1,$2}.r)] %[fx:round(255*u.p{$1,$2}.g)] %[fx:round(255*u.p{$1,$2}.b)]" info:; }
near() {  # "r g b" r g b
  read -r r g b <<<"$1"
  awk -v r="$r" -v g="$g" -v b="$b" -v R="$2" -v G="$3" -v B="$4" \
    'function d(x) { return x < 0 ? -x : x } BEGIN { exit !(d(r - R) < 40 && d(g - G) < 40 && d(b - B) < 40) }'
}
# The centre of each quarter of the screen shows the card's quarter.
card_shown() {
  shoot "$workdir/cutscene.png" || return 1
  near "$(colour_at 160 120)" 208 32 32 && near "$(colour_at 480 120)" 32 192 64 &&
    near "$(colour_at 160 360)" 32 64 224 && near "$(colour_at 480 360)" 240 224 32
}
wait_until -p "$VPID" card_shown ||
  fail "the first frame did not fill the screen (corners: $(colour_at 160 120) / $(colour_at 480 360))"
keep_shot "$workdir/cutscene.png" "$SHOTS" cutscene.png
echo "screenshot shows the first frame full screen"

# The player ends on the key's press.
xdotool windowfocus --sync "$WID" 2>/dev/null
xdotool key Escape
ended "playcutscene still runs ${WAIT_DEADLINE} s after Escape"
[ "$status" -eq 0 ] || fail "playcutscene ended with status $status"
echo "Escape ended the video, status 0"
