#!/usr/bin/env bash
# Fails when a source folder includes a header from a layer above it, when the game reaches past
# the module functions into a device or the desktop host, or when code outside src/platform/
# calls the operating system. Layers, from the ground up: platform, runtime, host, graphics and
# audio (each on host), net (on runtime and platform), app, game; the program's entry files in
# src/ may use everything but the operating system.
set -euo pipefail
cd "$(dirname "$0")/../src"

declare -A allowed=(
  [platform]="platform"
  [runtime]="platform runtime"
  [host]="runtime platform host"
  [graphics]="runtime platform host graphics"
  [audio]="runtime platform host audio"
  [net]="runtime platform net"
  [app]="runtime platform host graphics audio net app"
  [game]="runtime graphics audio net app game host"
)
# The game's view of the layers below it: their module functions and the framework classes it
# extends or holds, never a device, the window host or a decoder.
game_headers="runtime/array.h runtime/containers.h runtime/errors.h runtime/gc.h runtime/random.h
  runtime/string.h host/input.h host/keys.h graphics/drawing.h graphics/image.h audio/sound_api.h
  net/async.h net/data_buffer.h net/http.h net/url.h app/app.h"
# Third-party headers that belong to one layer each. The platform's Windows file that loads
# OpenAL at run time defines the AL functions, so it includes their headers too.
declare -A library_owner=([GLFW/]=host [GL/]=graphics [AL/]=audio [stb/stb_image]=graphics [stb/stb_vorbis]=audio)
library_exceptions=" platform/openal_windows.cpp "

problems=0
report() { echo "$1: $2"; problems=$((problems + 1)); }

for folder in "${!allowed[@]}"; do
  [[ -d $folder ]] || continue
  while IFS= read -r line; do
    file=${line%%:*}
    header=$(sed -E 's/.*#include *[<"]([^>"]+)[>"].*/\1/' <<< "${line#*:}")
    layer=${header%%/*}
    if [[ -d $layer && $header == */* ]]; then
      [[ " ${allowed[$folder]} " == *" $layer "* ]] || report "$file" "includes $header from a layer above $folder"
      if [[ $folder == game && $layer != game && " $(echo $game_headers) " != *" $header "* ]]; then
        report "$file" "includes $header, which is not one of the game's module headers"
      fi
    fi
    for prefix in "${!library_owner[@]}"; do
      owner=${library_owner[$prefix]}
      [[ $header == "$prefix"* && $folder != "$owner" && $folder != app && $library_exceptions != *" $file "* ]] &&
        report "$file" "includes $header, which only $owner may use"
    done
  done < <(grep -n '^#include' -r "$folder" --include='*.h' --include='*.cpp' | sed -E 's/^([^:]+):[0-9]+:/\1:/')
done

# The game reaches the engine only through module functions, never through device globals.
while IFS= read -r hit; do
  report "${hit%%:*}" "reaches into the engine: ${hit#*:}"
done < <(grep -rnoE 'kv_app__[a-zA-Z]+|kv_graphics_(context|device|renderDevice)|kv_audio_device|kv_input_device|KvGame::_game' game | sed -E 's/^([^:]+):[0-9]+:/\1:/' | sort -u)

# The operating system is reached through src/platform/ alone: no system header, no test of which
# system this is, and none of the calls that are most easily written in passing.
os_headers='unistd\.h|fcntl\.h|dlfcn\.h|netdb\.h|poll\.h|pthread\.h|signal\.h|sys/[a-z_]+\.h|netinet/[a-z_]+\.h|arpa/[a-z_]+\.h|windows\.h|winsock2?\.h|ws2tcpip\.h|io\.h|direct\.h|process\.h|shlobj\.h|shellapi\.h|knownfolders\.h'
os_calls='\b(getpid|access|readlink|fork|execvp|waitpid|localtime_r|mkdir|fsync|isatty|dlopen|LoadLibrary[AW]?|GetProcAddress|CreateThread|WSAStartup|ShellExecute[AW]?|GetModuleFileName[AW]?|_wfopen|MoveFileEx[AW]?|SHGetKnownFolderPath)\s*\('
while IFS= read -r hit; do
  report "${hit%%:*}" "calls the operating system outside src/platform/: ${hit#*:}"
done < <(cd .. && grep -rnE --include='*.h' --include='*.cpp' --include='*.c' \
           -e "^\s*#\s*include\s*<($os_headers)>" -e '\b_WIN32\b|__linux__|__unix__|__APPLE__' -e "$os_calls" src \
         | grep -v '^src/platform/' | sed -E 's/^([^:]+):[0-9]+:/\1:/')
# The platform's own shared socket header brings the system's headers with it.
while IFS= read -r hit; do
  report "${hit%%:*}" "includes the platform's private socket header"
done < <(cd .. && grep -rln 'platform/socket_system\.h' src | grep -v '^src/platform/')

if [[ $problems -gt 0 ]]; then
  echo "layering check: $problems problem(s)"
  exit 1
fi
echo "layering check: every include points down the layers"
