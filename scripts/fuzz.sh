#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (sanitizers on) in
# build-fuzz and runs each for a short bounded time over a copy of its corpus
# in tests/fuzz/corpus/<target>/, so the repository stays untouched.
# Fails on any crash, hang, leak or build error.
#   FUZZ_SECONDS  time per target (default 15)
#   FUZZ_TARGETS  space-separated subset of targets (default: all)
# The targets run side by side, one a core (CINDRAL_JOBS, default nproc).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-15}
build=build-fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCINDRAL_FUZZ=ON -DCINDRAL_BENCH=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/configure.log" 2>&1; then
  tail -n 30 "$work/configure.log"
  echo "fuzz: configure failed"
  exit 1
fi

targets=()
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  for src in tests/fuzz/*_fuzz.cpp; do
    [ -e "$src" ] || continue
    targets+=("$(basename "$src" .cpp)")
  done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets"
  exit 0
fi

if ! cmake --build "$build" -j "${CINDRAL_JOBS:-$(nproc)}" --target "${targets[@]}" >"$work/build.log" 2>&1; then
  grep -E "error|FAILED" "$work/build.log" | head -n 30 || tail -n 30 "$work/build.log"
  echo "fuzz: build failed"
  exit 1
fi

# One target on each core at a time: each still runs its full time.
jobs=${CINDRAL_JOBS:-$(nproc)}
fuzz_one() {
  local t=$1
  local corpus="$work/corpus/$t"
  mkdir -p "$corpus" "$work/artifacts/$t"
  if [ -d "tests/fuzz/corpus/$t" ]; then
    cp -R "tests/fuzz/corpus/$t/." "$corpus/"
  fi
  # Leaks are reported by AddressSanitizer at the end of each input; a
  # single input running past -timeout counts as a hang.
  local rc=0
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$work/artifacts/$t/" \
      "$corpus" >"$work/$t.log" 2>&1 || rc=$?
  echo "$rc" >"$work/$t.status"
}
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
wait

status=0
for t in "${targets[@]}"; do
  log="$work/$t.log"
  if [ "$(cat "$work/$t.status" 2>/dev/null)" = 0 ]; then
    runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo "?")
    echo "fuzz: $t ok ($runs runs in ${seconds}s)"
  else
    status=1
    echo "fuzz: $t FAILED"
    # The finding and the frames in our own sources are enough to start from.
    grep -E "ERROR|SUMMARY|#[0-9]+ .* $PWD/" "$log" | grep -v "/build-fuzz/" | head -n 12 || tail -n 12 "$log"
    mkdir -p "$build/fuzz-artifacts/$t"
    cp -R "$work/artifacts/$t/." "$build/fuzz-artifacts/$t/" 2>/dev/null || true
    echo "fuzz: reproducer kept in $build/fuzz-artifacts/$t/"
  fi
done
exit $status
