#!/usr/bin/env bash
# Instruction counts under valgrind's callgrind: instructions per block of
# the engine's block pass and of the VST 3 module's process call (everyday
# workload: a held C major triad, 64-frame blocks at 48 kHz, 120 BPM), per
# idle editor tick, per full redraw of the benchmark's sheet at 100, 200 and
# 400 % and of the editor itself at 100 and 400 %. Counts do not
# move with the machine's load, as timings do.
#
# Each workload runs at two counts; the difference of the two totals over
# the difference of the counts is the figure, so that start-up drops out.
#
#   scripts/bench-instructions.sh [BUILD_DIR]     (default: build)
#
# Installs what it needs (scripts/deps.sh) and builds what it runs. The
# peer, the LV2 arpeggiator of Debian's qmidiarp package, is optional: when
# it is installed, bench/lv2-peer plays it through the same workload and its
# count, and our block pass's ratio to it, come from the same run; when it
# is not, the line says it is skipped and the block pass is set against the
# peer's reference count instead.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
# What the build and the counts need (valgrind, the fonts, the LV2 headers),
# as ./run.sh and ./test.sh install it.
./scripts/deps.sh
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target cindral-instructions >/dev/null
prog="$build/bench/cindral-instructions"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
export XDG_CONFIG_HOME="$out/config"

# The total instructions of one run: a name for its profile, then the command.
run_total() {
  local file="$out/callgrind.$1"
  shift
  valgrind --tool=callgrind --callgrind-out-file="$file" "$@" >"$out/log" 2>&1 ||
    { cat "$out/log" >&2; return 1; }
  awk '/^(summary|totals):/ { print $2; exit }' "$file"
}

# The total instructions of one run of a workload.
total() {
  run_total "$1.$2" "$prog" "$1" "$2" || exit 1
}

# Instructions per unit: workload, low count, high count.
per_unit() {
  local low high
  low=$(total "$1" "$2")
  high=$(total "$1" "$3")
  awk -v a="$low" -v b="$high" -v n="$(($3 - $2))" 'BEGIN { printf "%.0f", (b - a) / n }'
}

block=$(per_unit block 20000 40000)
module=$(per_unit module 20000 40000)
printf '%-40s %12s\n' "block pass (engine)" "$block instructions/block"
printf '%-40s %12s\n' "process call (VST 3 module)" "$module instructions/block"
awk -v m="$module" -v b="$block" 'BEGIN { printf "%-40s %12.2f (target at most 1.5)\n", "process call / block pass", m / b }'

# The peer's instructions per block, or nothing with the reason on stderr.
peer_per_block() {
  local bundle low high
  bundle=$(ls -d /usr/lib/lv2/qmidiarp_arp.lv2 /usr/lib/*/lv2/qmidiarp_arp.lv2 2>/dev/null | head -1 || true)
  if [ -z "$bundle" ]; then
    echo "skipped (package qmidiarp not installed)" >&2; return 1
  fi
  if ! cmake --build "$build" --target lv2-peer >/dev/null 2>&1; then
    echo "skipped (no LV2 host built: scripts/deps.sh installs lv2-dev)" >&2; return 1
  fi
  low=$(run_total peer.20000 "$build/bench/lv2-peer" 20000 "$bundle" 2>/dev/null) &&
    high=$(run_total peer.40000 "$build/bench/lv2-peer" 40000 "$bundle" 2>/dev/null) ||
    { echo "failed: $(grep '^lv2-peer:' "$out/log" | tail -1)" >&2; return 1; }
  awk -v a="$low" -v b="$high" 'BEGIN { printf "%.0f", (b - a) / 20000 }'
}
peer_label="peer (qmidiarp arpeggiator)"
if peer=$(peer_per_block 2>"$out/peer-why"); then
  printf '%-40s %12s\n' "$peer_label" "$peer instructions/block"
  awk -v b="$block" -v p="$peer" 'BEGIN { printf "%-40s %12.2f (target at most 0.4)\n", "block pass / peer", b / p }'
else
  printf '%-40s %s\n' "$peer_label" "$(cat "$out/peer-why")"
  awk -v b="$block" 'BEGIN { printf "%-40s %12.2f (target at most 0.4 of the peer'"'"'s reference 2,654)\n", "block pass / peer reference", b / 2654 }'
fi
# The heavy cases: 6 and 24 keys as a chord on every "1/64" step, 300 BPM.
for frames in 64 512 4096; do
  low=$((1280000 / frames)); [ "$low" -ge 250 ] || low=250
  for keys in 6 24; do
    printf '%-40s %12s\n' "heavy block pass, $frames frames, $keys keys" "$(per_unit heavy-$frames-$keys $low $((2 * low))) instructions/block"
  done
done
printf '%-40s %12s\n' "idle editor tick" "$(per_unit idle 200 400) instructions/tick"
for scale in 100 200 400; do
  printf '%-40s %12s\n' "full redraw at $scale %" "$(per_unit redraw-$scale 2 4) instructions/redraw"
done
for scale in 100 400; do
  printf '%-40s %12s\n' "editor's full redraw at $scale %" "$(per_unit editor-$scale 2 4) instructions/redraw"
done
