#!/usr/bin/env bash
# Builds the drawing libraries the Linux plug-in modules carry inside them,
# as static, position-independent libraries, from Debian's own source
# packages of the versions Debian 12 ships (scripts/debian-sources.sh, as
# the Windows build's are): zlib, libpng, FreeType, pixman and cairo (its
# image surface, PNG writer and FreeType font backend only; no fontconfig,
# no X). A host that brings its own cairo, pixman or FreeType in another
# version then never meets ours. They go into a cache outside the tree, one
# folder per set of versions, built once per machine; the build's
# configuration runs this script.
#
# Prints the folder of the built set on its last line of standard output.
# Exits 1, naming what is missing, when a source package cannot be had.
set -euo pipefail

deps_name=linux-deps
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/debian-sources.sh"

JOBS=${CINDRAL_LINUX_DEPS_JOBS:-$(nproc)}
cache_root=${CINDRAL_LINUX_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/cindral-linux-deps}
prefix="$cache_root/$DEBIAN_SOURCES_KEY"

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

debian_sources_start "$prefix"
host=(--prefix="$prefix" --enable-static --disable-shared --with-pic)
export CC=${CINDRAL_LINUX_DEPS_CC:-gcc}
# Position-independent, to be linked into the modules; every name hidden,
# so that none of them is ever exported or bound to a host's copy.
export CFLAGS="-O2 -fPIC -fvisibility=hidden" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
zlib_env=()
# FreeType reads gzip through our zlib, not a second copy of its own.
freetype_zlib=yes
pixman_frees_at_unload=yes
cairo_env=()
cairo_extra=()
build_drawing_libraries
debian_sources_done
