#!/usr/bin/env bash
# Cross-builds the game for 32- and 64-bit Windows with Debian's mingw-w64 (build-win32/,
# build-win64/) and packs build/windows/tolvane-<version>-win32.zip and -win64.zip. The data
# generator runs on this machine: the Linux build draws data/ (TOLVANE_LINUX_BUILD, build/ when
# not set) and both Windows builds copy it. windows.sh ARCH... builds only those (i686, x86_64);
# TARGET names what to build in each instead of the zip.
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=${TOLVANE_LINUX_BUILD:-build}
TARGET=data scripts/build.sh "$linux_build"

arches=("$@")
[[ ${#arches[@]} -gt 0 ]] || arches=(i686 x86_64)
for arch in "${arches[@]}"; do
  folder=build-win64
  [[ $arch == i686 ]] && folder=build-win32
  TARGET=${TARGET-windows_zip} scripts/build.sh "$folder" \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-$arch.cmake -DCMAKE_BUILD_TYPE=Release \
    -DTOLVANE_HOST_DATA_DIR="$PWD/$linux_build/data" -DTOLVANE_ZIP_DIR="$PWD/build/windows"
done
