#!/usr/bin/env bash
# Builds Detonia and plays the demo match on a shipped map without a window, printing the
# final state; the messages the host sent go to build/demo.trace.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target detonia-sim
match=${1:-maps/demo.match}
build/release/tools/sim/detonia-sim "$match" --trace build/demo.trace
echo "(every message the host sent: build/demo.trace)"
