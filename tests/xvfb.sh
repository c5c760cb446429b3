# Shared by the shell tests that run the real program on a virtual X server.
# Source it after defining fail(); it sets up a scratch folder and removes it,
# with the server and the program, when the test ends.
#   workdir  scratch folder of the test
#   XPID     the server's process id (set by start_xvfb)
#   VPID     the program's process id (set by the test once it starts one)

workdir=$(mktemp -d)
XPID=""
VPID=""
cleanup() {
  [ -n "$VPID" ] && kill "$VPID" 2>/dev/null
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$workdir"
}
trap cleanup EXIT

# start_xvfb <screen, e.g. 1280x1024x24>: starts the server on a free display
# (it writes the number to fd 3), exports DISPLAY and selects SDL's X11 video
# and silent audio.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$workdir/display" >"$workdir/xvfb.log" 2>&1 &
  XPID=$!
  for _ in $(seq 1 100); do
    [ -s "$workdir/display" ] && break
    kill -0 "$XPID" 2>/dev/null || { cat "$workdir/xvfb.log"; fail "Xvfb did not start"; }
    sleep 0.1
  done
  [ -s "$workdir/display" ] || fail "Xvfb gave no display number"
  export DISPLAY=":$(head -n1 "$workdir/display")"
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
}
