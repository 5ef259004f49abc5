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
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh

jobs=$(nproc)
passed=0
failed=0
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# No test may read or write the real user's settings.
export XDG_CONFIG_HOME="$logs/config"
mkdir -p "$XDG_CONFIG_HOME"

# Adds the counts of ctest's summary line ("... F tests failed out of N").
count_ctest() {
  local line
  line=$(grep -E 'tests failed out of [0-9]+' "$1" | tail -n 1 || true)
  if [ -z "$line" ]; then
    failed=$((failed + 1))  # the suite did not run at all
    return
  fi
  local f n
  f=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/')
  n=$(echo "$line" | sed -E 's/.* tests failed out of ([0-9]+).*/\1/')
  passed=$((passed + n - f))
  failed=$((failed + f))
}

run_suite() {
  local dir=$1; shift
  local log="$logs/$dir.log"
  : >"$log"
  if cmake -S . -B "$dir" -G Ninja "$@" >/dev/null && cmake --build "$dir" -j "$jobs"; then
    (cd "$dir" && env -u DISPLAY ctest --output-on-failure -j "$jobs" -LE x11) 2>&1 | tee "$log" || true
  fi
  count_ctest "$log"
}

# The x11 label of a built tree, under an X server of its own (-noreset: the
# server stays up between the test programs); more arguments go to ctest.
run_x11_suite() {
  local dir=$1; shift
  local log="$logs/$dir-x11.log"
  : >"$log"
  (cd "$dir" && xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" ctest --output-on-failure -L x11 "$@") 2>&1 |
    tee "$log" || true
  count_ctest "$log"
}

echo "== normal build"
run_suite build
echo "== normal build, X11 windows (each test three times: none may flake)"
run_x11_suite build --repeat until-fail:3
echo "== sanitizer build (ASan + UBSan)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-san -DCINDRAL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
echo "== sanitizer build, X11 windows"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_x11_suite build-san
echo "== ThreadSanitizer build (threading tests, drawing and text tests)"
before_passed=$passed
before_failed=$failed
run_suite build-tsan -DCINDRAL_TSAN=ON -DCMAKE_BUILD_TYPE=Debug
tsan_passed=$((passed - before_passed))
tsan_failed=$((failed - before_failed))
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
win_status=0
CINDRAL_JOBS=$jobs ./scripts/windows.sh >"$logs/windows-build.log" 2>&1 || win_status=$?
if [ "$win_status" -eq 3 ]; then
  tail -n 20 "$logs/windows-build.log"
  echo "Windows build skipped: its dependencies or Wine are not available on this machine"
elif [ "$win_status" -ne 0 ]; then
  tail -n 60 "$logs/windows-build.log"
  failed=$((failed + 1))
else
  # One Wine server serves the whole run: a server left to end a while
  # after its last program could end just as a test's program connects to
  # it (that program fails at once). It is started anew, to stay until it
  # is stopped after the run.
  export WINEPREFIX=$PWD/build-win/wine-prefix
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  wineserver -p 2>/dev/null || true
  (cd build-win && ctest --output-on-failure -j "$jobs") 2>&1 | tee "$logs/build-win.log" || true
  wineserver -k 2>/dev/null || true
  unset WINEPREFIX
  count_ctest "$logs/build-win.log"
fi
win_passed=$((passed - before_passed))
win_failed=$((failed - before_failed))

echo "$passed passed, $failed failed (ThreadSanitizer: $tsan_passed passed, $tsan_failed failed;" \
     "Windows under Wine: $win_passed passed, $win_failed failed)"
[ "$failed" -eq 0 ]
