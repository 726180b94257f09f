#!/usr/bin/env bash
# Installs every Debian package the build, the game, the package, the tests (a compositor and
# two web servers among them), the benchmarks, the fuzzers and the Windows builds with their
# tests under Wine need.
# Does nothing when all of them are present; uses sudo only when not run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libglfw3-dev libgl-dev libgl1-mesa-dri libopenal-dev libopenal1 libstb-dev
  libvorbis-dev libcairo2-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils xdg-utils libx11-dev openbox weston xwayland
  python3 lighttpd
  dpkg-dev file lintian desktop-file-utils appstream
  # The Windows builds: mingw-w64 of the posix thread model, GoogleTest's sources, the zips, and
  # Wine with the 32-bit OpenGL and X libraries its 32-bit side draws through.
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix googletest zip unzip wine wine64
  wine32:i386 libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386 libxrandr2:i386 libxi6:i386
  libxcursor1:i386 libxinerama1:i386 libxcomposite1:i386 libxrender1:i386
)

missing=()
# A name without an architecture means this machine's own (or an architecture-free package);
# with the i386 architecture added, dpkg lists both builds of a package.
native=$(dpkg --print-architecture)
for p in "${packages[@]}"; do
  want="install ok installed ${p#*:}"
  [[ $p == *:* ]] || want="install ok installed ($native|all)"
  dpkg-query -W -f='${Status} ${Architecture}\n' "$p" 2>/dev/null | grep -qxE "$want" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
echo "Installing: ${missing[*]}"
if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
