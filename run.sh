#!/usr/bin/env bash
# Builds the plug-in and runs its main job: a short demo of the engine, a
# chord held for one bar (about two seconds) played through cindral-render.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)"
./build/tools/cindral-info
mkdir -p out
echo "Demo (tools/demo.txt): sample, status, data 1, data 2 of every MIDI message"
./build/tools/cindral-render --mid out/demo.mid tools/demo.txt
echo "Saved as out/demo.mid"
