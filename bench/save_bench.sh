#!/usr/bin/env bash
# The save of a help project whose pages all changed (bench/bench_save.cpp),
# at 2,000 and at 10,000 pages of about 2 KB: the first save (every page a
# new file, as after an import) and the save after every page changed, each
# beside its floor measured in the same run: the same bytes (the page files
# and the index) written plainly to the same names, then one flush of the
# file system as the save makes one. Both on disk (the build folder's file
# system) and in memory (/dev/shm), where the flush costs nothing and the
# figures are processor work (the save's own, in the program and in the
# kernel, is printed too). Beside them the least a save that stands whole
# or not at all costs: the same bytes each written to a temporary renamed
# over its file, with the same flush (no record, no checks). Three runs of each, on disk and in memory in
# turn; every figure is the best of its three, the ratio is of the bests.
# The machine's load is printed before and after; --busy keeps half of the
# processors busy meanwhile.
# Target: the save of 10,000 changed pages on disk within 2x its floor.
# Exit status 1 when it is missed, 2 when the bench cannot run.
#   cmake --build build --target bench_save && bench/save_bench.sh [build] [--busy]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=build BUSY=
for arg in "$@"; do
  case $arg in
    --busy) BUSY=1 ;;
    *) BUILD=$arg ;;
  esac
done
BIN=$BUILD/bench/bench_save
[ -x "$BIN" ] || { echo "no $BIN (build first)" >&2; exit 2; }
DISK=$(mktemp -d -p "$BUILD" bench-save.XXXXXX)
DISK=$(cd "$DISK" && pwd)
MEMORY=
[ -d /dev/shm ] && [ -w /dev/shm ] && MEMORY=$(mktemp -d -p /dev/shm bench-save.XXXXXX)
BUSY_PIDS=()
finish() {
  for pid in "${BUSY_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$DISK" ${MEMORY:+"$MEMORY"}
}
trap finish EXIT
export HOME=$DISK/home XDG_CONFIG_HOME=$DISK/home/.config
mkdir -p "$HOME"

load() { echo "machine load $1: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) on $(nproc) processors"; }

if [ -n "$BUSY" ]; then
  for _ in $(seq 1 $(( $(nproc) / 2 ))); do
    sh -c 'while :; do :; done' &
    BUSY_PIDS+=($!)
  done
  echo "${#BUSY_PIDS[@]} processors kept busy"
fi
load before
places=("disk $DISK")
[ -n "$MEMORY" ] && places+=("memory $MEMORY")
echo "disk: $(stat -f -c %T "$DISK") under $DISK; memory: ${MEMORY:-none}"

lower() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(b == "" || a < b) }'; }
status=0
for pages in 2000 10000; do
  declare -A best=()
  for run in 1 2 3; do
    for place in "${places[@]}"; do
      read -r where folder <<<"$place"
      out=$("$BIN" "$folder/p$pages-$run" "$pages") || { echo "the $where run failed" >&2; exit 2; }
      rm -rf "$folder/p$pages-$run"
      while read -r save time user system floor replace; do
        for figure in "time $time" "user $user" "system $system" "floor $floor" "replace $replace"; do
          read -r what value <<<"$figure"
          key="$where $save $what"
          if lower "$value" "${best[$key]:-}"; then best[$key]=$value; fi
        done
      done <<<"$out"
    done
  done
  for place in "${places[@]}"; do
    read -r where _ <<<"$place"
    for save in first changed; do
      time=${best["$where $save time"]} floor=${best["$where $save floor"]}
      user=${best["$where $save user"]} system=${best["$where $save system"]}
      replace=${best["$where $save replace"]}
      ratio=$(awk -v a="$time" -v b="$floor" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
      against=$(awk -v a="$time" -v b="$replace" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
      verdict=
      if [ "$pages" = 10000 ] && [ "$save" = changed ] && [ "$where" = disk ]; then
        if awk -v r="$ratio" 'BEGIN { exit !(r <= 2) }'; then verdict=" (target <= 2x) ok"
        else verdict=" (target <= 2x) MISSED"; status=1; fi
      fi
      printf '%5d pages %-6s %-7s save %7.3f s  floor %7.3f s  %5.2fx%s\n' \
        "$pages" "$where" "$save" "$time" "$floor" "$ratio" "$verdict"
      printf '%25s processor %.3f s in the program, %.3f s in the kernel; through temporaries %.3f s, %.2fx\n' \
        "" "$user" "$system" "$replace" "$against"
    done
  done
  unset best
done
load after
exit $status
