#!/usr/bin/env bash
# A 10,000-page project opened in the main window (tree filled, project root
# shown) against the same open without windows: the window may take at most
# twice as long, and neither run may peak above 300 MB.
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

# Best of three, so a busy moment of the machine does not decide.
best() {
  local best_ms= best_kb=
  for _ in 1 2 3; do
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
if [ "$w_ms" -gt $((2 * h_ms > 0 ? 2 * h_ms : 1)) ]; then echo "FAIL: window open is more than twice the headless open"; status=1; fi
if [ "$w_kb" -gt 307200 ] || [ "$h_kb" -gt 307200 ]; then echo "FAIL: peak memory above 300 MB"; status=1; fi
[ $status -eq 0 ] && echo "ok"
exit $status
