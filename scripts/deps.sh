#!/usr/bin/env bash
# Installs what the build and the tests need, when it is missing.
set -euo pipefail

packages=(cmake ninja-build g++ clang libclang-rt-14-dev googletest libgtest-dev libbenchmark-dev pkg-config
          fonts-dejavu-core
          # The drawing libraries that the modules carry are built from
          # Debian's sources (scripts/linux-deps.sh, windows-deps.sh).
          dpkg-dev
          libxcb1-dev libxcb-shm0-dev libxcb-xtest0-dev libxcb-damage0-dev xvfb xauth
          # The instruction counts (scripts/bench-instructions.sh); the LV2
          # headers build the host that counts the optional peer beside ours.
          valgrind lv2-dev
          # The user manual: rst2pdf typesets it (no TeX), poppler-utils'
          # pdfinfo and pdfimages check it beside the modules.
          rst2pdf poppler-utils
          # The Windows build: MinGW-w64's x86-64 compilers with POSIX threads,
          # Wine to run what it builds (wine puts the launcher on the PATH).
          gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix wine wine64
          # Arial's metric twin, the Windows fallback face in the tests' Wine
          # prefixes (scripts/wine-run.sh).
          fonts-liberation)
# Debian's npm conflicts with the npm that another nodejs build brings along,
# so it is only asked for where no npm command exists.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

# The editor's Oxanium faces come from the npm package pinned by
# fonts/package-lock.json; npm ci runs when a package is missing or differs
# from the lock. Install scripts never run.
fonts_match_lock() {
  [ -d fonts/node_modules ] || return 1
  (cd fonts && node -e '
    const fs = require("fs");
    const lock = JSON.parse(fs.readFileSync("package-lock.json", "utf8"));
    for (const [path, entry] of Object.entries(lock.packages || {})) {
      if (path === "") continue;
      let have;
      try { have = JSON.parse(fs.readFileSync(path + "/package.json", "utf8")).version; } catch (e) { process.exit(1); }
      if (have !== entry.version) process.exit(1);
    }')
}
cd "$(dirname "$0")/.."
if ! fonts_match_lock; then
  echo "installing: fonts/node_modules (npm ci)"
  (cd fonts && npm ci --ignore-scripts --no-audit --no-fund)
fi
