#!/usr/bin/env bash
# Rebuild and wxHTML book generation of a 2,000-page project (pages of about
# 4 KB with macros, made by bench_helpbook) from the main window, as the menu
# commands run them with their progress, against the same work without
# windows. Target: the window within 1.3x of the work without windows. The
# window's figure is also set beside the same work called directly in the
# window, as the commands did before they had progress: the progress may
# cost a few percent (at most 5%). Every figure is the best of five runs,
# each from pages without outputs.
# Usage: cmake --build build --target bench_generation bench_helpbook && bench/generation_bench.sh [build]
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
BUILD=${1:-build}
BIN=$BUILD/bench/bench_generation
MAKE=$BUILD/bench/bench_helpbook
[ -x "$BIN" ] && [ -x "$MAKE" ] || { echo "no $BIN or $MAKE (build first)" >&2; exit 2; }
RES=$(cd "$BUILD/Resources" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
mkdir -p "$HOME"
"$MAKE" "$WORK/project" 2000 >/dev/null

run() {   # mode, work: prints the time in ms of one run from pages without outputs
  find "$WORK/project" -name '*.htm' -delete
  rm -f "$WORK/project"/*.htb
  local out
  if [ "$1" = window ] && [ -z "${DISPLAY:-}" ]; then
    out=$(xvfb-run -a -s "-screen 0 1280x1024x24" "$BIN" window "$RES" "$WORK/project/project.qsx" "$2")
  else
    out=$("$BIN" "$1" "$RES" "$WORK/project/project.qsx" "$2")
  fi
  sed -n 's/.*ms=\([0-9]*\).*/\1/p' <<<"$out"
}

best() {   # best of five, so a busy moment of the machine does not decide
  local best="" ms
  for _ in 1 2 3 4 5; do
    ms=$(run "$1" "$2")
    [ -n "$ms" ] || { echo "the $1 $2 run failed" >&2; exit 1; }
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

verdict() {   # label, figure, reference, limit in percent
  local pct=$(( $2 * 100 / ($3 > 0 ? $3 : 1) ))
  local word=ok
  [ "$pct" -le "$4" ] || word=FAIL
  printf '%-44s %6d ms  %3d%% of %d ms (limit %d%%)  %s\n' "$1" "$2" "$pct" "$3" "$4" "$word"
  [ "$word" = ok ]
}

status=0
for work in rebuild book; do
  headless=$(best headless "$work")
  window=$(best window "$work")
  direct=$(best window "$work-direct")
  printf '%-44s %6d ms\n' "$work without windows" "$headless"
  verdict "$work from the window, with progress" "$window" "$headless" 130 || status=1
  verdict "$work from the window, progress against none" "$window" "$direct" 105 || status=1
done
exit $status
