#!/usr/bin/env bash
# Builds the plug-in and runs its main job: a short demo of the VST 3 module,
# a chord held for two bars played through the built bundle by our own host
# (cindral-host), as a VST 3 host on Linux plays it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)"
./build/tools/cindral-info
mkdir -p out
echo "Demo (tools/demo.txt) through build/Cindral.vst3: sample, status, data 1, data 2 of every MIDI message"
./build/tools/cindral-host --mid out/demo.mid build/Cindral.vst3 tools/demo.txt
echo "Saved as out/demo.mid"
