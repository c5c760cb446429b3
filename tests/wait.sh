# Waiting in tests that drive the real program. A test never sleeps a fixed
# time: it polls for what it checks (a log line, a window, a screenshot that
# matches, a process that ended) until a generous deadline, so it passes on a
# machine whose cores are all busy. Source it; it needs bash.
#
#   wait_until [-t SECONDS] [-p PID] COMMAND...
#       runs COMMAND every WAIT_STEP seconds until it succeeds (status 0).
#       Returns 1 when the deadline passes (WAIT_DEADLINE seconds unless -t
#       says otherwise), 2 when the process PID ended first and COMMAND still
#       fails.
#   wait_for_exit PID [SECONDS]
#       waits until the process PID has ended; 1 when it still runs.

WAIT_DEADLINE=${WAIT_DEADLINE:-120}
WAIT_STEP=${WAIT_STEP:-0.2}
# Waits of this many seconds or more are reported on standard error.
WAIT_REPORT=${WAIT_REPORT:-20}

wait_until() {
  local deadline=$WAIT_DEADLINE pid=""
  while [ $# -gt 0 ]; do
    case $1 in
      -t) deadline=$2; shift 2 ;;
      -p) pid=$2; shift 2 ;;
      *) break ;;
    esac
  done
  local start=$SECONDS status
  local end=$((start + deadline))
  while :; do
    "$@" && { status=0; break; }
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      "$@" && { status=0; break; }
      status=2
      break
    fi
    [ "$SECONDS" -ge "$end" ] && { status=1; break; }
    sleep "$WAIT_STEP"
  done
  # A long wait is named, so a slow run shows where its time went.
  [ $((SECONDS - start)) -ge "$WAIT_REPORT" ] &&
    echo "wait.sh: ${SECONDS} s into the run, waited $((SECONDS - start)) s (status $status) for: $*" >&2
  return "$status"
}

process_ended() { ! kill -0 "$1" 2>/dev/null; }

wait_for_exit() {
  wait_until -t "${2:-$WAIT_DEADLINE}" process_ended "$1"
}
