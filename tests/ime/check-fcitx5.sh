#!/usr/bin/env bash
# Types Chinese into Tarn C with a real input method (fcitx5 pinyin) under Xvfb, and leaves
# screenshots to look at in $OUT (default /tmp/tarnc-ime). Run by hand:
#   tests/ime/check-fcitx5.sh [path/to/tarnc]
# It installs fcitx5 first when it can; the test command does not run it.
set -euo pipefail
cd "$(dirname "$0")/../.."
app=${1:-build/release/src/tarnc}
out=${OUT:-/tmp/tarnc-ime}
packages=(fcitx5 fcitx5-chinese-addons fcitx5-frontend-qt6 xvfb xdotool imagemagick dbus-x11 openbox x11-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
    { echo "skipped: fcitx5 cannot be installed here"; exit 0; }
fi
mkdir -p "$out"
home=$(mktemp -d)
# Everything this script starts, by pid: only these are ended, never others by their name.
pids=()
cleanup() {
  local status=$?
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && { kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true; }
  rm -rf "$home"
  exit "$status"
}
trap cleanup EXIT
# A display no X server holds: neither its socket nor its lock file exists.
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
display=:$n
Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 & pids+=($!)
export DISPLAY=$display HOME=$home LANG=C.UTF-8
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "no X server on $display"; exit 1; }
eval "$(dbus-launch --sh-syntax)"
openbox >/dev/null 2>&1 & pids+=($!)
# Pinyin as the second input method; Ctrl+Space switches to it.
mkdir -p "$HOME/.config/fcitx5"
cat > "$HOME/.config/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
PROFILE
# In the foreground of its own job, so that its pid is the one this script started.
fcitx5 >/dev/null 2>&1 & pids+=($!)
sleep 2
export QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx
file=$home/long.c
for i in $(seq 1 60); do echo "int line$i = $i;" ; done > "$file"
"$app" "$file" >/dev/null 2>&1 & pids+=($!)
sleep 6
xdotool mousemove 640 400 click 1; sleep 0.5 # the editor has the focus
shot() { import -window root "$out/$1.png"; echo "$out/$1.png"; }
key() { xdotool key --delay 60 "$@"; sleep 0.4; }
typ() { xdotool type --delay 80 "$1"; sleep 0.6; }
key ctrl+End; for i in $(seq 1 5); do key Return; done
key ctrl+space
typ nihao; shot 1-composing-after-scroll; key space; shot 2-committed-after-scroll
key ctrl+End; key Up Up Up Up Up Up Up; key End; key Left Left Left
typ zhongwen; shot 3-composing-mid-line; key Escape
key ctrl+space; key ctrl+Home; typ "$(printf 'x%.0s' $(seq 1 90))"; key ctrl+space
typ zhonghuarenmingongheguo; shot 4-composing-right-edge; key space
key ctrl+space; key End; typ " hello"; key ctrl+space; typ women; key space; typ xuexi; key space
shot 5-sentence; key ctrl+z; shot 6-after-one-undo
echo "screenshots in $out"
