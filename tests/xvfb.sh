# Shared by the shell tests that run the real program on a virtual X server.
# Source it; it sets up a scratch folder and removes it, with the server and
# the program, when the test ends. Waiting goes through wait.sh: poll for the
# condition, never sleep a fixed time.
#   workdir      scratch folder of the test
#   XPID         the server's process id (set by start_xvfb)
#   VPID         the program's process id (set by start_velmora)
#   WID          the program's window (set by wait_for_window)
#   WX, WY       its top-left corner on the screen (set by window_origin)
#   USER_FOLDER  the program's user folder, LOG its log.xml (set by
#                use_scratch_user_folder, or by the test)
#   VELMORA      the program a test of the game runs (set by the test)
#   SHOTS        the folder for screenshots people look at (set by the test)
# Screenshots a test compares are its own (in $workdir), so runs of the same
# build side by side never read each other's; keep_shot copies one out.
#
# A test of the game usually begins
#     VELMORA=$1 SHOTS=$2
#     FAIL_PREFIX=my_test FAIL_SHOTS="menu scene"
#     source "$(dirname "$0")/../xvfb.sh"
#     start_game                # or start_game 1000x800x24
#     enter_new_game            # or show_start_menu; take_mouse
source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"
# Leak detection stays on for the program, with the suppressions of every test:
# a leak of our own makes it end with a non-zero status.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="${LSAN_OPTIONS:-}:suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp:print_suppressions=0"

workdir=$(mktemp -d)
XPID=""
VPID=""
WID=""
cleanup() {
  [ -n "$VPID" ] && kill "$VPID" 2>/dev/null
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$workdir"
}
trap cleanup EXIT

# fail <message>: the test fails. Says why and, when the program has ended,
# its exit status; shows the end of log.xml (kept whole as
# $SHOTS/<FAIL_PREFIX>_failed_log.txt) and the program's output; keeps each
# screenshot $workdir/<name>.png named in FAIL_SHOTS as
# $SHOTS/<FAIL_PREFIX>_failed_<name>.png, and ends the test with status 1. A
# test that has more to show defines its own after sourcing this.
FAIL_SHOTS=${FAIL_SHOTS:-}
FAIL_PREFIX=${FAIL_PREFIX:-}
fail() {
  echo "FAIL: $*"
  # A program that has ended says how; a server that said something too.
  if [ -n "$VPID" ] && ! kill -0 "$VPID" 2>/dev/null; then
    wait "$VPID"
    echo "velmora had ended, exit status $?"
  fi
  [ -n "$XPID" ] && ! kill -0 "$XPID" 2>/dev/null && tail -n 20 "$workdir/xvfb.log"
  # The whole log beside the screenshots (the end shown above may be one
  # repeated warning).
  [ -n "${LOG:-}" ] && [ -f "$LOG" ] && [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" &&
    log_text >"$SHOTS/${FAIL_PREFIX}_failed_log.txt"
  [ -n "${LOG:-}" ] && [ -f "$LOG" ] && log_text | tail -n 30
  [ -f "$workdir/velmora.log" ] && cat "$workdir/velmora.log"
  local shot
  # "screen" in FAIL_SHOTS is the screen at the failure.
  case " $FAIL_SHOTS " in *" screen "*) [ -n "$XPID" ] && shoot "$workdir/screen.png" ;; esac
  for shot in $FAIL_SHOTS; do
    [ -f "$workdir/$shot.png" ] && keep_shot "$workdir/$shot.png" "$SHOTS" "${FAIL_PREFIX}_failed_$shot.png"
  done
  exit 1
}

# start_xvfb <screen, e.g. 1280x1024x24>: starts the server on a free display
# (it writes the number to fd 3), exports DISPLAY and selects SDL's X11 video
# and silent audio. The server never resets: by default it resets whenever
# its last client leaves (the probe below, a program a test ends and starts
# again), and a program connecting during the reset on a busy machine found no
# display ("x11 not available", about one start in seventy with sixteen
# servers starting at once).
start_xvfb() {
  Xvfb -displayfd 3 -noreset -screen 0 "$1" -nolisten tcp 3>"$workdir/display" >"$workdir/xvfb.log" 2>&1 &
  XPID=$!
  wait_until -p "$XPID" test -s "$workdir/display" || { cat "$workdir/xvfb.log"; fail "Xvfb gave no display number"; }
  export DISPLAY=":$(head -n1 "$workdir/display")"
  # On a busy machine a program started as soon as the number came once found
  # no display ("the window cannot be made: x11 not available") and ended: a
  # client that can ask the screen's size comes first.
  wait_until -p "$XPID" display_takes_clients || { cat "$workdir/xvfb.log"; fail "Xvfb on $DISPLAY takes no client"; }
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
}

display_takes_clients() { xdotool getdisplaygeometry >/dev/null 2>&1; }

# start_velmora <program> [arguments]: starts the program in the background,
# its standard output and error in $workdir/velmora.log.
start_velmora() {
  "$@" >"$workdir/velmora.log" 2>&1 &
  VPID=$!
}

# use_scratch_user_folder: the program's user folder lies in a scratch
# XDG_DATA_HOME; sets USER_FOLDER and LOG.
use_scratch_user_folder() {
  export XDG_DATA_HOME="$workdir/data"
  USER_FOLDER="$XDG_DATA_HOME/talvenco_velmora_eng"
  LOG="$USER_FOLDER/log.xml"
}

# The log line that ends the program's start-up (the input process is ready).
STARTED_LINE="cInputProcess::Init -> DirectInput initialized ok"

# start_game [screen]: a virtual screen (1280x1024x24 unless given), a scratch
# user folder, the program $VELMORA started, its window shown and its start-up
# logged through the input process; sets WID, WX and WY.
start_game() {
  start_xvfb "${1:-1280x1024x24}"
  use_scratch_user_folder
  start_velmora "$VELMORA"
  wait_for_window
  wait_for_log "$STARTED_LINE" || fail "start-up did not reach the input process"
  window_origin
}

# wait_for_window: waits for a visible window of the program; sets WID.
visible_window() {
  WID=$(xdotool search --onlyvisible --pid "$VPID" 2>/dev/null | head -n1)
  [ -n "$WID" ]
}
wait_for_window() {
  wait_until -p "$VPID" visible_window || { cat "$workdir/velmora.log"; fail "no visible window of velmora appeared"; }
}

# The log's text with the XML escapes of its entries undone.
log_text() { iconv -f UTF-16LE -t UTF-8 "$LOG" 2>/dev/null | tr -d '\r' | sed 's/&gt;/>/g; s/&lt;/</g; s/&amp;/\&/g'; }
log_has() { log_text | grep -qF -- "$1"; }
# wait_for_log <text>: waits until log.xml holds the text while the program runs.
wait_for_log() { wait_until -p "$VPID" log_has "$1"; }

# wait_for_velmora_exit: waits until the program has ended, then sets STATUS
# to its exit status and forgets VPID. Fails the test if it still runs.
wait_for_velmora_exit() {
  wait_for_exit "$VPID" || fail "velmora still runs after ${WAIT_DEADLINE} s"
  wait "$VPID"
  STATUS=$?
  VPID=""
}

# window_origin: sets WX and WY, the window's top-left corner on the screen.
window_origin() {
  local pos
  pos=$(xdotool getwindowgeometry "$WID" | grep Position | awk '{print $2}')
  WX=${pos%,*}
  WY=${pos#*,}
}

# shoot <file>: a screenshot of the whole screen.
shoot() { import -window root "$1" 2>/dev/null; }

# keep_shot <file> <folder> <name>: copies a screenshot out of the scratch
# folder for people to look at (renamed into place, so a reader never sees
# half a file).
keep_shot() {
  mkdir -p "$2" && cp "$1" "$2/.$3.$$" && mv -f "$2/.$3.$$" "$2/$3"
}

# region_rmse <shot> <picture> <w> <h> <x> <y> <px> <py>: root mean square
# difference (0..1) of the w x h part of the screenshot at (x, y) of the
# window and the part of the picture at (px, py).
region_rmse() {
  convert "$1" -crop "$3x$4+$((WX + $5))+$((WY + $6))" +repage "$workdir/rmse_a.png"
  convert "$2" -crop "$3x$4+$7+$8" +repage "$workdir/rmse_b.png"
  compare -metric RMSE "$workdir/rmse_a.png" "$workdir/rmse_b.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# mean_rgb <shot> <w> <h> <x> <y>: mean red, green and blue (0..1) of the
# w x h part at (x, y) of the window.
mean_rgb() {
  convert "$1" -crop "$2x$3+$((WX + $4))+$((WY + $5))" +repage -scale 1x1\! -format "%[fx:r] %[fx:g] %[fx:b]" info:
}
# lawn "<r g b>": clearly more green than red and blue (the courtyard's lawn).
lawn() { echo "$1" | awk '{ exit !($2 > $1 + 0.08 && $2 > $3 + 0.08) }'; }
# lawn_shown [x]: a new screenshot ($workdir/scene.png) shows the courtyard's
# lawn in the 120 x 60 part at (x, 10) of the window (x is 600 unless given);
# RGB holds that part's mean colour.
lawn_shown() {
  shoot "$workdir/scene.png" || return 1
  RGB=$(mean_rgb "$workdir/scene.png" 120 60 "${1:-600}" 10)
  lawn "$RGB"
}

# window_rmse <shot> <other> <w> <h> <x> <y>: the difference of the same
# w x h part at (x, y) of the window in two screenshots.
window_rmse() {
  region_rmse "$1" "$2" "$3" "$4" "$5" "$6" $((WX + $5)) $((WY + $6))
}

# appears <name> <other shot> <w> <h> <x> <y>: waits until the w x h part at
# (x, y) of the window clearly differs from the other shot and holds still
# over two screenshots in a row, which a screenshot caught in the middle of a
# frame or of a fade does not; the last one stays as $workdir/<name>.png and
# D holds its difference. Fails (status 1 or 2) as wait_until does.
appears() {
  rm -f "$workdir/still.png"
  wait_until -p "$VPID" shown_still "$@"
}
shown_still() {
  shoot "$workdir/$1.png" || return 1
  D=$(window_rmse "$workdir/$1.png" "$2" "$3" "$4" "$5" "$6")
  local still=1
  [ -f "$workdir/still.png" ] && below "$(window_rmse "$workdir/$1.png" "$workdir/still.png" "$3" "$4" "$5" "$6")" 0.01 &&
    still=0
  cp "$workdir/$1.png" "$workdir/still.png"
  below 0.1 "$D" && [ "$still" -eq 0 ]
}

# point_at <x> <y>: moves the game's pointer there (move_to) and waits until
# the game draws it (or the hover of what lies there) in place, so what the
# next click reaches is on the screen; the screen then stays in
# $workdir/pointer.png. Fails the test otherwise.
point_at() {
  shoot "$workdir/before_move.png"
  move_to "$1" "$2"
  appears pointer "$workdir/before_move.png" 24 24 "$1" "$2" || fail "the game's pointer did not come to ($1, $2)"
  # The game read the movement, so it read every click sent before it: the
  # next click counts its second from here (see click_once).
  mark_click_time
}

# changed <shot> <w> <h> <x> <y>: a new screenshot ($workdir/now.png) differs
# from the earlier one in the w x h part at (x, y) of the window.
changed() {
  shoot "$workdir/now.png" || return 1
  local d
  d=$(region_rmse "$workdir/now.png" "$1" "$2" "$3" "$4" "$5" $((WX + $4)) $((WY + $5)))
  below 0.02 "$d"
}

# Clicks. The game takes two clicks less than half a second apart as a double
# click, which is not a click: click_once sends a left click at least a second
# after the moment mark_click_time last noted (the previous click, or the
# screenshot that showed the previous click's effect, after which the game has
# read that click). The game times a click from when it reads it: on a busy
# machine a click read late stands nearer the next one than their sending did,
# so a step that sends a click without waiting for its effect leaves the mark
# to the next screenshot that shows the game has read it (point_at does).
CLICK_MARK=0
mark_click_time() { CLICK_MARK=$(date +%s%N); }
a_second_after_mark() { [ $(($(date +%s%N) - CLICK_MARK)) -ge 1000000000 ]; }
click_once() {
  wait_until a_second_after_mark
  xdotool click 1
  mark_click_time
}

# The game follows the mouse's movements, not the pointer's place on the
# screen: move_to moves the pointer by differences from where the game's
# stands (GX, GY, window coordinates; take_mouse starts them at the centre).
GX=512 GY=384
move_to() {  # window x y
  xdotool mousemove_relative -- $(($1 - GX)) $(($2 - GY)) 2>/dev/null
  GX=$1 GY=$2
}
# click_at <x> <y>: the game's pointer there and a click. The game reads a
# button where it went down or up, after the movements sent before it, so the
# click lands at (x, y) whenever the game takes it; what it should reach must
# be on the screen first (wait for it before calling this).
click_at() {
  move_to "$1" "$2"
  click_once
}

# A person can step under the pointer between the look at a point and the
# click, which then begins a talk with the person instead. Every person's
# script logs its greeting and the answer choice of its topics.
TALK_GREETING="greets the hero" TALK_CHOICE="offers (her|his|no) topics"
talks() { log_text | grep -cE -- "$TALK_GREETING|$TALK_CHOICE"; }
choices() { log_text | grep -cE -- "$TALK_CHOICE"; }
talks_above() { [ "$(talks)" -gt "$1" ]; }
choices_above() { [ "$(choices)" -gt "$1" ]; }
# end_talk <choices before>: the talk goes on to its answer choice (a right
# click goes on by one line); the next click on the scene beside the choice
# closes it and counts as a click on the scene.
end_talk() {
  local try
  echo "a person stepped under the pointer: the click began a talk"
  for try in 1 2 3 4 5 6; do
    wait_until -t 20 -p "$VPID" choices_above "$1" && { mark_click_time; return 0; }
    xdotool click 3
  done
  fail "the talk a click began by accident did not come to its answer choice"
}
# scene_click <x> <y> <seconds> <check...>: a click on the scene there, and
# the check waited for; a click that began a talk instead ends the talk and
# is sent again (three times at most). The check's status is the result.
done_or_talk() {
  local talked=$1
  shift
  "$@" || talks_above "$talked"
}
scene_click() {
  local x=$1 y=$2 seconds=$3 try talked asked
  shift 3
  for try in 1 2 3; do
    talked=$(talks) asked=$(choices)
    click_at "$x" "$y"
    wait_until -t "$seconds" -p "$VPID" done_or_talk "$talked" "$@"
    [ $? -eq 2 ] && fail "velmora ended"
    "$@" && return 0
    talks_above "$talked" || return 1
    end_talk "$asked"
  done
  "$@"
}

# welcome_shown: a new screenshot ($workdir/welcome_check.png) shows the welcome
# window: the cream top of its box (328 x 155 at 348, 307) above its title.
welcome_shown() {
  shoot "$workdir/welcome_check.png" || return 1
  WELCOME_RGB=$(mean_rgb "$workdir/welcome_check.png" 280 14 372 315)
  echo "$WELCOME_RGB" | awk '{ exit !($1 > 0.85 && $2 > 0.72 && $3 < $1 - 0.08) }'
}
# confirm_welcome: a new game's first quest shows the welcome window, which
# holds the game until its button (132 x 32 at 445, 368) is clicked; the level
# script logs the confirmation. The click waits for the window: sent before
# it shows, it would reach the scene and send the hero walking. Leaves the
# game's pointer on the button, at (511, 384).
confirm_welcome() {
  wait_until -p "$VPID" welcome_shown || fail "the welcome window did not show (mean colour ${WELCOME_RGB:-none})"
  click_at 511 384
  wait_until -p "$VPID" log_has "welcome confirmed" || fail "the welcome window's button was not taken"
  mark_click_time
}

# start_menu_on_screen: a screenshot ($workdir/menu.png) shows the title
# picture and the start menu's panel; TITLE and PANEL hold their differences.
start_menu_on_screen() {
  local images
  images=$(dirname "$VELMORA")/data/gui/menu/images
  shoot "$workdir/menu.png" || return 1
  TITLE=$(region_rmse "$workdir/menu.png" "$images/quor1024.dds" 1024 260 0 40 0 40)
  PANEL=$(region_rmse "$workdir/menu.png" "$images/menu_start.dds" 339 40 343 355 0 0)
  below "$TITLE" 0.02 && below "$PANEL" 0.1
}

# show_start_menu [check]: the logos are skipped with Escape, held until the
# check (start_menu_on_screen unless given) finds the start menu on the
# screen, which stays in $workdir/menu.png. Fails the test otherwise.
show_start_menu() {
  local shown
  xdotool windowfocus --sync "$WID" 2>/dev/null
  xdotool keydown Escape
  wait_until -p "$VPID" "${1:-start_menu_on_screen}"
  shown=$?
  xdotool keyup Escape
  [ "$shown" -eq 0 ] || fail "the start menu did not show (differences: title ${TITLE:-?}, panel ${PANEL:-?})"
}

# take_mouse [shot]: the first click hands the mouse to the game, whose
# pointer then shows at the centre (512, 384) of the window (compared with the
# shot before, $workdir/menu.png unless given); sets GX, GY to the centre.
take_mouse() {
  xdotool mousemove --window "$WID" 512 384
  click_once
  wait_until -p "$VPID" changed "${1:-$workdir/menu.png}" 24 24 512 384 ||
    fail "the game's pointer did not show at the centre"
  mark_click_time
  GX=512 GY=384
}

# skip_intro: Escape skips the intro's text, then the new game enters scene
# 101. The game reads its keys between frames: on a busy machine a tap's press
# and release both come before one frame and the key is never seen, and the
# text alone would scroll for many minutes. Escape is held until the text is
# over (the screen goes black for the intro's pause, or the level loads) and
# let go before the scene's first frame, where it would open the game menu.
intro_text_over() {
  import -window root -crop "600x40+$((WX + 200))+$((WY + 480))" +repage -scale '1x1!' \
    -format '%[fx:r] %[fx:g] %[fx:b]' info: 2>/dev/null | awk '{ exit !(NF == 3 && $1 < 0.06 && $2 < 0.06 && $3 < 0.06) }' ||
    log_has "scene  [101]"
}
# The game takes a press once: one read in a frame before the text was up is
# gone with that frame, so without the server's repeats (autorepeat_off) the
# key is let go and pressed again every few seconds while the text runs.
ESCAPE_AGAIN=0
intro_text_over_or_escape_again() {
  intro_text_over && return 0
  if [ "$SECONDS" -ge "$ESCAPE_AGAIN" ]; then
    xdotool keyup Escape keydown Escape 2>/dev/null
    ESCAPE_AGAIN=$((SECONDS + 5))
  fi
  return 1
}
skip_intro() {
  local over
  xdotool keydown Escape 2>/dev/null
  ESCAPE_AGAIN=$((SECONDS + 5))
  wait_until -t 300 -p "$VPID" intro_text_over_or_escape_again
  over=$?
  xdotool keyup Escape 2>/dev/null
  [ "$over" -eq 0 ] && wait_until -t 300 -p "$VPID" log_has "cStateGame: scene 101 entered"
}

# enter_new_game: from the started program to scene 101 of a new game: the
# start menu shown (show_start_menu), the mouse taken (take_mouse), a click on
# New game 85 pixels below the centre, and the intro skipped (skip_intro).
# Needs WID, WX, WY and LOG (start_game).
enter_new_game() {
  show_start_menu
  take_mouse
  move_to 512 469
  click_once
  skip_intro || fail "New game did not enter scene 101"
  echo "New game entered scene 101"
}

# hold_key <key> <command...>: presses the key and holds it until the command
# succeeds (or the deadline passes, or the program ends), then lets it go. The
# game reads its key table once a frame: on a busy machine a tap's press and
# release both come between two frames and the game never sees the key. A
# held key may repeat, so what it does must bear being done twice.
hold_key() {
  local key=$1 status
  shift
  xdotool keydown "$key" 2>/dev/null
  wait_until -p "$VPID" "$@"
  status=$?
  xdotool keyup "$key" 2>/dev/null
  return $status
}

# autorepeat_off: the server sends no repeats of a held key (there is no xset
# here; libX11 is there for the game). A key the game toggles with (J, P...)
# can then be held with hold_key until its effect shows, and acts once.
autorepeat_off() {
  python3 -c '
import ctypes
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
for f in (x.XAutoRepeatOff, x.XSync, x.XCloseDisplay):
    f.argtypes = [ctypes.c_void_p] + ([ctypes.c_int] if f is x.XSync else [])
d = x.XOpenDisplay(None)
if not d:
    raise SystemExit("no display")
x.XAutoRepeatOff(d)
x.XSync(d, 0)
x.XCloseDisplay(d)
' || fail "the key repeat could not be turned off"
}

# settled <name> <w> <h> <x> <y>: shoots until two shots in a row agree in
# that part of the window; the last one is $workdir/<name>.png.
settled() {
  local shot="$workdir/$1.png"
  shift
  shoot "$shot" || return 1
  shot_again() {
    local d
    shoot "$workdir/again.png" || return 1
    d=$(region_rmse "$workdir/again.png" "$shot" "$1" "$2" "$3" "$4" $((WX + $3)) $((WY + $4)))
    cp "$workdir/again.png" "$shot"
    below "$d" 0.005
  }
  wait_until -p "$VPID" shot_again "$@"
}
# at_rest <w> <h> <x> <y>: four shots in a row agree in that part of the
# window (a slow frame on a busy machine is not taken for the end of a scroll).
at_rest() {
  settled rest1 "$@" && settled rest2 "$@" && settled rest3 "$@" &&
    below "$(region_rmse "$workdir/rest3.png" "$workdir/rest1.png" "$1" "$2" "$3" "$4" $((WX + $3)) $((WY + $4)))" 0.005
}
# scroll_to_end <x> <y> [away x y]: the game's pointer at an edge of the
# window (off the icon bar, which takes the mouse from the scene) until the
# view rests, then at the away point (900, 700 unless given). The view has to
# start moving first: shots agreeing before the game saw the pointer at the
# edge would pass for the end (a view already at its end does not move).
scroll_to_end() {
  settled before_scroll 400 300 300 200
  move_to "$1" "$2"
  wait_until -t 30 -p "$VPID" changed "$workdir/before_scroll.png" 400 300 300 200 ||
    echo "the view stood at its end already"
  wait_until -p "$VPID" at_rest 400 300 300 200 || fail "the view did not come to rest at its end"
  move_to "${3:-900}" "${4:-700}"
}
# log_count <text>: how many lines of log.xml hold the text.
log_count() { log_text | grep -cF -- "$1"; }
# log_count_above <text> <n>: more than n lines of log.xml hold the text.
log_count_above() { [ "$(log_count "$1")" -gt "$2" ]; }

# Menus are told by a part of their own picture on the screen.
# sheet_part <sheet> <picture>: "page x y" of the picture's first part on the
# pages of the menu sheet data/gui/interface/menu/<sheet>.
sheet_part() {
  iconv -f UTF-16 -t UTF-8 "$(dirname "$VELMORA")/data/gui/interface/menu/$1/descriptor.xml" | tr -d '\r' | awk -v n="$2" '
    index($0, "<image name=\"" n "\"") { found = 1; next }
    found && /<part / {
      match($0, / x="[0-9]+"/); x = substr($0, RSTART + 4, RLENGTH - 5)
      match($0, / y="[0-9]+"/); y = substr($0, RSTART + 4, RLENGTH - 5)
      match($0, / page="[0-9]+"/); p = substr($0, RSTART + 7, RLENGTH - 8)
      print p, x, y; exit
    }'
}
# shows <shot> <sheet> <picture> <left> <top> <w> <h> <dx> <dy>: the w x h part
# at (dx, dy) of the picture, drawn with its corner at (left, top) of the
# window, is on the screenshot.
shows() {
  local page px py d
  read -r page px py <<<"$(sheet_part "$2" "$3")"
  [ -n "$page" ] || return 1
  d=$(region_rmse "$1" "$(dirname "$VELMORA")/data/gui/interface/menu/$2/page$page.png" "$6" "$7" $(($4 + $8)) $(($5 + $9)) $((px + $8)) $((py + $9)))
  below "$d" 0.05
}

# ---- the game's own pointer -------------------------------------------------
# The game draws its pointer itself: a picture of the sheet data/gui/cursor
# (frames "<kind>0000.png", "<kind>0001.png"... cycled), placed so that its hot
# spot (a row of data/gui/cursor/cursor.csv) lies on the mouse. What the
# pointer is over decides the kind: "goto" (a walk), "standard" (nothing to
# do there), "goto_7", "goto_9", "goto_1" and "goto_3" (an exit, by its
# direction), "use", "eye", "hand"... A screenshot shows which kind the game
# took for a point, so a test can point as a player does, by the pointer.
# POINTER_KINDS: "kind:hot-spot row" of the kinds cursor_at looks for (the
# scene's: exits, walk, nothing, a person, use, look, take, no way).
POINTER_KINDS="goto_7:24 goto_9:25 goto_1:26 goto_3:27 goto:6 standard:1 frage:3 use:8 eye:30 hand:34 no_go:7"
# cursor_at <x> <y> [kind:row...]: a new screenshot of the 64 x 64 square
# around (x, y) of the window shows the game's pointer with its hot spot at
# (x, y), drawn as one of the kinds (POINTER_KINDS unless given); CURSOR holds
# that kind. Each kind's frames are compared where they are opaque (the
# pointer is drawn last, over everything): nine in ten of those pixels must
# match.
cursor_at() {
  local x=$1 y=$2 folder
  shift 2
  folder=$(dirname "$VELMORA")/data/gui/cursor
  CURSOR=""
  import -window root -crop "64x64+$((WX + x - 32))+$((WY + y - 32))" +repage -depth 8 \
    "rgba:$workdir/pointer_here.rgba" 2>/dev/null || return 1
  if [ ! -f "$workdir/cursor_sheet.txt" ]; then
    iconv -f UTF-16 -t UTF-8 "$folder/descriptor.xml" | tr -d '\r' >"$workdir/cursor_sheet.txt" || return 1
    local page
    for page in "$folder"/page*.png; do
      convert "$page" -depth 8 "rgba:$workdir/cursor_$(basename "$page" .png).rgba" || return 1
      identify -format '%w' "$page" >"$workdir/cursor_$(basename "$page" .png).width" || return 1
    done
  fi
  CURSOR=$(python3 - "$workdir" "$folder/cursor.csv" ${@:-$POINTER_KINDS} <<'PY'
import re, sys
work, table, kinds = sys.argv[1], sys.argv[2], sys.argv[3:]
hot = {}
for line in open(table, encoding="utf-8", errors="replace"):
    cells = line.strip().split(";")
    if len(cells) >= 3 and cells[0].isdigit():
        hot[int(cells[0])] = (int(cells[1]), int(cells[2]))
sheet = open(work + "/cursor_sheet.txt").read()
frames = re.findall(r'<image name="([a-z_0-9]+?)\d{4}\.png"[^>]*>\s*<part x="(\d+)" y="(\d+)" width="(\d+)" '
                    r'height="(\d+)" page="(\d+)" offset-x="(-?\d+)" offset-y="(-?\d+)"', sheet)
here = open(work + "/pointer_here.rgba", "rb").read()
pages = {}
def page(n):
    if n not in pages:
        width = int(open("%s/cursor_page%d.width" % (work, n)).read())
        pages[n] = (open("%s/cursor_page%d.rgba" % (work, n), "rb").read(), width)
    return pages[n]
for entry in kinds:
    kind, row = entry.split(":")
    hx, hy = hot.get(int(row), (0, 0))
    for name, px, py, w, h, pg, ox, oy in frames:
        if name != kind:
            continue
        px, py, w, h, ox, oy = int(px), int(py), int(w), int(h), int(ox), int(oy)
        data, width = page(int(pg))
        opaque = same = 0
        for j in range(h):
            for i in range(w):
                k = ((py + j) * width + px + i) * 4
                if data[k + 3] < 255:
                    continue
                sx, sy = 32 - hx + ox + i, 32 - hy + oy + j
                if not (0 <= sx < 64 and 0 <= sy < 64):
                    continue
                s = (sy * 64 + sx) * 4
                opaque += 1
                if max(abs(data[k + c] - here[s + c]) for c in range(3)) <= 40:
                    same += 1
        if opaque and same * 10 >= opaque * 9:
            print(kind)
            sys.exit(0)
sys.exit(1)
PY
  )
}
# point_at_exit <x> <y>: moves the game's pointer over points around (x, y)
# (the point first, then rings up to 64 pixels across and 32 up and down,
# kept off the window's scrolling edges) until one shows an exit's pointer
# ("goto_7", "goto_9", "goto_1" or "goto_3"); sets PX, PY to that point, which
# a click then takes as the exit. A fixed point lands near a cell's edge, and
# where a view scrolled to an end stands depends on where it was first put.
# At each point it waits until the game draws its pointer there: an exit's,
# or twice either another kind or no known one while the pointer last told
# (at the point before) is gone, for a walk's pointer is drawn under the
# menus and one may hide half of it. A slow frame is so never taken for "no
# exit"; a point where nothing is told within a minute is passed over. The
# screen at the point found stays in $workdir/pointer.png. Fails the test
# when no point shows an exit's pointer.
# exit_or_other_pointer: the check at (PX, PY); POINTER_SEEN counts the
# sightings of no exit, LAST_X and LAST_Y hold the point last told.
exit_or_other_pointer() {
  local kind
  if cursor_at "$PX" "$PY"; then
    case $CURSOR in goto_[1379]) return 0 ;; esac
    kind=$CURSOR
  elif [ -n "$LAST_X" ] && ! cursor_at "$LAST_X" "$LAST_Y"; then
    kind=""
  else
    POINTER_SEEN=0
    return 1
  fi
  POINTER_SEEN=$((POINTER_SEEN + 1))
  [ "$POINTER_SEEN" -ge 2 ] || return 1
  CURSOR=$kind
}
point_at_exit() {
  local r dx dy LAST_X="" LAST_Y=""
  for r in 0 1 2 3 4; do
    for dx in 0 -1 1; do
      for dy in 0 -1 1; do
        [ "$r" -eq 0 ] && { [ "$dx" -ne 0 ] || [ "$dy" -ne 0 ]; } && continue
        [ "$r" -gt 0 ] && [ "$dx" -eq 0 ] && [ "$dy" -eq 0 ] && continue
        PX=$(($1 + 16 * r * dx)) PY=$(($2 + 8 * r * dy))
        [ "$PX" -ge 20 ] && [ "$PX" -le 1003 ] && [ "$PY" -ge 20 ] && [ "$PY" -le 747 ] || continue
        move_to "$PX" "$PY"
        POINTER_SEEN=0
        wait_until -t 60 -p "$VPID" exit_or_other_pointer
        case $? in
          2) fail "velmora ended while its pointer was looked for at ($PX, $PY)" ;;
          1) echo "no pointer of a known kind shows at ($PX, $PY)"; LAST_X=""; continue ;;
        esac
        # A pointer not told cannot be seen to go.
        if [ -n "$CURSOR" ]; then LAST_X=$PX LAST_Y=$PY; else LAST_X=""; fi
        case $CURSOR in
          goto_[1379])
            # The game drew the pointer there, so it read every click sent
            # before: the click on the exit counts its second from here.
            mark_click_time
            shoot "$workdir/pointer.png"
            echo "the exit's pointer ($CURSOR) shows at ($PX, $PY)"
            return 0
            ;;
        esac
      done
    done
  done
  fail "no point around ($1, $2) shows an exit's pointer"
}

# ---- the courtyard of a new game, before its view has scrolled --------------
# A new game shows the courtyard (scene 101) with the middle of its fountain's
# cell (28, 28) at (520, 420) of the window; one cell right (x + 1) is 40
# pixels right and 20 down, one cell down (y + 1) 40 left and 20 down. The view
# stays while the pointer keeps off the screen's edges.
# cell_point <x> <y>: sets PX, PY to the window point of the middle of cell (x, y).
cell_point() {
  PX=$((520 + 40 * ($1 - 28) - 40 * ($2 - 28)))
  PY=$((420 + 20 * ($1 - 28) + 20 * ($2 - 28)))
}
# person_cell <model> [plan]: the cell a person's script logged when the
# person last came to a plan (Anna and Boris note each new plan with
# their cell: "anna: wait at 101_courtyard, cell 32 26"), or to the plan given;
# sets CELL_X, CELL_Y and PLAN_LINE. False until the log holds such a line.
person_cell() {
  local line
  line=$(log_text | grep -o -- "$1: ${2:-[^,]*}, cell [0-9]* [0-9]*" | tail -n 1)
  [ -n "$line" ] || return 1
  PLAN_LINE=$line
  line=${line##*, cell }
  CELL_X=${line% *} CELL_Y=${line#* }
}
# anna_point: Anna waits in the courtyard from eight to nine, and the game
# clock runs in real time (1.8 s a game minute) once the welcome window is
# confirmed. Waits for her script's note of the cell she waits in and sets
# PX, PY to the middle of her body in her latest cell (25 pixels above her
# feet) in the first view of the courtyard. A run that talks to her does so
# first, right after the welcome: whatever comes before takes as long as the
# machine needs while the welcome window holds the clock.
anna_point() {
  wait_until -p "$VPID" person_cell anna "wait at 101_courtyard" ||
    fail "Anna did not come to wait in the courtyard"
  person_cell anna
  cell_point "$CELL_X" "$CELL_Y"
  PY=$((PY - 25))
}
