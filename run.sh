#!/usr/bin/env bash
# Builds the plug-in and runs its main job: a short demo of the VST 3 module,
# a chord held for two bars played through the built bundle by our own host
# (cindral-host), as a VST 3 host on Linux plays it.
# With --windows it then also cross-builds the Windows modules and host tool
# (scripts/windows.sh) and plays the same demo through
# build-win/Cindral.vst3 with cindral-host.exe under Wine, writing
# out/demo-windows.mid, which must be out/demo.mid byte for byte.
set -euo pipefail
cd "$(dirname "$0")"
windows=0
for arg in "$@"; do
  case $arg in
    --windows) windows=1 ;;
    *) echo "usage: ./run.sh [--windows]" >&2; exit 2 ;;
  esac
done
./scripts/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)"
./build/tools/cindral-info
mkdir -p out
echo "Demo (tools/demo.txt) through build/Cindral.vst3: sample, status, data 1, data 2 of every MIDI message"
./build/tools/cindral-host --mid out/demo.mid build/Cindral.vst3 tools/demo.txt
echo "Saved as out/demo.mid"

if [ "$windows" = 1 ]; then
  ./scripts/windows.sh
  echo "Demo through build-win/Cindral.vst3 under Wine (cindral-host.exe)"
  ./scripts/wine-run.sh "$PWD/build-win/wine-prefix" build-win/cindral-host.exe --mid out/demo-windows.mid \
    build-win/Cindral.vst3 tools/demo.txt
  if cmp -s out/demo.mid out/demo-windows.mid; then
    echo "Saved as out/demo-windows.mid, the same bytes as out/demo.mid"
  else
    echo "out/demo-windows.mid differs from out/demo.mid" >&2
    exit 1
  fi
fi
