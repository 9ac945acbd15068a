#!/usr/bin/env bash
# Replace All on 2,000 pages: one phrase replaced twice on every page from
# the main window, with documents shown in tabs and without, takes at most
# 2 s and peaks at most at 150 MB; the save of the 2,000 changed pages that
# follows takes at most 2 s. With all 2,000 pages open in tabs, the window
# answers a menu (its items updated, an idle time, a command) within 100 ms.
# Each figure is the best of three runs, printed with its verdict.
#   cmake --build build --target bench_replaceall && bench/replaceall_bench.sh build
set -euo pipefail
BUILD=${1:-build}
BIN=$BUILD/bench/bench_replaceall
RES=$(cd "$BUILD/Resources" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
mkdir -p "$HOME"
PAGES=2000

run() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi
}
field() { sed -n "s/^$1=\([0-9]*\)$/\1/p"; }
status=0
verdict() {
  if [ "$2" -le "$3" ]; then echo "$1 (<= $3: ok)"; else echo "$1 (<= $3: FAIL)"; status=1; fi
}

echo "Replace All on $PAGES pages"
for tabs in 0 1; do
  best_r= best_s= peak=
  for _ in 1 2 3; do
    rm -rf "$WORK/project"
    "$BIN" make "$WORK/project" $PAGES
    out=$(run "$BIN" replace "$RES" "$WORK/project/project.qsx" $tabs) || { echo "FAIL: the run did not finish its work"; exit 1; }
    r=$(echo "$out" | field replace_ms); s=$(echo "$out" | field save_ms); kb=$(echo "$out" | field rss_kb)
    if [ -z "$best_r" ] || [ "$r" -lt "$best_r" ]; then best_r=$r; fi
    if [ -z "$best_s" ] || [ "$s" -lt "$best_s" ]; then best_s=$s; fi
    if [ -z "$peak" ] || [ "$kb" -gt "$peak" ]; then peak=$kb; fi
  done
  mode=$([ $tabs = 1 ] && echo "tabs on" || echo "tabs off")
  verdict "Replace All, $mode: ${best_r} ms" "$best_r" 2000
  verdict "Replace All, $mode: peak ${peak} KB" "$peak" 153600
  verdict "save of the changed pages, $mode: ${best_s} ms" "$best_s" 2000
done

rm -rf "$WORK/project"
"$BIN" make "$WORK/project" $PAGES
best_m=
for _ in 1 2 3; do
  out=$(run "$BIN" menu "$RES" "$WORK/project/project.qsx") || { echo "FAIL: the menu run did not finish"; exit 1; }
  m=$(echo "$out" | field menu_ms); t=$(echo "$out" | field tabs)
  if [ -z "$best_m" ] || [ "$m" -lt "$best_m" ]; then best_m=$m; fi
done
verdict "a menu with $t documents open in tabs: ${best_m} ms" "$best_m" 100
exit $status
