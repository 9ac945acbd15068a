#!/usr/bin/env bash
# The page editor with a 2 MB page (put in, coloured, saved, typed at its
# end) and a Find that searches every page of the 2,000-page benchmark
# project. Prints the best of five rounds of each figure with its verdict,
# and the load the machine had; exits non-zero when one misses:
#   put in <= 100 ms;
#   coloured whole <= 1.2x the floor: colouring is the toolkit's HTML lexer
#     alone, which on a busy machine takes longer than 100 ms by itself;
#   saved <= 60 ms; a key <= 5 ms; shown from its file <= 100 ms;
#   its end shown, put in uncoloured, <= 100 ms: the editor colours what is
#     shown and the rest in idle time (also printed: how long that rest
#     takes while the program idles).
# The floor is the same work in the same run on a plain wxStyledTextCtrl with
# the toolkit's HTML lexer and nothing of ours, the same size (and wrapped as
# the editor wraps, for the key); it is printed beside each figure it has.
# "Saved" is the Save command of the main window on a small project whose
# page holds the 2 MB text: the page's text handed to the project and the
# project's files written. "Shown from its file" is that page read and put
# into the main window's editor (its Preview and Raw HTML tabs are filled
# when they are looked at).
#   cmake --build build --target bench_pageeditor bench_mainwindow && bench/pageeditor_bench.sh [--load[=n]] [build]
# --load runs the whole bench beside n processes that only spin (default:
# half the processors), made and stopped by the bench itself.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/busyload.sh
busyload_parse "$@"
BUILD=${BENCH_ARGS[0]:-build}
BIN=$BUILD/bench/bench_pageeditor
RES=$(cd "$BUILD/Resources" && pwd)
WORK=$(mktemp -d)
trap 'busyload_stop; rm -rf "$WORK"' EXIT
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
mkdir -p "$HOME"

"$BUILD/bench/bench_mainwindow" make "$WORK/project" 2000
"$BUILD/bench/bench_mainwindow" make "$WORK/small" 10
[ -z "$BUSYLOAD_WANTED" ] || busyload_start "$BUSYLOAD_WANTED"

run() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi
}
# The least of each "name=number" a run prints, over the rounds.
declare -A BEST
keep() {
  local out name value
  out=$(run "$@" 2>"$WORK/err.log") || {
    grep -v 'Gtk-CRITICAL\|^$' "$WORK/err.log" >&2
    echo "FAIL: $* did not finish its work" >&2
    exit 1
  }
  while IFS='=' read -r name value; do
    [[ "$value" =~ ^[0-9]+$ ]] || continue
    if [ -z "${BEST[$name]:-}" ] || [ "$value" -lt "${BEST[$name]}" ]; then BEST[$name]=$value; fi
  done <<<"$out"
}
# Five rounds of every run, so that a busy moment of the machine falls on
# each alike.
for _ in 1 2 3 4 5; do
  keep "$BIN" editor
  keep "$BIN" typing "$RES" "$WORK/project/project.qsx"
  keep "$BIN" save "$RES" "$WORK/small/project.qsx"
  keep "$BIN" findall "$RES" "$WORK/project/project.qsx"
done

status=0
# verdict <label> <value> <limit> <unit> [beside]
verdict() {
  local v=ok
  [ "$2" -le "$3" ] || { v=FAIL; status=1; }
  echo "$1 $2 $4 (<= $3: $v)${5:+; $5}"
}
busyload_describe
load=${BEST[load_ms]} colour=${BEST[colour_ms]} key=${BEST[key_us]}
floor_colour=${BEST[floor_colour_ms]} floor_key=${BEST[floor_key_us]}
verdict "2 MB page, put into the editor: " "$load" 100 ms "the floor ${BEST[floor_load_ms]} ms"
# In hundredths, against 1.2 times the floor.
verdict "2 MB page, coloured whole:      " "$((100 * colour / (floor_colour > 0 ? floor_colour : 1)))" 120 \
  "% of the floor" "${colour} ms, the floor ${floor_colour} ms"
verdict "2 MB page, saved (Save command):" "${BEST[save_ms]}" 60 ms
verdict "2 MB page, a key typed at end:  " "$key" 5000 us \
  "the floor ${floor_key} us, $((100 * key / (floor_key > 0 ? floor_key : 1)))% of it"
verdict "2 MB page, shown from its file: " "${BEST[shown_ms]}" 100 ms
verdict "2 MB page, its end shown:       " "${BEST[end_ms]}" 100 ms \
  "the floor ${BEST[floor_end_ms]} ms; the rest coloured while idle in ${BEST[idle_colour_ms]} ms"
echo "Find over 2,000 pages:          ${BEST[findall_ms]} ms"
exit $status
