#!/usr/bin/env bash
# Builds the fuzzers and runs one for SECONDS (default 600): the buffer's edits, or with
# "journal" the journal reader, with "encoding" the GB18030 codec, with "lsp" what the help
# while typing parses, or with "mi" gdb's machine interface and the debug session. With clang's
# libFuzzer when clang++ is installed, else with the random driver. Failing inputs are
# kept in build/fuzz/ (libFuzzer: crash-*; random driver: fuzz-failure-*.bin); replay one
# with
#   build/fuzz/fuzz_buffer FILE   (or build/fuzz/fuzz_journal FILE, build/fuzz/fuzz_encoding FILE)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-600}"
target="fuzz_${2:-buffer}"
compiler=()
if command -v clang++ >/dev/null; then
  compiler=(-DCMAKE_CXX_COMPILER=clang++)
fi
cmake -S tests/fuzz -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug "${compiler[@]}" >/dev/null
cmake --build build/fuzz -j2
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p "build/fuzz/corpus-$target"
cd build/fuzz
if grep -q 'fuzzer' <<<"$(./"$target" -help=1 2>&1 | head -3)"; then
  ./"$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "corpus-$target"
else
  ./"$target" -max_total_time="$seconds"
fi
