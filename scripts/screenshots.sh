#!/usr/bin/env bash
# Plays the real game under a virtual X server and writes the README's screenshots to docs/:
# the loading screen, the main menu, play, the pause menu and the badge screen. Running it
# again refreshes them.
# The game keeps its state in a scratch folder, so the shots show a first run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/real_game.sh
under_xvfb "$0"
start_game
mkdir -p docs

shot() { build/window_shot "$window" "docs/$1.png"; echo "docs/$1.png"; }

# Loading takes a fraction of a second, so the game is stopped while its window is read, in
# short steps until the first picture shows; an empty black window compresses to a tiny PNG.
for _ in $(seq 100); do
  kill -STOP "$game"
  shot loading > /dev/null
  kill -CONT "$game"
  [[ $(stat -c %s docs/loading.png) -gt 20000 ]] && break
  sleep 0.02
done
echo docs/loading.png

# The menu's background eases in over half a second.
sleep 2
shot menu

# Fire starts a game on the highlighted difficulty; the column then walks into the cave firing.
hold Return 0.2
sleep 2.5
xdotool keydown j
hold Right 1.2
hold Down 1.0
hold Left 0.6
xdotool keyup j
shot play

hold Escape 0.2
sleep 1
shot pause

# The pause menu's cog opens the options; the badge screen is their seventh row.
xdotool mousemove --window "$window" 64 296 mousedown 1
sleep 0.2
xdotool mouseup 1
sleep 1
for _ in 1 2 3 4 5 6; do hold Down 0.2; sleep 0.1; done
hold Return 0.2
sleep 1
shot badges

quit_game
