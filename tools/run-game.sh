#!/usr/bin/env bash
# Builds Detonia and starts the game with a shipped map loaded (or the map file given). The
# game keeps its options file, "bomber.cfg", in the folder it was started from.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
map=${1:-$repo/maps/arena.dtm}
(
  cd "$repo"
  tools/install-deps.sh
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build/release -j "$(nproc)" --target detonia
)
exec "$repo/build/release/ui/detonia" --map "$map"
