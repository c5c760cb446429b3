#!/usr/bin/env bash
# The real program, headless (SDL's offscreen video, no X server), with a font
# configuration whose one font file was damaged after fontconfig had listed
# it (as a file spoilt on the disk): the fonts cannot be made, log.xml names
# the damaged file for each size the game asks for, and the start-up goes on
# to the input process. Every step waits for what it checks (tests/wait.sh).
# usage: damaged_font.sh <velmora>
set -u
VELMORA=$1
source "$(dirname "$0")/../xvfb.sh"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# A font folder holding one good copy of the font that serves "calibri", and
# fontconfig's list of it.
source_font=$(fc-match -f '%{file}' calibri)
[ -f "$source_font" ] || fail "no font file serves calibri on this machine"
mkdir -p "$workdir/fonts" "$workdir/cache"
FONT="$workdir/fonts/calibri_copy.ttf"
cp "$source_font" "$FONT"
cat >"$workdir/fonts.conf" <<CONF
<?xml version="1.0"?>
<fontconfig><dir>$workdir/fonts</dir><cachedir>$workdir/cache</cachedir></fontconfig>
CONF
export FONTCONFIG_FILE="$workdir/fonts.conf"
fc-cache "$workdir/fonts" || fail "fc-cache could not list the font folder"
[ "$(fc-match -f '%{file}' calibri)" = "$FONT" ] || fail "fontconfig does not give the copy for calibri"

# Spoilt in place: the folder's time stays, so fontconfig keeps its list.
printf 'this is not a font any more' | dd of="$FONT" conv=notrunc status=none
[ "$(fc-match -f '%{file}' calibri)" = "$FONT" ] || fail "fontconfig no longer gives the damaged file"

use_scratch_user_folder
start_velmora "$VELMORA"
wait_for_log "$STARTED_LINE" || fail "start-up did not reach the input process"
for size in 10 13 16 20; do
  line="Font calibri $size could not be created (FreeType could not read $FONT): its text is not shown"
  log_has "$line" || fail "log.xml lacks \"$line\""
done
echo "log.xml names the damaged font file"
kill -0 "$VPID" 2>/dev/null || fail "velmora ended"
