#!/usr/bin/env bash
# Cross-builds the libraries the Windows build links, as static libraries,
# from Debian's own source packages of the versions the Linux build uses:
# zlib, libpng, FreeType, pixman and cairo (its image surface, PNG writer
# and FreeType font backend only), and GoogleTest from the sources Debian's
# googletest package installs. They go into a cache outside the tree, one
# folder per set of versions, built once per machine. The fetching and the
# libraries' configuration are shared with scripts/linux-deps.sh
# (scripts/debian-sources.sh).
#
# Prints the folder of the built set on its last line of standard output.
# Exits 1, naming what is missing, when a source package cannot be had.
set -euo pipefail

deps_name=windows-deps
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/debian-sources.sh"
GOOGLETEST_VERSION=1.12.1-0.2

TRIPLE=x86_64-w64-mingw32
JOBS=${CINDRAL_WIN_DEPS_JOBS:-$(nproc)}
key="${DEBIAN_SOURCES_KEY}_gtest-${GOOGLETEST_VERSION}"
cache_root=${CINDRAL_WIN_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/cindral-win-deps}
prefix="$cache_root/$key"

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

for tool in $TRIPLE-gcc-posix $TRIPLE-g++-posix; do
  command -v "$tool" >/dev/null 2>&1 || { log "$tool is missing (scripts/deps.sh installs it)"; exit 1; }
done
if [ "$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || true)" != "$GOOGLETEST_VERSION" ] ||
   [ ! -f /usr/src/googletest/CMakeLists.txt ]; then
  log "googletest $GOOGLETEST_VERSION (Debian package, /usr/src/googletest) is missing"
  exit 1
fi

debian_sources_start "$prefix"
host=(--host=$TRIPLE --prefix="$prefix" --enable-static --disable-shared)
export CC=$TRIPLE-gcc-posix CXX=$TRIPLE-g++-posix AR=$TRIPLE-ar RANLIB=$TRIPLE-ranlib
export CFLAGS="-O2" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
zlib_env=(CHOST=$TRIPLE)
# FreeType's gzip support keeps its own copy of zlib (cmake/CindralGfx.cmake
# makes its names local).
freetype_zlib=no
pixman_frees_at_unload=no
# Its file names are UTF-8 on Windows too: the UTF-16 conversion that
# cairo's own file opening uses there is otherwise built only with its
# Win32 and PDF back-ends, which the drawing layer does not use.
cairo_env=(CPPFLAGS="$CPPFLAGS -DCAIRO_HAS_UTF8_TO_UTF16=1")
cairo_extra=()
build_drawing_libraries

# GoogleTest alone: the tests use no mocks, so GoogleMock stays unbuilt.
if ! built googletest; then
  log "googletest $GOOGLETEST_VERSION"
  run googletest cmake -S /usr/src/googletest -B "$work/googletest" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF
  run googletest cmake --build "$work/googletest" -j "$JOBS"
  run googletest cmake --install "$work/googletest"
  stamp googletest
fi

debian_sources_done
