#!/usr/bin/env bash
# The page editor with a 2 MB page (put in, coloured, saved, typed at its
# end) and a Find that searches every page of the 2,000-page benchmark
# project. Prints the best of five runs of each figure with its verdict:
# put in <= 100 ms, coloured <= 100 ms, saved <= 60 ms, a key <= 5 ms; exits
# non-zero when one misses. "Saved" is the Save command of the main window
# on a small project whose page holds the 2 MB text: the page's text handed
# to the project and the project's files written. "Shown from its file" is
# that page read and put into the main window's editor (its Preview and Raw
# HTML tabs are filled when they are looked at), also <= 100 ms.
#   cmake --build build --target bench_pageeditor bench_mainwindow && bench/pageeditor_bench.sh build
set -euo pipefail
BUILD=${1:-build}
BIN=$BUILD/bench/bench_pageeditor
RES=$(cd "$BUILD/Resources" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
mkdir -p "$HOME"

"$BUILD/bench/bench_mainwindow" make "$WORK/project" 2000
"$BUILD/bench/bench_mainwindow" make "$WORK/small" 10

run() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi
}
# Best of five, so that a busy moment of the machine does not decide; a run
# that fails (its checks did not hold) fails the benchmark.
best() {
  local key=$1; shift
  local best= out
  for _ in 1 2 3 4 5; do
    out=$(run "$@") || { echo "FAIL: $* did not finish its work" >&2; return 1; }
    v=$(echo "$out" | sed -n "s/^$key=\([0-9]*\)$/\1/p")
    if [ -z "$best" ] || [ "$v" -lt "$best" ]; then best=$v; fi
  done
  echo "$best"
}
status=0
# verdict <label> <value> <limit> <unit>
verdict() {
  if [ "$2" -le "$3" ]; then echo "$1 $2 $4 (<= $3: ok)"; else echo "$1 $2 $4 (<= $3: FAIL)"; status=1; fi
}
load=$(best load_ms "$BIN" editor)
colour=$(best colour_ms "$BIN" editor)
save=$(best save_ms "$BIN" save "$RES" "$WORK/small/project.qsx")
key=$(best key_us "$BIN" typing "$RES" "$WORK/project/project.qsx")
verdict "2 MB page, put into the editor: " "$load" 100 ms
verdict "2 MB page, coloured whole:      " "$colour" 100 ms
verdict "2 MB page, saved (Save command):" "$save" 60 ms
verdict "2 MB page, a key typed at end:  " "$key" 5000 us
shown=$(best shown_ms "$BIN" save "$RES" "$WORK/small/project.qsx")
verdict "2 MB page, shown from its file: " "$shown" 100 ms
echo "Find over 2,000 pages:          $(best findall_ms "$BIN" findall "$RES" "$WORK/project/project.qsx") ms"
exit $status
