#!/usr/bin/env bash
# Builds Detonia and starts the game with a shipped map loaded (any map file may be given).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target detonia
exec build/release/ui/detonia --map "${1:-maps/arena.dtm}"
