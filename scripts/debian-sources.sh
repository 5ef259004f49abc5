# Sourced by scripts/windows-deps.sh and scripts/linux-deps.sh: the drawing
# libraries' pinned versions and what both need to build them from Debian's
# own source packages into a cache folder outside the tree, one package at a
# time, each stamped when built.
#
# Before sourcing, the script sets deps_name (the prefix of its messages).
# debian_sources_start PREFIX then makes the work folder and the apt state,
# and the script calls fetch, settle, built, stamp and run.

# The pinned source versions: those of the Linux libraries in Debian 12's
# main archive (apt-cache policy libcairo2 libpng16-16 ...). The security
# archive's later revisions of zlib and libpng change no code that the
# drawing layer reaches, and their sources are not always served.
ZLIB_VERSION=1:1.2.13.dfsg-1
LIBPNG_VERSION=1.6.39-2+deb12u5
FREETYPE_VERSION=2.12.1+dfsg-5+deb12u4
PIXMAN_VERSION=0.42.2-1
CAIRO_VERSION=1.16.0-7

# The folder name of one built set: every version in it.
DEBIAN_SOURCES_KEY="zlib-${ZLIB_VERSION#*:}_png-${LIBPNG_VERSION}_ft-${FREETYPE_VERSION}_pixman-${PIXMAN_VERSION}_cairo-${CAIRO_VERSION}"

log() { echo "$deps_name: $*" >&2; }

# debian_sources_start PREFIX: the work folder ($work, removed at exit) and
# an apt state of our own, so that the machine's package lists and sources
# stay as they are. A package already built into an unfinished set (an
# interrupted run) is kept: each one leaves a stamp in PREFIX.
debian_sources_start() {
  prefix=$1
  command -v dpkg-source >/dev/null 2>&1 || { log "dpkg-source is missing (scripts/deps.sh installs it)"; exit 1; }
  started=$(date +%s)
  work=$(mktemp -d "${TMPDIR:-/tmp}/$deps_name.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$prefix"
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
  echo "deb-src http://deb.debian.org/debian bookworm main" >"$work/apt/sources.list"
  apt_opts=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
            -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
            -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root" -qq)
  apt_updated=0
}

# The source lists are read on the first fetch only, so that a set whose
# packages are all stamped needs no network.
apt_update() {
  [ "$apt_updated" -eq 1 ] && return
  if ! apt-get "${apt_opts[@]}" update >"$work/apt/update.log" 2>&1; then
    log "the Debian source lists cannot be read:"
    cat "$work/apt/update.log" >&2
    exit 1
  fi
  apt_updated=1
}

fetch() {  # fetch PACKAGE VERSION: unpacks the source into $work/src/PACKAGE
  local pkg=$1 version=$2 upstream=${2#*:}
  upstream=${upstream%-*}
  apt_update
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
    log "source package $pkg version $version is missing from Debian's archive:"
    tail -n 3 "$work/$pkg.fetch.log" >&2
    exit 1
  fi
  log "Debian's changes to $pkg $version are not served here; building its upstream tarball"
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

run() {  # run LOGNAME COMMAND...: quiet unless it fails
  if ! "${@:2}" >>"$work/$1.log" 2>&1; then
    log "building $1 failed; the end of its log:"
    tail -n 30 "$work/$1.log" >&2
    exit 1
  fi
}

# build_drawing_libraries: zlib, libpng, FreeType, pixman and cairo (its
# image surface, PNG writer and FreeType font backend only: no fontconfig,
# no X, no other surfaces), each only when not yet in the set. The caller
# sets: host (configure's target and prefix arguments),
# pixman_frees_at_unload (yes: pixman_free_at_unload), zlib_env (the
# environment of zlib's own configure), freetype_zlib (FreeType's
# --with-zlib choice), cairo_env and cairo_extra (the environment and more
# arguments of cairo's configure)
# and the compiler variables; CPPFLAGS and LDFLAGS name the prefix.
build_drawing_libraries() {
  export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
  export PKG_CONFIG_PATH=""
  # pixman needs none of the others, so it is built beside them: most of
  # each build is a configure script, which keeps one core busy. Its source
  # is fetched first, as every fetch is, one at a time (one apt state).
  local pixman_job=""
  if ! built pixman; then
    log "pixman $PIXMAN_VERSION"
    fetch pixman "$PIXMAN_VERSION"
    if [ "$pixman_frees_at_unload" = yes ]; then pixman_free_at_unload "$work/src/pixman/pixman/pixman.c"; fi
    (cd "$work/src/pixman" &&
      run pixman ./configure "${host[@]}" --disable-dependency-tracking --disable-gtk --disable-libpng \
        --disable-openmp --disable-timers --disable-loongson-mmi --disable-arm-simd --disable-arm-neon \
        --disable-arm-iwmmxt --disable-mips-dspr2 --disable-vmx &&
      run pixman make -j "$JOBS" -C pixman && run pixman make -C pixman install &&
      run pixman make install-pkgconfigDATA && stamp pixman) &
    pixman_job=$!
  fi

  if ! built zlib; then
    log "zlib $ZLIB_VERSION"
    fetch zlib "$ZLIB_VERSION"
    (cd "$work/src/zlib" &&
      run zlib env "${zlib_env[@]}" ./configure --static --prefix="$prefix" &&
      run zlib make -j "$JOBS" libz.a && run zlib make install)
    stamp zlib
  fi

  if ! built libpng; then
    log "libpng $LIBPNG_VERSION"
    fetch libpng1.6 "$LIBPNG_VERSION"
    # Its make builds its own test programs too (pngvalid alone costs more
    # than the library), which nothing here runs.
    local png_programs=(check_PROGRAMS=)
    (cd "$work/src/libpng1.6" &&
      run libpng ./configure "${host[@]}" --disable-dependency-tracking --disable-tools --without-binconfigs &&
      run libpng make -j "$JOBS" "${png_programs[@]}" && run libpng make install "${png_programs[@]}")
    stamp libpng
  fi

  if ! built freetype; then
    log "freetype $FREETYPE_VERSION"
    fetch freetype "$FREETYPE_VERSION"
    (cd "$work/src/freetype" &&
      run freetype ./configure "${host[@]}" --disable-dependency-tracking --with-zlib="$freetype_zlib" --with-bzip2=no --with-png=no \
        --with-harfbuzz=no --with-brotli=no &&
      run freetype make -j "$JOBS" && run freetype make install)
    stamp freetype
  fi

  if [ -n "$pixman_job" ] && ! wait "$pixman_job"; then
    exit 1  # its log's end is printed already
  fi

  if ! built cairo; then
    log "cairo $CAIRO_VERSION"
    fetch cairo "$CAIRO_VERSION"
    (cd "$work/src/cairo" &&
      run cairo env "${cairo_env[@]}" ./configure "${host[@]}" --disable-dependency-tracking --enable-ft --disable-fc --enable-png --disable-xlib --disable-xcb \
        --disable-xlib-xrender --disable-win32 --disable-win32-font --disable-gobject --disable-glib \
        --disable-script --disable-ps --disable-pdf --disable-svg --disable-interpreter --disable-trace \
        --disable-symbol-lookup --disable-full-testing --disable-valgrind --disable-gtk-doc \
        ax_cv_c_float_words_bigendian=no "${cairo_extra[@]}" &&
      run cairo make -j "$JOBS" -C src && run cairo make -C src install)
    stamp cairo
  fi
}

# pixman makes its implementations (malloc) in a load-time initialiser and
# never frees them. Linked into a plug-in module, they would be lost at
# every unload; a finaliser of the same file frees them when the module
# (or the program) that carries pixman goes.
pixman_free_at_unload() {
  grep -q '^pixman_implementation_t \*global_implementation;' "$1" ||
    { log "pixman's global_implementation is not where it was; see pixman_free_at_unload"; exit 1; }
  cat >>"$1" <<'PIXMAN_FINI'

static void __attribute__((destructor))
pixman_free_implementations (void)
{
    pixman_implementation_t *imp = global_implementation;

    global_implementation = NULL;
    while (imp)
    {
	pixman_implementation_t *fallback = imp->fallback;

	free (imp);
	imp = fallback;
    }
}
PIXMAN_FINI
}

# debian_sources_done: the set is complete; prints its folder last.
debian_sources_done() {
  log "built in $(( $(date +%s) - started )) s into $prefix"
  touch "$prefix/.complete"
  echo "$prefix"
}
