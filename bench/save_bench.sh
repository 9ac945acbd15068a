#!/usr/bin/env bash
# The save of a help project whose pages all changed (bench/bench_save.cpp),
# at 2,000 and at 10,000 pages of about 2 KB: the first save (every page a
# new file, as after an import) and the save after every page changed.
# Target: the save of 10,000 changed pages within 2 s on this machine.
# Prints the best of three runs of each with the floor measured beside it
# (the same bytes written to new files with no flush and no rename).
#   cmake --build build --target bench_save && bench/save_bench.sh build
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
BIN=$BUILD/bench/bench_save
[ -x "$BIN" ] || { echo "no $BIN (build first)" >&2; exit 2; }
WORK=$(mktemp -d "$PWD/$BUILD/bench-save.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
mkdir -p "$HOME"

status=0
for pages in 2000 10000; do
  best_first= best_changed= best_floor=
  for run in 1 2 3; do
    out=$("$BIN" "$WORK/p$pages-$run" "$pages")
    first=$(sed -n 's/^first //p' <<<"$out")
    changed=$(sed -n 's/^changed //p' <<<"$out")
    floor=$(sed -n 's/^floor //p' <<<"$out")
    rm -rf "$WORK/p$pages-$run"
    lower() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(b == "" || a < b) }'; }
    lower "$first" "$best_first" && best_first=$first
    lower "$changed" "$best_changed" && best_changed=$changed
    lower "$floor" "$best_floor" && best_floor=$floor
  done
  verdict=
  if [ "$pages" = 10000 ]; then
    if awk -v x="$best_changed" 'BEGIN { exit !(x <= 2) }'; then verdict=" (target <= 2 s) ok"
    else verdict=" (target <= 2 s) MISSED"; status=1; fi
  fi
  echo "$pages pages: first save $best_first s, save of changed pages $best_changed s$verdict, floor $best_floor s"
done
exit $status
