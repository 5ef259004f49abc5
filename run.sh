#!/usr/bin/env bash
# Builds the plug-in and runs its main job.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)"
./build/tools/cindral-info
