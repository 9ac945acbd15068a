#!/usr/bin/env bash
# A 10,000-page project opened in the main window (tree shown, project root
# shown) against the same open without windows: the window open takes at
# most 250 ms and peaks at most at 80 MB, and at most twice the headless
# open; neither run may peak above 300 MB. Each figure is printed with its
# verdict.
#   cmake --build build --target bench_mainwindow && bench/mainwindow_bench.sh build
set -euo pipefail
BUILD=${1:-build}
BIN=$BUILD/bench/bench_mainwindow
RES=$(cd "$BUILD/Resources" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
mkdir -p "$HOME"

"$BIN" make "$WORK/project" 10000
field() { sed -n "s/.*$1=\([0-9]*\).*/\1/p"; }

# Best time of five, so a busy moment of the machine does not decide; the
# highest peak of the five.
best() {
  local best_ms= best_kb=
  for _ in 1 2 3 4 5; do
    out=$("$@")
    ms=$(echo "$out" | field ms); kb=$(echo "$out" | field rss_kb)
    if [ -z "$best_ms" ] || [ "$ms" -lt "$best_ms" ]; then best_ms=$ms; fi
    if [ -z "$best_kb" ] || [ "$kb" -gt "$best_kb" ]; then best_kb=$kb; fi
  done
  echo "$best_ms $best_kb"
}

read -r h_ms h_kb < <(best "$BIN" headless "$RES" "$WORK/project/project.qsx")
if [ -n "${DISPLAY:-}" ]; then
  read -r w_ms w_kb < <(best "$BIN" window "$RES" "$WORK/project/project.qsx")
else
  read -r w_ms w_kb < <(best xvfb-run -a -s "-screen 0 1280x1024x24" "$BIN" window "$RES" "$WORK/project/project.qsx")
fi
echo "headless open: ${h_ms} ms, peak ${h_kb} KB"
echo "window open:   ${w_ms} ms, peak ${w_kb} KB"
status=0
verdict() {
  if [ "$2" -le "$3" ]; then echo "$1 (<= $3: ok)"; else echo "$1 (<= $3: FAIL)"; status=1; fi
}
verdict "window open ${w_ms} ms" "$w_ms" 250
verdict "window peak ${w_kb} KB" "$w_kb" 81920
verdict "window open against twice the headless ${h_ms} ms" "$w_ms" $((2 * h_ms > 0 ? 2 * h_ms : 1))
verdict "headless peak ${h_kb} KB" "$h_kb" 307200
exit $status
