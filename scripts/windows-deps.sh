#!/usr/bin/env bash
# Cross-builds the libraries the Windows build links, as static libraries,
# from Debian's own source packages of the versions the Linux build uses:
# zlib, libpng, FreeType, pixman and cairo (its image surface, PNG writer
# and FreeType font backend only), and GoogleTest from the sources Debian's
# googletest package installs. They go into a cache outside the tree, one
# folder per set of versions, built once per machine.
#
# Prints the folder of the built set on its last line of standard output.
# Exits 1, naming what is missing, when a source package cannot be had.
set -euo pipefail

# The pinned source versions: those of the Linux libraries in Debian 12's
# main archive (apt-cache policy libcairo2 libpng16-16 ...). The security
# archive's later revisions of zlib and libpng change no code that the
# drawing layer reaches, and their sources are not always served.
ZLIB_VERSION=1:1.2.13.dfsg-1
LIBPNG_VERSION=1.6.39-2+deb12u5
FREETYPE_VERSION=2.12.1+dfsg-5+deb12u4
PIXMAN_VERSION=0.42.2-1
CAIRO_VERSION=1.16.0-7
GOOGLETEST_VERSION=1.12.1-0.2

TRIPLE=x86_64-w64-mingw32
JOBS=${CINDRAL_WIN_DEPS_JOBS:-$(nproc)}
here=$(cd "$(dirname "$0")/.." && pwd)
key="zlib-${ZLIB_VERSION#*:}_png-${LIBPNG_VERSION}_ft-${FREETYPE_VERSION}_pixman-${PIXMAN_VERSION}_cairo-${CAIRO_VERSION}_gtest-${GOOGLETEST_VERSION}"
cache_root=${CINDRAL_WIN_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/cindral-win-deps}
prefix="$cache_root/$key"

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

for tool in $TRIPLE-gcc-posix $TRIPLE-g++-posix dpkg-source; do
  command -v "$tool" >/dev/null 2>&1 || { echo "windows-deps: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done
if [ "$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || true)" != "$GOOGLETEST_VERSION" ] ||
   [ ! -f /usr/src/googletest/CMakeLists.txt ]; then
  echo "windows-deps: googletest $GOOGLETEST_VERSION (Debian package, /usr/src/googletest) is missing" >&2
  exit 1
fi

started=$(date +%s)
work=$(mktemp -d "${TMPDIR:-/tmp}/cindral-win-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT
# A package already built into an unfinished set (an interrupted run) is
# kept: each one leaves a stamp.
mkdir -p "$prefix"

# Debian's source packages through an apt state of our own: the machine's
# package lists and sources stay as they are.
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
{
  echo "deb-src http://deb.debian.org/debian bookworm main"
} >"$work/apt/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
          -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
          -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root" -qq)
if ! apt-get "${apt_opts[@]}" update >"$work/apt/update.log" 2>&1; then
  echo "windows-deps: the Debian source lists cannot be read:" >&2
  cat "$work/apt/update.log" >&2
  exit 1
fi
fetch() {  # fetch PACKAGE VERSION: unpacks the source into $work/src/PACKAGE
  local pkg=$1 version=$2 upstream=${2#*:}
  upstream=${upstream%-*}
  if (cd "$work/src" && apt-get "${apt_opts[@]}" source --download-only "$pkg=$version" >"$work/$pkg.fetch.log" 2>&1); then
      dpkg-source --no-check -x "$work/src/${pkg}_${version#*:}.dsc" "$work/src/$pkg" >/dev/null
    settle "$work/src/$pkg"
    return
  fi
  # apt checked what it fetched against the .dsc. Some mirrors serve a
  # version's upstream tarball but not Debian's packaging diff beside it;
  # the build then uses the upstream sources of the same version.
  local orig
  orig=$(ls "$work/src/${pkg}_${upstream}".orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -n 1 || true)
  if [ -z "$orig" ] || ! grep -q "packaging\|diff\|debian\.tar" <(grep -E '404|Failed' "$work/$pkg.fetch.log") ||
     grep -q "orig" <(grep -E '404' "$work/$pkg.fetch.log"); then
    echo "windows-deps: source package $pkg version $version is missing from Debian's archive:" >&2
    tail -n 3 "$work/$pkg.fetch.log" >&2
    exit 1
  fi
  echo "windows-deps: Debian's changes to $pkg $version are not served here; building its upstream tarball" >&2
  mkdir -p "$work/src/$pkg"
  tar -xf "$orig" -C "$work/src/$pkg" --strip-components=1
}

# Debian's patches leave configure.ac and friends newer than the generated
# files; the shipped configure and Makefile.in are used as they stand, so
# make must not try to run the autotools (which need not be installed).
settle() {
  find "$1" -name aclocal.m4 -exec touch {} +
  find "$1" \( -name configure -o -name config.h.in \) -exec touch {} +
  find "$1" -name Makefile.in -exec touch {} +
}

# built NAME: true when NAME is in the set already; stamp NAME marks it.
built() { [ -f "$prefix/.built-$1" ]; }
stamp() { touch "$prefix/.built-$1"; }

export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH=""
host=(--host=$TRIPLE --prefix="$prefix" --enable-static --disable-shared)
export CC=$TRIPLE-gcc-posix CXX=$TRIPLE-g++-posix AR=$TRIPLE-ar RANLIB=$TRIPLE-ranlib
export CFLAGS="-O2" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
log() { echo "windows-deps: $*" >&2; }
run() {  # run LOGNAME COMMAND...: quiet unless it fails
  if ! "${@:2}" >>"$work/$1.log" 2>&1; then
    log "building $1 failed; the end of its log:"
    tail -n 30 "$work/$1.log" >&2
    exit 1
  fi
}

if ! built zlib; then
  log "zlib $ZLIB_VERSION"
  fetch zlib "$ZLIB_VERSION"
  (cd "$work/src/zlib" &&
    run zlib env CHOST=$TRIPLE ./configure --static --prefix="$prefix" &&
    run zlib make -j "$JOBS" libz.a && run zlib make install)
  stamp zlib
fi

if ! built libpng; then
  log "libpng $LIBPNG_VERSION"
  fetch libpng1.6 "$LIBPNG_VERSION"
  (cd "$work/src/libpng1.6" &&
    run libpng ./configure "${host[@]}" --disable-tools --without-binconfigs &&
    run libpng make -j "$JOBS" && run libpng make install)
  stamp libpng
fi

if ! built freetype; then
  log "freetype $FREETYPE_VERSION"
  fetch freetype "$FREETYPE_VERSION"
  (cd "$work/src/freetype" &&
    run freetype ./configure "${host[@]}" --with-zlib=no --with-bzip2=no --with-png=no \
      --with-harfbuzz=no --with-brotli=no &&
    run freetype make -j "$JOBS" && run freetype make install)
  stamp freetype
fi

if ! built pixman; then
  log "pixman $PIXMAN_VERSION"
  fetch pixman "$PIXMAN_VERSION"
  (cd "$work/src/pixman" &&
    run pixman ./configure "${host[@]}" --disable-gtk --disable-libpng --disable-openmp --disable-timers \
      --disable-loongson-mmi --disable-arm-simd --disable-arm-neon --disable-arm-iwmmxt --disable-mips-dspr2 \
      --disable-vmx &&
    run pixman make -j "$JOBS" -C pixman && run pixman make -C pixman install &&
    run pixman make install-pkgconfigDATA)
  stamp pixman
fi

if ! built cairo; then
  log "cairo $CAIRO_VERSION"
  fetch cairo "$CAIRO_VERSION"
  # Its file names are UTF-8 on Windows too: the UTF-16 conversion that
  # cairo's own file opening uses there is otherwise built only with its
  # Win32 and PDF back-ends, which the drawing layer does not use.
  (cd "$work/src/cairo" &&
    run cairo env CPPFLAGS="$CPPFLAGS -DCAIRO_HAS_UTF8_TO_UTF16=1" ./configure "${host[@]}" --enable-ft --disable-fc --enable-png --disable-xlib --disable-xcb \
      --disable-xlib-xrender --disable-win32 --disable-win32-font --disable-gobject --disable-glib \
      --disable-script --disable-ps --disable-pdf --disable-svg --disable-interpreter --disable-trace \
      --disable-symbol-lookup --disable-full-testing --disable-valgrind --disable-gtk-doc \
      ax_cv_c_float_words_bigendian=no &&
    run cairo make -j "$JOBS" -C src && run cairo make -C src install)
  stamp cairo
fi

if ! built googletest; then
  log "googletest $GOOGLETEST_VERSION"
  run googletest cmake -S /usr/src/googletest -B "$work/googletest" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF
  run googletest cmake --build "$work/googletest" -j "$JOBS"
  run googletest cmake --install "$work/googletest"
  stamp googletest
fi

log "built in $(( $(date +%s) - started )) s into $prefix"
touch "$prefix/.complete"
echo "$prefix"
