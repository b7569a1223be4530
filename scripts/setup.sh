#!/usr/bin/env bash
# Installs the Debian packages Tarn C needs to build, test and run. Quiet and quick when
# everything is already there; works as root or through sudo.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev qt6-translations-l10n libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev libxdamage-dev
  tcc libvterm-dev gdb clangd clang-format
  fonts-noto-cjk fonts-dejavu-core
  poppler-utils
  xvfb xdotool x11-utils dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
