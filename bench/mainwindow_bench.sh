#!/usr/bin/env bash
# A 10,000-page project opened in the main window (tree shown, project root
# shown) against the same open without windows: the window open takes at
# most 250 ms and peaks at most at 80 MB, and at most twice the headless
# open; neither run may peak above 300 MB. Each figure is printed with its
# verdict, and the load the machine had.
#   cmake --build build --target bench_mainwindow && bench/mainwindow_bench.sh [--load[=n]] [build]
# --load runs the whole bench beside n processes that only spin (default:
# half the processors), made and stopped by the bench itself.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/busyload.sh
busyload_parse "$@"
BUILD=${BENCH_ARGS[0]:-build}
BIN=$BUILD/bench/bench_mainwindow
RES=$(cd "$BUILD/Resources" && pwd)
WORK=$(mktemp -d)
trap 'busyload_stop; rm -rf "$WORK"' EXIT
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
mkdir -p "$HOME"

"$BIN" make "$WORK/project" 10000
[ -z "$BUSYLOAD_WANTED" ] || busyload_start "$BUSYLOAD_WANTED"
field() { sed -n "s/.*$1=\([0-9]*\).*/\1/p"; }

window() {
  if [ -n "${DISPLAY:-}" ]; then "$BIN" window "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$BIN" window "$@"; fi
}

# Five rounds, each a headless and a window open, so that a busy moment of
# the machine falls on both alike; the best time of each and its highest
# peak.
h_ms= h_kb= w_ms= w_kb= o_ms=
less() { [ -z "$1" ] || [ "$2" -lt "$1" ]; }
for _ in 1 2 3 4 5; do
  out=$("$BIN" headless "$RES" "$WORK/project/project.qsx")
  ms=$(echo "$out" | field ms); kb=$(echo "$out" | field rss_kb)
  if less "$h_ms" "$ms"; then h_ms=$ms; fi
  if [ -z "$h_kb" ] || [ "$kb" -gt "$h_kb" ]; then h_kb=$kb; fi
  out=$(window "$RES" "$WORK/project/project.qsx" 2>"$WORK/err.log") ||
    { grep -v 'Gtk-CRITICAL\|^$' "$WORK/err.log" >&2; echo "FAIL: the window open did not finish" >&2; exit 2; }
  ms=$(echo "$out" | field ms); kb=$(echo "$out" | field rss_kb)
  if less "$w_ms" "$ms"; then w_ms=$ms; o_ms=$(echo "$out" | field opened_ms); fi
  if [ -z "$w_kb" ] || [ "$kb" -gt "$w_kb" ]; then w_kb=$kb; fi
done
busyload_describe
echo "headless open: ${h_ms} ms, peak ${h_kb} KB"
echo "window open:   ${w_ms} ms, peak ${w_kb} KB (the project opened after ${o_ms} ms, then painted)"
status=0
verdict() {
  if [ "$2" -le "$3" ]; then echo "$1 (<= $3: ok)"; else echo "$1 (<= $3: FAIL)"; status=1; fi
}
verdict "window open ${w_ms} ms" "$w_ms" 250
verdict "window peak ${w_kb} KB" "$w_kb" 81920
verdict "window open against twice the headless ${h_ms} ms" "$w_ms" $((2 * h_ms > 0 ? 2 * h_ms : 1))
verdict "headless peak ${h_kb} KB" "$h_kb" 307200
exit $status
