#!/usr/bin/env bash
# The real program on a virtual X server with the sample world: New game in the
# start menu runs the intro (skipped with Escape) and enters the start scene
# 101. The log says the scene was loaded and entered, and a screenshot shows
# the courtyard's lawn where the start menu showed its sky. Then the hero walks
# where the window is clicked: the hero's script logs its arrival on another
# cell, and the screenshot shows the hero where it was not before. Every step
# waits for what it checks (tests/wait.sh).
# usage: new_game_e2e.sh <velmora> <folder for screenshots>
set -u
VELMORA=$1
SHOTS=$2
FAIL_PREFIX=new_game FAIL_SHOTS="menu pointer entry scene before after"
source "$(dirname "$0")/../xvfb.sh"

start_game
# The logos are skipped with Escape, held until the start menu shows.
show_start_menu
sky=$(mean_rgb "$workdir/menu.png" 120 60 600 10)
lawn "$sky" && fail "the start menu already shows green where the lawn is checked ($sky)"
echo "the start menu shows"

# The first click hands the mouse to the game, whose pointer then stands at
# the centre; New game, the first of three entries, lies 85 pixels below it.
take_mouse
shoot "$workdir/pointer.png"
xdotool mousemove_relative -- 0 85
wait_until -p "$VPID" changed "$workdir/pointer.png" 24 24 512 469 || fail "the game's pointer did not move onto New game"
shoot "$workdir/entry.png"
echo "the pointer is on New game"
click_once
# New game runs the intro: Escape skips its text, and the game begins after
# its pause and closing line (skip_intro).
# Loading the scene takes a while on a busy machine.
skip_intro || fail "New game did not enter scene 101"
log_has "scene  [101] -----------------------------" || fail "the level loader did not log scene 101"
log_has "scene  [0]" && fail "a scene 0 was loaded"
echo "New game entered scene 101"
# The welcome window's button lets the game go on; the pointer goes back to
# New game's place, where the steps below start from.
GX=512 GY=469
confirm_welcome
move_to 512 469

# The mouse stays off the edges, so the view stays; the lawn shows at the top,
# right of the menus drawn over the scene.
xdotool mousemove --window "$WID" 512 600 2>/dev/null
wait_until -p "$VPID" lawn_shown || fail "the screenshot does not show the courtyard's lawn (mean colour ${RGB:-none})"
echo "screenshot shows scene 101 (mean colour of the lawn $RGB)"
log_has "cStateGame: scene 101 could not be loaded" && fail "the scene failed to load"
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
keep_shot "$workdir/menu.png" "$SHOTS" new_game_menu.png
keep_shot "$workdir/scene.png" "$SHOTS" scene_101.png
echo "velmora runs scene 101"

# The hero walks to a clicked point on the lawn. The game moves its pointer by
# the mouse's motion (absolute moves of the X pointer do not reach it): it
# still stands on New game's place, (512, 469), and goes from there by known
# steps. The pointer rests far from the target before and after the click, so
# only the hero can change that part of the screen.
log_has "hero arrived at" && fail "the hero arrived somewhere before any click"
xdotool mousemove_relative -- 388 231 2>/dev/null
rest_shown() { changed "$workdir/scene.png" 24 24 900 700; }
wait_until -p "$VPID" rest_shown || fail "the pointer did not come to rest at (900, 700)"
TX=250
TY=560
# The view may have scrolled while the pointer passed the corner: the part of
# the screen at the target is shot until two shots in a row agree.
shoot "$workdir/before.png"
at_rest() {
  shoot "$workdir/again.png" || return 1
  local d
  d=$(region_rmse "$workdir/again.png" "$workdir/before.png" 60 100 $((TX - 30)) $((TY - 90)) \
    $((WX + TX - 30)) $((WY + TY - 90)))
  cp "$workdir/again.png" "$workdir/before.png"
  below "$d" 0.005
}
wait_until -p "$VPID" at_rest || fail "the scene at the target did not come to rest"
xdotool mousemove_relative -- $((TX - 900)) $((TY - 700)) 2>/dev/null
wait_until -p "$VPID" changed "$workdir/before.png" 24 24 $TX $TY || fail "the pointer did not move onto the lawn"
click_once
# The game takes a click where its pointer stands a frame after it read the
# click: the pointer stays on the target until the hero has arrived, then
# goes back to (900, 700), away from the part of the screen compared below.
wait_until -t 300 -p "$VPID" log_has "hero arrived at 101_" || fail "the hero did not arrive after the click"
xdotool mousemove_relative -- $((900 - TX)) $((700 - TY)) 2>/dev/null
arrived=$(log_text | grep -o "hero arrived at 101_[0-9_]*" | tail -n 1)
[ "$arrived" = "hero arrived at 101_025_020" ] && fail "the hero arrived on its start cell"
echo "$arrived"
# The hero now stands at the target: the part of the screen above the clicked
# point (where its picture is drawn) differs from before the click.
wait_until -p "$VPID" changed "$workdir/before.png" 60 100 $((TX - 30)) $((TY - 90)) \
  || fail "the screen does not show the hero at the clicked point"
cp "$workdir/now.png" "$workdir/after.png"
keep_shot "$workdir/before.png" "$SHOTS" hero_before_click.png
keep_shot "$workdir/after.png" "$SHOTS" hero_after_walk.png
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
echo "the hero walked to the clicked point"
