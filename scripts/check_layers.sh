#!/usr/bin/env bash
# Fails when a source folder includes a header from a layer above it, or when the game reaches
# past the module functions into a device or the desktop host. Layers, from the ground up:
# runtime, platform, host, graphics and audio (each on host), net (on runtime and platform),
# app, game; the program's entry files in src/ may use everything.
set -euo pipefail
cd "$(dirname "$0")/../src"

declare -A allowed=(
  [runtime]="runtime"
  [platform]="runtime platform"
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
# Third-party headers that belong to one layer each.
declare -A library_owner=([GLFW/]=host [GL/]=graphics [AL/]=audio [stb/stb_image]=graphics [stb/stb_vorbis]=audio)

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
      [[ $header == "$prefix"* && $folder != "$owner" && $folder != app ]] && report "$file" "includes $header, which only $owner may use"
    done
  done < <(grep -n '^#include' -r "$folder" --include='*.h' --include='*.cpp' | sed -E 's/^([^:]+):[0-9]+:/\1:/')
done

# The game reaches the engine only through module functions, never through device globals.
while IFS= read -r hit; do
  report "${hit%%:*}" "reaches into the engine: ${hit#*:}"
done < <(grep -rnoE 'kv_app__[a-zA-Z]+|kv_graphics_(context|device|renderDevice)|kv_audio_device|kv_input_device|KvGame::_game' game | sed -E 's/^([^:]+):[0-9]+:/\1:/' | sort -u)

if [[ $problems -gt 0 ]]; then
  echo "layering check: $problems problem(s)"
  exit 1
fi
echo "layering check: every include points down the layers"
