#!/usr/bin/env bash
# Runs a program on a virtual X server of its own (a free display, so tests
# may run side by side) with leak detection on, and ends with its status.
# usage: run_in_xvfb.sh <screen, e.g. 1024x768x24> <program> [arguments]
set -u
source "$(dirname "$0")/xvfb.sh"
start_xvfb "$1"
shift
"$@"
