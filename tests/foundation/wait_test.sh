#!/usr/bin/env bash
# The waiting helper of the tests that drive the real program (tests/wait.sh):
# it returns as soon as the condition holds, gives up at its deadline, and
# stops early when the process it watches has ended.
set -u
source "$(dirname "$0")/../wait.sh"
fail() { echo "FAIL: $*"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# A condition that comes true later: a file that a background process makes
# once it has seen a second file (no timing between the two).
( while [ ! -e "$dir/go" ]; do sleep 0.05; done; touch "$dir/ready" ) &
maker=$!
touch "$dir/go"
wait_until test -e "$dir/ready" || fail "the condition came true but wait_until reported $?"
wait "$maker"

# A condition that never comes true: status 1 after the deadline, not before.
start=$SECONDS
wait_until -t 2 test -e "$dir/never"
status=$?
[ "$status" -eq 1 ] || fail "a condition that never holds gave status $status, not 1"
[ $((SECONDS - start)) -ge 2 ] || fail "wait_until gave up before its deadline"

# A watched process that ends while the condition is false: status 2, long
# before the deadline.
sh -c 'exit 0' &
gone=$!
start=$SECONDS
wait_until -t 60 -p "$gone" test -e "$dir/never"
status=$?
[ "$status" -eq 2 ] || fail "an ended process gave status $status, not 2"
[ $((SECONDS - start)) -lt 30 ] || fail "wait_until kept waiting for an ended process"
# ... but a condition that holds wins over the ended process.
wait_until -p "$gone" test -e "$dir/ready" || fail "a condition that holds was not reported when the process had ended"

# wait_for_exit: a process that ends, and one that does not within the deadline.
sleep 0.5 &
short=$!
wait_for_exit "$short" || fail "wait_for_exit missed the end of a process"
sleep 600 &
long=$!
wait_for_exit "$long" 1 && fail "wait_for_exit reported the end of a process that runs"
kill "$long"
echo "wait.sh: waits for the condition, gives up at its deadline, stops for an ended process"
