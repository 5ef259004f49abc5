#!/usr/bin/env bash
# Builds and runs every test: once in a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer (in both, the tests in real
# X11 windows run under a display of their own from xvfb-run, the rest
# without a display), the threading tests and
# the drawing and text tests once under ThreadSanitizer, then every fuzz
# target for a short, bounded time. The sanitizer builds are debug builds, so
# every test there also checks the thread contracts' assertions.
# Then the Windows build (MinGW-w64) and its tests under Wine.
# Ends with one line: "N passed, M failed (ThreadSanitizer: T passed, U failed;
# Windows under Wine: W passed, X failed)".
# Each section prints its wall time and the CPU time (user and system) of
# the programs it ran, and a table of them all comes before that line.
set -euo pipefail
cd "$(dirname "$0")"

# The CPU time of this shell's finished children (and theirs), in ticks.
ticks=$(getconf CLK_TCK)
children_cpu() {
  local stat
  stat=$(sed 's/^.*) //' /proc/$$/stat)
  # Fields after the name: the children's user and system time are 14 and 15.
  echo "$stat" | awk '{ print $14, $15 }'
}
timings=()
section_name=""
# section NAME: ends the section before (its figures printed and kept) and
# starts NAME; section "" only ends the last one.
section() {
  local now cpu
  now=$(date +%s.%N)
  cpu=$(children_cpu)
  if [ -n "$section_name" ]; then
    local line
    line=$(awk -v t0="$section_start" -v t1="$now" -v c0="$section_cpu" -v c1="$cpu" -v hz="$ticks" \
               -v name="$section_name" 'BEGIN {
      split(c0, a, " "); split(c1, b, " ")
      u = (b[1] - a[1]) / hz; s = (b[2] - a[2]) / hz
      printf "%-34s %7.0f s wall %7.0f s CPU (%.0f user, %.0f system)", name, t1 - t0, u + s, u, s }')
    echo "time: $line"
    timings+=("$line")
  fi
  section_name=$1
  section_start=$now
  section_cpu=$cpu
}
run_started=$(date +%s.%N)
run_cpu=$(children_cpu)

section "deps (apt-get, npm)"
./scripts/deps.sh

jobs=$(nproc)
passed=0
failed=0
skipped_cases=0
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# The Windows build's libraries and Wine's prefix are made once per machine
# and need nothing of the Linux builds: made at the lowest priority beside
# them, they take the time the Linux builds and tests leave idle (the tests
# in X11 windows, the single-threaded links), and are waited for before the
# Windows build. Their CPU time counts in whichever section they end in;
# their own figure is printed apart, from what `times` says at their end.
(
  nice -n 19 ./scripts/windows-deps.sh >"$logs/windows-deps.log" 2>&1 &&
    CINDRAL_WINE_PERSIST=0 nice -n 19 ./scripts/wine-run.sh "$PWD/build-win/wine-prefix" cmd.exe /c echo \
      >"$logs/wine-prefix.log" 2>&1
  times >"$logs/windows-libraries.times"
) &
windows_libraries=$!
# No test may read or write the real user's settings.
export XDG_CONFIG_HOME="$logs/config"
mkdir -p "$XDG_CONFIG_HOME"

# count_ctest, gtest_report_cases and count_cases add to passed, failed
# and skipped_cases.
. ./scripts/test-counts.sh

# Reports of an earlier run must not count for a program that wrote none.
clear_cases() {
  rm -rf "$1/cases"
  mkdir -p "$1/cases"
}

# build_tree DIR CMAKE_ARGS...: configures and builds DIR; the section's
# figures are the build's.
build_tree() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null && cmake --build "$dir" -j "$jobs"
}

# run_tests DIR: the tree's tests, but the x11 label, without a display.
run_tests() {
  local dir=$1
  local log="$logs/$dir.log"
  : >"$log"
  clear_cases "$dir"
  (cd "$dir" && env -u DISPLAY ctest --output-on-failure -j "$jobs" -LE x11) 2>&1 | tee "$log" || true
  count_cases "$dir" "$log"
}

# The x11 label of a built tree, under an X server of its own (-noreset: the
# server stays up between the test programs); more arguments go to ctest.
run_x11_suite() {
  local dir=$1; shift
  local log="$logs/$dir-x11.log"
  : >"$log"
  clear_cases "$dir"
  (cd "$dir" && xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" ctest --output-on-failure -L x11 "$@") 2>&1 |
    tee "$log" || true
  count_cases "$dir" "$log"
}

# The same in the background, beside whatever comes next: the X11 tests
# wait on windows and timers more than they compute, and a build beside them
# takes the cores they leave idle (and loads the machine, which they must
# bear). finish_x11_suite prints its output and counts it, after it ends.
start_x11_suite() {
  local dir=$1; shift
  x11_dir=$dir
  x11_log="$logs/$dir-x11.log"
  : >"$x11_log"
  clear_cases "$dir"
  (cd "$dir" && xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" ctest --output-on-failure -L x11 "$@") \
    >"$x11_log" 2>&1 &
  x11_suite=$!
}
finish_x11_suite() {
  wait "$x11_suite" || true
  cat "$x11_log"
  count_cases "$x11_dir" "$x11_log"
}
# end_x11_suite BUILT NAME [NOTE]: when NAME's tree was built (its X11 suite
# was started), what is left of that suite, as a section of its own.
end_x11_suite() {
  [ "$1" = 1 ] || return 0
  section "$2: X11 tests, the rest of them"
  echo "== $2, X11 windows${3-}"
  finish_x11_suite
}

echo "== normal build"
section "normal build: build"
if build_tree build; then
  section "normal build: tests"
  run_tests build
  # Each test three times, none may flake; beside the sanitizer build.
  start_x11_suite build --repeat until-fail:3
  normal_built=1
else
  failed=$((failed + 1))
  normal_built=0
fi

echo "== sanitizer build (ASan + UBSan)"
section "sanitizer build: build, beside it the normal build's X11 tests (3 times each)"
san_built=0
build_tree build-san -DCINDRAL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug && san_built=1
end_x11_suite "$normal_built" "normal build" " (each test three times: none may flake)"
if [ "$san_built" = 1 ]; then
  export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
  section "sanitizer build: tests"
  run_tests build-san
  # Beside the ThreadSanitizer build; the sanitizers' settings go with them.
  start_x11_suite build-san
  unset ASAN_OPTIONS UBSAN_OPTIONS
else
  failed=$((failed + 1))
fi

echo "== ThreadSanitizer build (threading tests, drawing and text tests)"
section "ThreadSanitizer build: build, beside it the sanitizer build's X11 tests"
tsan_built=0
build_tree build-tsan -DCINDRAL_TSAN=ON -DCMAKE_BUILD_TYPE=Debug && tsan_built=1
end_x11_suite "$san_built" "sanitizer build"
before_passed=$passed
before_failed=$failed
if [ "$tsan_built" = 1 ]; then
  section "ThreadSanitizer build: tests"
  run_tests build-tsan
else
  failed=$((failed + 1))
fi
tsan_passed=$((passed - before_passed))
tsan_failed=$((failed - before_failed))

section "fuzz targets: build and runs"
echo "== fuzz targets (libFuzzer, ASan + UBSan)"
./scripts/fuzz.sh 2>&1 | tee "$logs/fuzz.log" || true
fuzz_ok=$(grep -cE '^fuzz: .* ok ' "$logs/fuzz.log" || true)
fuzz_bad=$(grep -cE '^fuzz: .* FAILED' "$logs/fuzz.log" || true)
passed=$((passed + fuzz_ok))
failed=$((failed + fuzz_bad))
[ "$fuzz_ok" -gt 0 ] || failed=$((failed + 1))  # the fuzz build itself failed

echo "== Windows build (MinGW-w64, under Wine)"
# Its dependencies are built once per machine (~/.cache/cindral-win-deps).
# When they or Wine cannot be had here, the section says so and is skipped:
# that is the machine's matter; a build or test failure counts.
before_passed=$passed
before_failed=$failed
section "Windows libraries (once per machine; waited for)"
# Started at the beginning; what is left of them is waited for here (a
# failure shows in the Windows build, which tries them again).
wait "$windows_libraries" || true
section "Windows build"
if [ -s "$logs/windows-libraries.times" ]; then
  # The second line: the children's user and system time, as 1m2.345s.
  line=$(awk 'NR == 2 {
    split($1, u, /[ms]/); split($2, s, /[ms]/)
    user = u[1] * 60 + u[2]; sys = s[1] * 60 + s[2]
    printf "%-34s       - s wall %7.0f s CPU (%.0f user, %.0f system)", "  (their own, beside the builds)", user + sys, user, sys }' \
    "$logs/windows-libraries.times")
  echo "time: $line"
  timings+=("$line")
fi
win_status=0
CINDRAL_JOBS=$jobs ./scripts/windows.sh >"$logs/windows-build.log" 2>&1 || win_status=$?
if [ "$win_status" -eq 3 ]; then
  tail -n 20 "$logs/windows-deps.log" "$logs/windows-build.log"
  echo "Windows build skipped: its dependencies or Wine are not available on this machine"
elif [ "$win_status" -ne 0 ]; then
  tail -n 60 "$logs/windows-build.log"
  failed=$((failed + 1))
else
  section "Windows tests under Wine"
  # One Wine server serves the whole run: a server left to end a while
  # after its last program could end just as a test's program connects to
  # it (that program fails at once). It is started anew, to stay until it
  # is stopped after the run, as a child of this shell so that its CPU
  # time counts in the section's.
  export WINEPREFIX=$PWD/build-win/wine-prefix
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  wineserver -f -p </dev/null >/dev/null 2>&1 &
  server=$!
  clear_cases build-win
  (cd build-win && ctest --output-on-failure -j "$jobs") 2>&1 | tee "$logs/build-win.log" || true
  wineserver -k 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  unset WINEPREFIX
  count_cases build-win "$logs/build-win.log"
fi
win_passed=$((passed - before_passed))
win_failed=$((failed - before_failed))
section ""

# Where the time went, section by section.
now=$(date +%s.%N)
cpu=$(children_cpu)
echo "== time ($(nproc) cores)"
for line in "${timings[@]}"; do
  echo "$line"
done
awk -v t0="$run_started" -v t1="$now" -v c0="$run_cpu" -v c1="$cpu" -v hz="$ticks" 'BEGIN {
  split(c0, a, " "); split(c1, b, " ")
  u = (b[1] - a[1]) / hz; s = (b[2] - a[2]) / hz
  printf "%-34s %7.0f s wall %7.0f s CPU (%.0f user, %.0f system)\n", "whole run", t1 - t0, u + s, u, s }'
[ "$skipped_cases" -eq 0 ] || echo "($skipped_cases cases skipped themselves; counted as passed, as ctest counts a skipped test)"

echo "$passed passed, $failed failed (ThreadSanitizer: $tsan_passed passed, $tsan_failed failed;" \
     "Windows under Wine: $win_passed passed, $win_failed failed)"
[ "$failed" -eq 0 ]
