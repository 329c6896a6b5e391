#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in an optimised build and once
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$jobs"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDETONIA_SANITIZE=ON -DDETONIA_BENCH=OFF
cmake --build build/sanitize -j "$jobs"

echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"
echo "== Tests, optimised build"
ctest --test-dir build/release --output-on-failure -j "$jobs"

# Fuzzing: a clang build of the readers of outside input (messages, session frames, maps, map
# texts, matches, the options and keys files, a client's dispatcher), each fuzzed a few seconds from its seeds.
echo "== Fuzzing the input readers"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDETONIA_FUZZ=ON \
  -DDETONIA_DESKTOP=OFF -DDETONIA_TESTS=OFF -DDETONIA_BENCH=OFF
cmake --build build/fuzz -j "$jobs"
ctest --test-dir build/fuzz --output-on-failure -j "$jobs"
