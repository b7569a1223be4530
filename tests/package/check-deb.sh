#!/usr/bin/env bash
# Makes the Debian package from a build folder, looks inside it, and starts the program it
# holds, unpacked into a temporary folder (never installed), on a C file in a private X
# server; the window must show the file's name.
#   check-deb.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; fail "cpack failed"; }
deb=$(ls "$tmp"/out/tarnc_*_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no tarnc_VERSION_ARCH.deb in $(ls "$tmp/out")"
echo "package: $(basename "$deb")"

fields=$(dpkg-deb -f "$deb" Package Depends Recommends)
echo "$fields"
depends=$(dpkg-deb -f "$deb" Depends)
for need in tcc libvterm0 libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins fonts-noto-cjk; do
  grep -qw -- "$need" <<<"$depends" || fail "Depends does not name $need"
done

dpkg-deb -x "$deb" "$tmp/root"
for file in usr/bin/tarnc usr/bin/tarnc-run usr/share/applications/tarnc.desktop \
            usr/share/icons/hicolor/scalable/apps/tarnc.svg usr/share/mime/packages/tarnc.xml; do
  [ -s "$tmp/root/$file" ] || fail "package lacks $file"
done
[ -x "$tmp/root/usr/bin/tarnc" ] && [ -x "$tmp/root/usr/bin/tarnc-run" ] || fail "programs not executable"
grep -q '^MimeType=.*text/x-csrc' "$tmp/root/usr/share/applications/tarnc.desktop" ||
  fail "desktop entry does not offer C sources"
grep -q 'glob pattern="\*\.c"' "$tmp/root/usr/share/mime/packages/tarnc.xml" || fail "MIME type lacks *.c"

# Start the unpacked program on a file in a private X server.
command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
  { echo "SKIP: Xvfb or xdotool missing (scripts/setup.sh installs them)"; exit 77; }
n=90; while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
Xvfb :$n -screen 0 1024x768x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 & pids+=($!)
export DISPLAY=:$n
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
mkdir -p "$tmp/home" "$tmp/src dir"
printf 'int main(void) { return 0; }\n' >"$tmp/src dir/包 check.c"
unset QT_QPA_PLATFORM
# In a sanitized build the X keyboard library's own strndup over a counted buffer trips the
# strict string check; that is the system library's, not ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:strict_string_checks=0"
HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_STATE_HOME=$tmp/home/.state \
  "$tmp/root/usr/bin/tarnc" "$tmp/src dir/包 check.c" >"$tmp/tarnc.log" 2>&1 & pids+=($!)
for _ in $(seq 300); do
  if xdotool search --name '包 check\.c - Tarn C' >/dev/null 2>&1; then
    echo "the unpacked program shows 包 check.c"
    exit 0
  fi
  kill -0 "${pids[1]}" 2>/dev/null || { cat "$tmp/tarnc.log"; fail "the unpacked program ended"; }
  sleep 0.1
done
cat "$tmp/tarnc.log"
fail "no window titled '包 check.c - Tarn C'"
