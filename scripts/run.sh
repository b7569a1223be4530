#!/usr/bin/env bash
# Set-up, an optimised build of the program alone (no tests, no benchmarks), and Tarn C
# started with any arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release --target tarnc
exec build/release/src/tarnc "$@"
