#!/usr/bin/env bash
# Set-up, a sanitized build and every test. Any sanitizer report fails the run, and so does a
# test that skipped although it should run here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARN_SANITIZE=ON >/dev/null
cmake --build build/test
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Tests that need a real X server (the lock keys, pressed with xdotool) get a private Xvfb;
# it picks a free display itself and writes its number once it accepts clients. The other
# tests stay offscreen.
Xvfb -displayfd 3 -nolisten tcp -screen 0 320x200x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export TARN_TEST_DISPLAY=":$(head -n1 "$work/display")"

# Skips that are intended: the test name, then why.
declare -A allowed=(
  [JournalRestoreTest.ChildTypesThenIsKilled]="the kill test's first half, run by its second half in a child"
)
[ "$(id -u)" -eq 0 ] || allowed[BufferFile.SaveKeepsHardLinksOwnerAndGroup]="only root can give a file to another owner"
[ -z "$(lpstat -a 2>/dev/null || true)" ] || allowed[PrintToPdfTest.PrintingWithoutADialogToNoPrinterIsToldNotHung]="a printer is installed"

status=0
ctest --test-dir build/test --output-on-failure -j"$(nproc)" 2>&1 | tee "$work/ctest.log" || status=$?
[ "$status" -eq 0 ] || exit "$status"

unexpected=()
while read -r name; do
  [ -n "${allowed[$name]+x}" ] || unexpected+=("$name")
done < <(sed -nE 's/.*Test +#[0-9]+: ([^ ]+) \.*\*+Skipped.*/\1/p' "$work/ctest.log")
if [ ${#unexpected[@]} -gt 0 ]; then
  echo "Skipped although they should run here (run each with --gtest_filter to see why):" >&2
  printf '  %s\n' "${unexpected[@]}" >&2
  exit 1
fi
