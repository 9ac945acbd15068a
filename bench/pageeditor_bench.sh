#!/usr/bin/env bash
# The page editor with a 2 MB page (put in, coloured, saved) and a Find that
# searches every page of the 2,000-page benchmark project. Prints the best of
# three runs of each figure.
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

run() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi
}
best() {
  local key=$1; shift
  local best=
  for _ in 1 2 3; do
    v=$(run "$@" | sed -n "s/^$key=\([0-9]*\)$/\1/p")
    if [ -z "$best" ] || [ "$v" -lt "$best" ]; then best=$v; fi
  done
  echo "$best"
}
echo "2 MB page, put into the editor: $(best load_ms "$BIN" editor "$WORK") ms"
echo "2 MB page, coloured whole:      $(best colour_ms "$BIN" editor "$WORK") ms"
echo "2 MB page, taken out and saved: $(best save_ms "$BIN" editor "$WORK") ms"
echo "Find over 2,000 pages:          $(best findall_ms "$BIN" findall "$RES" "$WORK/project/project.qsx") ms"
