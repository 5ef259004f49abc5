#!/usr/bin/env bash
# Cross-builds the 64-bit Windows build in build-win/ with MinGW-w64
# (cmake/mingw-w64-x86_64.cmake), on the static libraries that
# scripts/windows-deps.sh builds once per machine. Arguments go to the
# build step (for example a target name). Exit code 3: the Windows
# dependencies could not be had (a reason outside the project, which
# test.sh reports and skips); anything else non-zero is a build failure.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${CINDRAL_JOBS:-$(nproc)}
build=${CINDRAL_WIN_BUILD:-build-win}  # another folder for a second tree

if ! deps_out=$(./scripts/windows-deps.sh); then
  echo "windows: the Windows dependencies could not be built (see above)" >&2
  exit 3
fi
deps=$(echo "$deps_out" | tail -n 1)
# The tests are listed by running the built programs, so Wine must run a
# Windows program here (it makes the build tree's prefix the first time).
mkdir -p "$build"
if [ "$(./scripts/wine-run.sh "$(cd "$build" && pwd)/wine-prefix" cmd.exe /c echo wine-ok 2>/dev/null | tail -n 1)" != "wine-ok" ]; then
  echo "windows: Wine cannot run Windows programs on this machine" >&2
  exit 3
fi
# The Linux build beside it (test.sh builds it first) lets the tests
# compare what both platforms print and save.
linux=()
[ -f build/CMakeCache.txt ] && linux=(-DCINDRAL_LINUX_BUILD="$PWD/build")
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCINDRAL_WIN_DEPS="$deps" -DCMAKE_PREFIX_PATH="$deps" "${linux[@]}" >/dev/null
cmake --build "$build" -j "$jobs" "$@"
