#!/usr/bin/env bash
# Full batch rebuild with the help book (every page remade through the
# preprocessor, then the wxHTML book written) on synthetic projects of pages
# of about 4 KB with macros, against Debian's gpp and our own engine
# (tools/gppdriver) preprocessing the same page bytes as one file; and how
# time and memory grow from 1,000 to 10,000 and 50,000 pages.
# Targets: 2,000 pages at most 1.5x our engine and at most 0.6x gpp on the
# one file; 10,000 pages at most 10.5x the time of 1,000; peak memory under
# 150 MB at 10,000 pages and under 400 MB at 50,000. Every time is the best
# of three runs, measured in this run beside its reference.
# The program starts the whole toolkit (some 85 shared libraries) even for a
# batch run, where the engine's driver starts almost nothing; so the engine
# on one file is also shown with the program's start added (the start of
# "quillstack --version" less the driver's own start on an empty file), and
# the 1.5x target is judged on that figure, which compares the work alone.
# Beside it stands what no rebuild made one page after another can skip
# (bench_bookfloor: the 2,000 outputs written safely and compressed at the
# default level, added to the engine on the one file and the program's start),
# so a missed target shows whether the rebuild or the target is out of reach.
# On 10,000 pages it also sets a full rebuild with the book (-r -w, every
# core) against the floor of merely copying its outputs and zipping them
# (cp -r + zip -r of the same files, in the same rounds): target at most 1.0x
# on an idle machine and at most 1.2x with half of it busy (--busy), with at
# least 3 cores busy on average ((user + sys) / wall); the part of a one-worker
# run ("--jobs 1", same rounds) that every core cannot shorten, by Amdahl's law
# from the two times: target under 0.1, judged on an idle machine; "--jobs 1"
# against the program in REFERENCE_APP (today's main, when given): no slower;
# -w with nothing changed at most 0.1x the full run, with one page changed at
# most 0.15x; 10,000 to 50,000 pages at most 5.25x.
# --busy N: N processes that only spin are started once the projects are
# written and stopped at the end, so that the machine is as busy as asked
# (for example 4 on 8 cores: half of it).
# Usage: bench/helpbook_bench.sh [--busy N] [build folder]
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
BUSY=0
if [ "${1:-}" = --busy ]; then
  BUSY=${2:-}
  shift 2 || true
  [[ "$BUSY" =~ ^[0-9]+$ ]] || { echo "usage: $0 [--busy N] [build folder]" >&2; exit 2; }
fi
BUILD=${1:-build}
BENCH=$BUILD/bench/bench_helpbook
FLOOR=$BUILD/bench/bench_bookfloor
APP=$BUILD/bin/quillstack
DRIVER=$BUILD/tools/gppdriver
REFERENCE=/usr/bin/gpp
[ -x "$BENCH" ] && [ -x "$FLOOR" ] && [ -x "$APP" ] && [ -x "$DRIVER" ] || { echo "no $BENCH, $FLOOR, $APP or $DRIVER (build first)" >&2; exit 2; }
[ -x "$REFERENCE" ] || { echo "Debian gpp is not installed" >&2; exit 2; }

# In memory where the machine has it: the disk's write-back of tens of
# thousands of files, and other programs writing to the disk, would
# otherwise decide how the time grows with the project.
# The 50,000-page project and its outputs take about 1 GB.
if [ "$(df --output=avail -k /dev/shm 2>/dev/null | tail -1)" -gt 2000000 ] 2>/dev/null; then
  WORK=$(mktemp -d -p /dev/shm)
else
  WORK=$(mktemp -d)
fi
# The spinning processes of --busy, each stopped by its own id.
SPINNERS=()
stop_busy() {
  local pid
  for pid in "${SPINNERS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${SPINNERS[@]}"; do wait "$pid" 2>/dev/null || true; done
  SPINNERS=()
}
start_busy() {
  local i
  for ((i = 0; i < BUSY; i++)); do
    sh -c 'while :; do :; done' &
    SPINNERS+=("$!")
  done
}
trap 'stop_busy; rm -rf "$WORK"' EXIT

# The help pages' syntax (see bench/gpp_bench.sh).
PAGE_OURS=(+n -M '\n#\w' '\n' ' ' ' ' '\n' '' '' -U '' '' '(' ',' ')' '(' ')' '#' '\')
PAGE_REF=(+n -U '' '' '(' ',' ')' '(' ')' '#' '\' -M '\n#\w' '\n' ' ' ' ' '\n' '' '')

# Prints "seconds peak_kb cpu_seconds" of one rebuild of the project in $1;
# the switches after it replace "-r -w" (a run that keeps the outputs, unless
# FRESH is set).
rebuild() {
  local line dir=$1
  shift
  local args=("$@")
  if [ ${#args[@]} = 0 ] || [ -n "${FRESH:-}" ]; then
    # Every full run starts from pages without outputs, as after a fresh checkout.
    find "$dir" -name '*.htm' -delete
    rm -f "$dir"/*.htb
  fi
  [ ${#args[@]} != 0 ] || args=(-r -w)
  line=$(HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" /usr/bin/time -f 'time %e %M %U %S %x' "${APP_RUN:-$APP}" "${args[@]}" "$dir/project.qsx" 2>&1 >/dev/null | grep '^time ')
  [ "${line##* }" = 0 ] || { echo "the rebuild failed: $line" >&2; exit 1; }
  line=${line% *}
  echo "${line#time }" | awk '{ printf "%s %s %.2f\n", $1, $2, $3 + $4 }'
}

best_rebuild() {   # best of three: seconds, the peak memory and cpu of that run
  local best="" r
  for _ in 1 2 3; do
    r=$(rebuild "$@")
    if [ -z "$best" ] || awk -v a="${r%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then best=$r; fi
  done
  echo "$best"
}

# Best of three of copying the outputs of a rebuild (the pages' outputs and
# the contents, index and project files) and zipping them, in seconds.
best_floor() {   # project folder, then how many runs (three when not given)
  local b="" t k
  (cd "$1" && find . -maxdepth 1 \( -name '*.htm' -o -name '*.hh?' \) -printf '%P\n' | sort >"$WORK/list")
  for ((k = 0; k < ${2:-3}; k++)); do
    rm -rf "$WORK/copy" "$WORK/copy.zip"
    mkdir "$WORK/copy"
    t=$( { /usr/bin/time -f '%e' sh -c 'cd "$1" && xargs cp -t "$2" <"$3" && cd "$2" && zip -q -r "$4" .' _ "$1" "$WORK/copy" "$WORK/list" "$WORK/copy.zip" ; } 2>&1 | tail -1)
    if [ -z "$b" ] || awk -v t="$t" -v b="$b" 'BEGIN { exit !(t < b) }'; then b=$t; fi
  done
  rm -rf "$WORK/copy" "$WORK/copy.zip"
  echo "$b"
}

# Best of three wall times of a preprocessor on one file. The timer writes to
# its own file: the program's messages go to /dev/null without taking the
# timer's figure with them.
best_one_file() {   # program, then its syntax options, then the input last
  local b="" t
  for _ in 1 2 3; do
    /usr/bin/time -f '%e' -o "$WORK/time" "${@:1:$#-1}" -D _FORMAT_WXHTML=1 \
      -o "$WORK/one.out" "${!#}" >/dev/null 2>&1 || true
    t=$(tail -1 "$WORK/time")
    if [ -z "$b" ] || awk -v t="$t" -v b="$b" 'BEGIN { exit !(t < b) }'; then b=$t; fi
  done
  echo "$b"
}

# Best of three wall times of a command, its output thrown away.
best_start() {
  local b="" t
  for _ in 1 2 3; do
    HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" /usr/bin/time -f '%e' -o "$WORK/time" "$@" >/dev/null 2>&1 || true
    t=$(tail -1 "$WORK/time")
    if [ -z "$b" ] || awk -v t="$t" -v b="$b" 'BEGIN { exit !(t < b) }'; then b=$t; fi
  done
  echo "$b"
}

for n in 1000 2000 10000 50000; do
  "$BENCH" "$WORK/p$n" "$n"
done
start_busy

r=$(best_rebuild "$WORK/p2000")
read -r t2000 m2000 _ <<<"$r"
g2000=$(best_one_file "$REFERENCE" "${PAGE_REF[@]}" "$WORK/p2000/all.txt")
o2000=$(best_one_file "$DRIVER" "${PAGE_OURS[@]}" "$WORK/p2000/all.txt")
[ -s "$WORK/p2000/project.htb" ] || { echo "no book written" >&2; exit 1; }
: >"$WORK/empty.txt"
app_start=$(best_start "$APP" --version)
driver_start=$(best_start "$DRIVER" "${PAGE_OURS[@]}" -o "$WORK/empty.out" "$WORK/empty.txt")
mkdir "$WORK/floor"
read -r _ floor_write _ floor_zip <<<"$("$FLOOR" "$WORK/p2000" "$WORK/floor")"
rm -rf "$WORK/floor"
o2000_started=$(awk -v o="$o2000" -v a="$app_start" -v d="$driver_start" 'BEGIN { s = a - d; if (s < 0) s = 0; printf "%.2f", o + s }')

check() {   # figure, limit: the verdict of figure <= limit
  if awk -v x="$1" -v t="$2" 'BEGIN { exit !(x <= t) }'; then echo ok; else echo MISSED; fi
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

vs_gpp=$(ratio "$t2000" "$g2000")
vs_ours=$(ratio "$t2000" "$o2000")
vs_ours_started=$(ratio "$t2000" "$o2000_started")
printf '2,000 pages (%s bytes of page input): rebuild with book %s s, peak %d KB\n' \
  "$(stat -c %s "$WORK/p2000/all.txt")" "$t2000" "$m2000"
v1=$(check "$vs_gpp" 0.6)
printf '  against gpp on one file (%s s): %s (target <= 0.6) %s\n' "$g2000" "$vs_gpp" "$v1"
v2=$(check "$vs_ours_started" 1.5)
printf '  against our engine on one file (%s s): %s\n' "$o2000" "$vs_ours"
printf '  program start %s s, driver start %s s; against our engine on one file with the program'"'"'s start (%s s): %s (target <= 1.5) %s\n' \
  "$app_start" "$driver_start" "$o2000_started" "$vs_ours_started" "$v2"
floor=$(awk -v o="$o2000_started" -v w="$floor_write" -v z="$floor_zip" 'BEGIN { printf "%.2f", o + w + z }')
printf '  what no page-by-page rebuild skips: that engine run and start %s s + writing the outputs safely %s s + compressing them %s s = %s s, %sx the engine with the start\n' \
  "$o2000_started" "$floor_write" "$floor_zip" "$floor" "$(ratio "$floor" "$o2000_started")"

r=$(best_rebuild "$WORK/p1000")
read -r t1000 m1000 _ <<<"$r"
# The full run, its floor and the one-worker run side by side in each round,
# so that the machine is as busy for each; the best of three of each.
t10000="" floor10000="" tjobs1=""
for _ in 1 2 3; do
  r=$(rebuild "$WORK/p10000")
  if [ -z "$t10000" ] || awk -v a="${r%% *}" -v b="$t10000" 'BEGIN { exit !(a < b) }'; then
    read -r t10000 m10000 c10000 <<<"$r"
  fi
  f=$(best_floor "$WORK/p10000" 1)
  if [ -z "$floor10000" ] || awk -v a="$f" -v b="$floor10000" 'BEGIN { exit !(a < b) }'; then floor10000=$f; fi
  r=$(FRESH=1 rebuild "$WORK/p10000" -r -w --jobs 1)
  if [ -z "$tjobs1" ] || awk -v a="${r%% *}" -v b="$tjobs1" 'BEGIN { exit !(a < b) }'; then tjobs1=${r%% *}; fi
done
r=$(best_rebuild "$WORK/p10000" -w)
read -r tsame _ _ <<<"$r"
# One page changed: its source touched with one more line, then -w.
one=$(find "$WORK/p10000" -name '*.htd' | sort | sed -n 500p)
echo '<p>changed</p>' >>"$one"
tone=""
for _ in 1 2 3; do
  echo '<p>again</p>' >>"$one"
  r=$(rebuild "$WORK/p10000" -w)
  if [ -z "$tone" ] || awk -v a="${r%% *}" -v b="$tone" 'BEGIN { exit !(a < b) }'; then tone=${r%% *}; fi
done
tref=""
if [ -n "${REFERENCE_APP:-}" ]; then
  r=$(APP_RUN="$REFERENCE_APP" best_rebuild "$WORK/p10000" -r -w)
  read -r tref _ _ <<<"$r"
fi
r=$(best_rebuild "$WORK/p50000")
read -r t50000 m50000 _ <<<"$r"
growth=$(ratio "$t10000" "$t1000")
printf '1,000 pages: %s s, peak %d KB\n' "$t1000" "$m1000"
v3=$(check "$growth" 10.5)
v4=$(check "$m10000" 153599)
printf '10,000 pages: %s s, growth %sx (target <= 10.5) %s; peak %d KB (target < 153600) %s\n' \
  "$t10000" "$growth" "$v3" "$m10000" "$v4"
v5=$(check "$m50000" 409599)
g50=$(ratio "$t50000" "$t10000")
v6=$(check "$g50" 5.25)
printf '50,000 pages: %s s (%sx the time of 10,000, target <= 5.25) %s; peak %d KB (target < 409600) %s\n' \
  "$t50000" "$g50" "$v6" "$m50000" "$v5"
vs_floor=$(ratio "$t10000" "$floor10000")
floor_target=1.0
[ "$BUSY" -gt 0 ] && floor_target=1.2
v7=$(check "$vs_floor" "$floor_target")
cores=$(ratio "$c10000" "$t10000")
v8=$(awk -v c="$cores" 'BEGIN { if (c >= 3) print "ok"; else print "MISSED" }')
printf '10,000 pages -r -w against copying and zipping its outputs (%s s): %sx (target <= %s) %s; cores used %s (target >= 3) %s\n' \
  "$floor10000" "$vs_floor" "$floor_target" "$v7" "$cores" "$v8"
# Amdahl's law: with a part s of the one-worker time that does not shrink,
# n workers take t1 * (s + (1 - s) / n).
workers=$(nproc)
serial=$(awk -v t="$t10000" -v o="$tjobs1" -v n="$workers" 'BEGIN { s = (t / o - 1 / n) / (1 - 1 / n); if (s < 0) s = 0; printf "%.3f", s }')
v12=ok
if [ "$BUSY" -gt 0 ]; then
  printf '10,000 pages: the serial part of a one-worker run (%s s) by Amdahl fit on %s workers: %s (not judged while busy)\n' \
    "$tjobs1" "$workers" "$serial"
else
  v12=$(awk -v s="$serial" 'BEGIN { if (s < 0.1) print "ok"; else print "MISSED" }')
  printf '10,000 pages: the serial part of a one-worker run (%s s) by Amdahl fit on %s workers: %s (target < 0.1) %s\n' \
    "$tjobs1" "$workers" "$serial" "$v12"
fi
same=$(ratio "$tsame" "$t10000")
v9=$(check "$same" 0.1)
printf '10,000 pages -w with nothing changed: %s s, %sx the full run (target <= 0.1) %s\n' "$tsame" "$same" "$v9"
onex=$(ratio "$tone" "$t10000")
v10=$(check "$onex" 0.15)
printf '10,000 pages -w with one page changed: %s s, %sx the full run (target <= 0.15) %s\n' "$tone" "$onex" "$v10"
v11=ok
if [ -n "$tref" ]; then
  v11=$(check "$(ratio "$tjobs1" "$tref")" 1.0)
  printf '10,000 pages -r -w --jobs 1: %s s against %s s of %s: %sx (target <= 1.0) %s\n' \
    "$tjobs1" "$tref" "$REFERENCE_APP" "$(ratio "$tjobs1" "$tref")" "$v11"
else
  printf '10,000 pages -r -w --jobs 1: %s s (set REFERENCE_APP to compare with another build)\n' "$tjobs1"
fi
printf 'load while measuring: %s, %s spinning processes of our own on %s cores\n' \
  "$(cut -d' ' -f1-3 /proc/loadavg)" "$BUSY" "$(nproc)"
failed=0
case "$v1 $v2 $v3 $v4 $v5 $v6 $v7 $v8 $v9 $v10 $v11 $v12" in *MISSED*) failed=1 ;; esac
if [ "$failed" = 0 ]; then echo "verdict: all targets met"; else echo "verdict: a target was MISSED"; fi
exit "$failed"
