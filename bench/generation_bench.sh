#!/usr/bin/env bash
# Rebuild and wxHTML book generation of a 2,000-page project (pages of about
# 4 KB with macros, made by bench_helpbook) from the main window, as the menu
# commands run them with their progress, against the same work without
# windows. Target: the window within 1.3x of the work without windows. The
# window's figure is also set beside the same work called directly in the
# window, as the commands did before they had progress: the progress may
# cost a few percent (at most 5%). The rebuild replaces the outputs of the
# run before it, as a writer's rebuild does; the book starts from pages
# without outputs. The three runs of each work take turns, seven rounds, and
# every figure is the best of its seven (time and processor time apart), so
# that a busy moment of the machine does not decide; the machine's load is
# printed before and after. Each verdict is given on the clock's time and on
# processor time. Then, in the window with the project loaded, the book is
# generated in full and again after one page was changed through its
# document as an edit leaves it: target at most 0.05x the full run (best of
# five, each the two runs of one process). Then the command line on 2,000
# and 8,000 pages: the first "-w" after "-r -w", and "-w" after a hundredth
# of the pages changed, each in the same rounds for both sizes (best of
# five): target the larger at most 4.5x the smaller, for the project's
# parts of 50 pages and for all pages side by side at the top level. Then,
# in the window on 10,000 pages with the project loaded, the book after a
# page was added, removed, renamed or moved in the tree, set against the
# full run of the same process (best of three): target at most 0.05x; and,
# told beside them, after a macro changed that a hundredth of the pages
# call, or half of them, and a generation with nothing changed. Exit status
# 1 when a figure misses its target, 2 when the bench cannot run.
# Usage: cmake --build build --target bench_generation bench_helpbook quillstack && bench/generation_bench.sh [build]
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
BUILD=${1:-build}
BIN=$BUILD/bench/bench_generation
MAKE=$BUILD/bench/bench_helpbook
APP=$BUILD/bin/quillstack
[ -x "$BIN" ] && [ -x "$MAKE" ] && [ -x "$APP" ] && [ -d "$BUILD/Resources" ] ||
  { echo "no $BIN, $MAKE, $APP or $BUILD/Resources (build first)" >&2; exit 2; }
RES=$(cd "$BUILD/Resources" && pwd)
# In memory where the machine has it: the work is the same with and without
# windows, and other programs writing to the disk would decide the figures.
WORK=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
mkdir -p "$HOME"
"$MAKE" "$WORK/project" 2000 >"$WORK/make.log" 2>&1 || { cat "$WORK/make.log" >&2; exit 2; }

# Without a display the window runs get one of their own.
WINDOW=()
[ -n "${DISPLAY:-}" ] || WINDOW=(xvfb-run -a -s "-screen 0 1280x1024x24")

load() { echo "machine load $1: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) on $(nproc) processors"; }

run() {   # mode, work: prints "ms cpu" of one run
  if [ "$2" = book ] || [ "$2" = book-direct ]; then
    find "$WORK/project" -name '*.htm' -delete
    rm -f "$WORK/project"/*.htb
  fi
  local out
  if [ "$1" = window ]; then
    out=$("${WINDOW[@]}" "$BIN" window "$RES" "$WORK/project/project.qsx" "$2" 2>"$WORK/err.log") || true
  else
    out=$("$BIN" headless "$RES" "$WORK/project/project.qsx" "$2" 2>"$WORK/err.log") || true
  fi
  local ms cpu
  ms=$(sed -n 's/.*ms=\([0-9]*\).*/\1/p' <<<"$out")
  cpu=$(sed -n 's/.*cpu=\([0-9]*\).*/\1/p' <<<"$out")
  if [ -z "$ms" ]; then
    echo "the $1 $2 run failed:" >&2
    grep -v 'Gtk-CRITICAL\|^$' "$WORK/err.log" | head -20 >&2
    exit 2
  fi
  echo "$ms ${cpu:-0}"
}

verdict() {   # label, figure, reference, limit in percent
  local pct=$(( $2 * 100 / ($3 > 0 ? $3 : 1) ))
  local word=ok
  [ "$pct" -le "$4" ] || word=FAIL
  printf '%-46s %6d ms  %3d%% of %d ms (limit %d%%)  %s\n' "$1" "$2" "$pct" "$3" "$4" "$word"
  [ "$word" = ok ]
}

load before
echo "project in $WORK"
status=0
for work in rebuild book; do
  # The rebuild replaces outputs: one run first makes them.
  [ "$work" = rebuild ] && run headless rebuild >/dev/null
  declare -A best=() cpu=()
  modes=("headless $work" "window $work" "window $work-direct")
  for round in 1 2 3 4 5 6 7; do
    # Each round starts with another of the three.
    for i in 0 1 2; do
      read -r mode what <<<"${modes[$(( (i + round) % 3 ))]}"
      key="$mode $what"
      result=$(run "$mode" "$what")
      read -r ms c <<<"$result"
      if [ -z "${best[$key]:-}" ] || [ "$ms" -lt "${best[$key]}" ]; then best[$key]=$ms; fi
      if [ -z "${cpu[$key]:-}" ] || [ "$c" -lt "${cpu[$key]}" ]; then cpu[$key]=$c; fi
    done
  done
  headless=${best["headless $work"]}
  window=${best["window $work"]}
  direct=${best["window $work-direct"]}
  printf '%-46s %6d ms  (processor %d ms)\n' "$work without windows" "$headless" "${cpu["headless $work"]}"
  printf '%-46s %6d ms  (processor %d ms)\n' "$work in the window, without progress" "$direct" \
    "${cpu["window $work-direct"]}"
  printf '%-46s %6d ms  (processor %d ms)\n' "$work from the window, with progress" "$window" "${cpu["window $work"]}"
  verdict "$work: window against without windows" "$window" "$headless" 130 || status=1
  verdict "$work: progress against none" "$window" "$direct" 105 || status=1
  # The same on processor time, which a loaded machine disturbs less (the
  # display server's share of the painting is not in it).
  verdict "$work: window against none, processor" "${cpu["window $work"]}" "${cpu["headless $work"]}" 130 ||
    status=1
  verdict "$work: progress against none, processor" "${cpu["window $work"]}" "${cpu["window $work-direct"]}" 105 ||
    status=1
  unset best cpu
done
# One page changed in the window: both generations in one process, the
# project loaded once, as a writer at work has it.
bestOne="" bestFull="" cpuOne=""
for round in 1 2 3 4 5; do
  find "$WORK/project" -name '*.htm' -delete
  rm -f "$WORK/project"/*.htb
  out=$("${WINDOW[@]}" "$BIN" window "$RES" "$WORK/project/project.qsx" book-one 2>"$WORK/err.log") || true
  full=$(sed -n 's/.*full=\([0-9]*\).*/\1/p' <<<"$out")
  ms=$(sed -n 's/.* ms=\([0-9]*\).*/\1/p' <<<"$out")
  c=$(sed -n 's/.*cpu=\([0-9]*\).*/\1/p' <<<"$out")
  if [ -z "$ms" ] || [ -z "$full" ]; then
    echo "the window book-one run failed:" >&2
    grep -v 'Gtk-CRITICAL\|^$' "$WORK/err.log" | head -20 >&2
    exit 2
  fi
  if [ -z "$bestOne" ] || [ "$ms" -lt "$bestOne" ]; then bestOne=$ms; cpuOne=$c; fi
  if [ -z "$bestFull" ] || [ "$full" -lt "$bestFull" ]; then bestFull=$full; fi
done
printf '%-46s %6d ms\n' "book in the window, in full" "$bestFull"
printf '%-46s %6d ms  (processor %d ms)\n' "book in the window after one page changed" "$bestOne" "$cpuOne"
verdict "one page changed against the full run" "$bestOne" "$bestFull" 5 || status=1
load "after the window on 2,000 pages"

# The command line's runs after a rebuild and after a few pages changed, on
# 2,000 and 8,000 pages, in parts and side by side.
ms_of() {   # command...: the wall time of one run in ms; the bench stops when it fails
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>"$WORK/err.log" || { echo "failed: $*" >&2; head -5 "$WORK/err.log" >&2; exit 2; }
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}
change_pages() {   # folder, round: one page in a hundred gets a line more
  find "$1" -name 'page-*.htd' | sort | awk 'NR % 100 == 50' | while read -r page; do
    echo "<P>Runde $2: ein Satz „mehr“.</P>" >>"$page"
  done
}
for shape in parts flat; do
  for n in 2000 8000; do
    "$MAKE" "$WORK/cli-$shape-$n" "$n" $([ "$shape" = flat ] && echo flat) >"$WORK/make.log" 2>&1 ||
      { cat "$WORK/make.log" >&2; exit 2; }
  done
  declare -A first=() some=()
  for round in 1 2 3 4 5; do
    for n in 2000 8000; do
      dir=$WORK/cli-$shape-$n
      "$APP" -r -w "$dir/project.qsx" >/dev/null 2>&1 || { echo "-r -w failed on $dir" >&2; exit 2; }
      ms=$(ms_of "$APP" -w "$dir/project.qsx")
      if [ -z "${first[$n]:-}" ] || [ "$ms" -lt "${first[$n]}" ]; then first[$n]=$ms; fi
      change_pages "$dir" "$round"
      ms=$(ms_of "$APP" -w "$dir/project.qsx")
      if [ -z "${some[$n]:-}" ] || [ "$ms" -lt "${some[$n]}" ]; then some[$n]=$ms; fi
    done
  done
  printf '%-46s %6d ms, 8,000 pages %d ms\n' "first -w after -r -w, $shape, 2,000 pages" "${first[2000]}" "${first[8000]}"
  verdict "first -w after -r -w, $shape: 8,000 against 2,000" "${first[8000]}" "${first[2000]}" 450 || status=1
  printf '%-46s %6d ms, 8,000 pages %d ms\n' "-w after 1% changed, $shape, 2,000 pages" "${some[2000]}" "${some[8000]}"
  verdict "-w after 1% changed, $shape: 8,000 against 2,000" "${some[8000]}" "${some[2000]}" 450 || status=1
  unset first some
  rm -rf "$WORK/cli-$shape-2000" "$WORK/cli-$shape-8000"
done
load "after the command line"

# Edits of the tree and the macros in the window on 10,000 pages: each run
# on a fresh copy of the project, whose keyword index a run has made.
"$MAKE" "$WORK/big" 10000 >"$WORK/make.log" 2>&1 || { cat "$WORK/make.log" >&2; exit 2; }
"$APP" -r -w "$WORK/big/project.qsx" >/dev/null 2>&1 || { echo "-r -w failed on 10,000 pages" >&2; exit 2; }
for edit in add remove rename move macro-few macro-half; do
  bestEdit="" bestFull="" bestAgain="" cpuEdit=""
  for round in 1 2 3; do
    rm -rf "$WORK/edit"
    cp -r "$WORK/big" "$WORK/edit"
    find "$WORK/edit" -name '*.htm' -delete
    rm -f "$WORK/edit"/*.htb
    out=$("${WINDOW[@]}" "$BIN" window "$RES" "$WORK/edit/project.qsx" "book-$edit" 2>"$WORK/err.log") || true
    full=$(sed -n 's/.*full=\([0-9]*\).*/\1/p' <<<"$out")
    again=$(sed -n 's/.*again=\([0-9]*\).*/\1/p' <<<"$out")
    ms=$(sed -n 's/.* ms=\([0-9]*\).*/\1/p' <<<"$out")
    c=$(sed -n 's/.*cpu=\([0-9]*\).*/\1/p' <<<"$out")
    if [ -z "$ms" ] || [ -z "$full" ]; then
      echo "the window book-$edit run failed:" >&2
      grep -v 'Gtk-CRITICAL\|^$' "$WORK/err.log" | head -20 >&2
      exit 2
    fi
    if [ -z "$bestEdit" ] || [ "$ms" -lt "$bestEdit" ]; then bestEdit=$ms; cpuEdit=$c; fi
    if [ -z "$bestFull" ] || [ "$full" -lt "$bestFull" ]; then bestFull=$full; fi
    if [ -z "$bestAgain" ] || [ "$again" -lt "$bestAgain" ]; then bestAgain=$again; fi
  done
  printf '%-46s %6d ms; nothing changed %d ms; full run %d ms\n' "10,000 pages, book after $edit" "$bestEdit" \
    "$bestAgain" "$bestFull"
  case $edit in
    macro-*) printf '%-46s %6d%% of the full run (processor %d ms)\n' "  $edit" $(( bestEdit * 100 / bestFull )) "$cpuEdit" ;;
    *) verdict "10,000 pages, $edit against the full run" "$bestEdit" "$bestFull" 5 || status=1 ;;
  esac
done
load after
exit $status
