#!/usr/bin/env bash
# Types Chinese into Tarn C with a real input method (fcitx5 pinyin) under Xvfb, and leaves
# screenshots to look at in $OUT (default /tmp/tarnc-ime). Run by hand:
#   tests/ime/check-fcitx5.sh [path/to/tarnc]
# It installs fcitx5 first when it can; the test command does not run it.
set -euo pipefail
cd "$(dirname "$0")/../.."
app=${1:-build/release/src/tarnc}
out=${OUT:-/tmp/tarnc-ime}
packages=(fcitx5 fcitx5-chinese-addons fcitx5-frontend-qt6 xvfb xdotool imagemagick dbus-x11 openbox)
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
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 & xvfb=$!
trap 'kill $app_pid $fcitx $wm $xvfb 2>/dev/null; rm -rf "$home"' EXIT
export DISPLAY=$display HOME=$home LANG=C.UTF-8
eval "$(dbus-launch --sh-syntax)"
openbox >/dev/null 2>&1 & wm=$!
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
fcitx5 -d --replace >/dev/null 2>&1; sleep 2; fcitx=$(pgrep -n -u "$(id -u)" fcitx5 || true)
export QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx
file=$home/long.c
for i in $(seq 1 60); do echo "int line$i = $i;" ; done > "$file"
"$app" "$file" >/dev/null 2>&1 & app_pid=$!
sleep 6
shot() { import -window root "$out/$1.png"; echo "$out/$1.png"; }
key() { xdotool key --delay 60 "$@"; sleep 0.4; }
typ() { xdotool type --delay 80 "$1"; sleep 0.6; }
key ctrl+End; for i in $(seq 1 5); do key Return; done
key ctrl+space
typ nihao; shot 1-composing-after-scroll; key space; shot 2-committed-after-scroll
key ctrl+Home; key End; key Left Left Left
typ zhongwen; shot 3-composing-mid-line; key Escape
key ctrl+space; key ctrl+Home; typ "$(printf 'x%.0s' $(seq 1 90))"; key ctrl+space
typ zhonghuarenmingongheguo; shot 4-composing-right-edge; key space
key ctrl+space; key End; typ " hello"; key ctrl+space; typ women; key space; typ xuexi; key space
shot 5-sentence; key ctrl+z; shot 6-after-one-undo
echo "screenshots in $out"
