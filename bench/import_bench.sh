#!/usr/bin/env bash
# Import of MS HTML Help projects shaped like a generator's reference book
# (bench/bench_import.cpp, tests/help/referencebook.h):
#  - the reference book: 1,400 contents entries, 1,250 of them anchors, 2,400
#    keywords, 120 pages of about 40 KB. Target: the import under 1 s on an
#    idle machine, peak memory under 100 MB.
#  - the big book: 1,020 pages of about 16 KB, 11,450 contents entries, 10,400
#    of them anchors, 6,000 keywords. Target: import + first save of the new
#    project (one file per page and per anchored entry) under 3 s.
#  - a book of the shape of a generator's reference book of three libraries:
#    4,285 pages, 84,325 contents entries, 169,876 index entries (keywords
#    with sub-keywords), 752 pictures, and a quarter of it in the same
#    proportions. Targets: import + first save of the whole at most 10 s, its
#    peak memory at most 400 MB, and the whole at most 4.5 times the quarter.
#    Beside them the floor: copying the saved project's files plainly.
# Prints the best of five runs of each (three of the reference shapes), each
# into a new project folder, with the peak memory of that run, the machine's
# load, and the verdict of each target.
# Usage: bench/import_bench.sh [build folder] [reference]   (reference: only
# the reference shapes)
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
BUILD=${1:-build}
ONLY=${2:-}
BENCH=$BUILD/bench/bench_import
[ -x "$BENCH" ] || { echo "no $BENCH (build first)" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
if [ -z "$ONLY" ]; then
  "$BENCH" make "$WORK/book"
  "$BENCH" make "$WORK/big" big
fi
"$BENCH" make "$WORK/whole" whole
"$BENCH" make "$WORK/quarter" quarter

load() { cut -d' ' -f1-3 /proc/loadavg; }

# run_five <book.hhp> <label> [runs]: sets best_total, best_import, best_save
# and best_peak (KB) of the run with the least import + save.
run_five() {
  local book=$1 label=$2 runs=${3:-5} run line out seconds save peak total
  best_total=""
  for run in $(seq "$runs"); do
    rm -rf "$WORK/project"
    line=$(HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" /usr/bin/time -f 'peak %M exit %x' \
           "$BENCH" import "$book" "$WORK/project" 2>&1 >"$WORK/out" | grep '^peak ' || true)
    seconds=$(sed -n 's/^import //p' "$WORK/out")
    save=$(sed -n 's/^save //p' "$WORK/out")
    [ -n "$seconds" ] && [ "${line##* }" = 0 ] || { echo "the import failed: $line" >&2; cat "$WORK/out" >&2; exit 1; }
    peak=$(echo "$line" | awk '{ print $2 }')
    total=$(awk -v a="$seconds" -v b="$save" 'BEGIN { printf "%.3f", a + b }')
    echo "$label run $run: import ${seconds} s, first save ${save} s, together ${total} s, peak $((peak / 1024)) MB ($(sed -n 's/^pages //p' "$WORK/out" | sed 's/^/pages /')), load $(load)"
    if [ -z "$best_total" ] || awk -v a="$total" -v b="$best_total" 'BEGIN { exit !(a < b) }'; then
      best_total=$total; best_import=$seconds; best_save=$save; best_peak=$peak
    fi
  done
}

verdicts=""
if [ -z "$ONLY" ]; then
run_five "$WORK/book/index.hhp" "reference book"
peak_mb=$((best_peak / 1024))
if awk -v x="$best_import" 'BEGIN { exit !(x < 1) }'; then v_time=ok; else v_time=MISSED; fi
if [ "$peak_mb" -lt 100 ]; then v_peak=ok; else v_peak=MISSED; fi
echo "best reference book: import $best_import s (target < 1 s) $v_time, peak $peak_mb MB (target < 100 MB) $v_peak"
verdicts="$v_time $v_peak"

run_five "$WORK/big/index.hhp" "big book"
if awk -v x="$best_total" 'BEGIN { exit !(x <= 3) }'; then v_big=ok; else v_big=MISSED; fi
echo "best big book: import $best_import s + first save $best_save s = $best_total s (target <= 3 s) $v_big, peak $((best_peak / 1024)) MB"
verdicts="$verdicts $v_big"
fi

run_five "$WORK/quarter/index.hhp" "quarter of the reference shape" 3
quarter_total=$best_total
run_five "$WORK/whole/index.hhp" "reference shape" 3
whole_total=$best_total
whole_peak=$((best_peak / 1024))
# The floor: the saved project's files copied plainly.
rm -rf "$WORK/copy"
floor=$( { /usr/bin/time -f '%e' cp -r "$WORK/project" "$WORK/copy" >/dev/null; } 2>&1 | tail -1)
growth=$(awk -v a="$whole_total" -v b="$quarter_total" 'BEGIN { printf "%.2f", a / b }')
if awk -v x="$whole_total" 'BEGIN { exit !(x <= 10) }'; then v_whole=ok; else v_whole=MISSED; fi
if [ "$whole_peak" -le 400 ]; then v_wpeak=ok; else v_wpeak=MISSED; fi
if awk -v x="$growth" 'BEGIN { exit !(x <= 4.5) }'; then v_growth=ok; else v_growth=MISSED; fi
echo "best reference shape: import $best_import s + first save $best_save s = $whole_total s (target <= 10 s) $v_whole;" \
     "floor (copying its $(find "$WORK/project" -type f | wc -l) files) $floor s; peak $whole_peak MB (target <= 400 MB) $v_wpeak;" \
     "quarter $quarter_total s, growth ${growth}x (target <= 4.5x) $v_growth; load $(load), $(nproc) processors"
verdicts="$verdicts $v_whole $v_wpeak $v_growth"

case "$verdicts" in
  *MISSED*) echo "verdict: a target was MISSED"; exit 1 ;;
  *) echo "verdict: all targets met" ;;
esac
